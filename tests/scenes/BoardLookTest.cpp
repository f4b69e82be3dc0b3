// The game scene as players see it: squares that taps find, labels that read upright from every
// board camera, the cameras and their lights, the interface pinned to the screen's edges, and
// a picture of a seeded board in the middle of a game against its reference.
//
// The reference picture is tests/engine/render/references/board_midgame.png; when the look
// changes on purpose, `make references` draws it afresh (look at it before keeping it).
#include <gtest/gtest.h>

#include <string>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/ReferenceImage.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"
#include "engine/render/UprightLabels.h"
#include "engine/store/PrefsStore.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/setup/GameManager.h"
#include "game/setup/Registry.h"
#include "game/turn/PawnController.h"
#include "game/turn/TimeController.h"
#include "game/ui/ChangeCameraScript.h"
#include "game/ui/GameTypeObjectHider.h"
#include "game/ui/GameUIAnchor.h"
#include "game/ui/InputManager.h"
#include "scenes/Scenes.h"

namespace {

using tycoon::LandsController;
using tycoon::PawnController;

struct Look : ::testing::Test {
    engine::Engine e{21};
    engine::HeadlessBackend hb{e};

    void SetUp() override {
        scenes::registerAll(e);
        auto& gm = tycoon::GameManager::instance();
        gm.numberOfPlayers = 4;
        gm.isOnline = false;
        PawnController::humanId() = 0;
    }

    void load() {
        ASSERT_TRUE(e.loadSceneNow(scenes::kGame));
        hb.runFrames(1);
        ASSERT_NE(LandsController::instance(), nullptr);
    }

    tycoon::ChangeCameraScript& cameras() {
        engine::GameObject* rig = e.find("BoardCameras");
        EXPECT_NE(rig, nullptr);
        return *rig->getComponent<tycoon::ChangeCameraScript>();
    }
};

TEST_F(Look, EverySquareIsATapTargetNamedByItsIdAndCarriesALabel) {
    load();
    engine::GameObject* labels = e.find("BoardLabels");
    ASSERT_NE(labels, nullptr);
    for (int id = 0; id < 40; ++id) {
        const tycoon::LandScript& land = *LandsController::getLand(id);
        SCOPED_TRACE("square " + std::to_string(id));
        EXPECT_EQ(land.gameObject().tag, "LandBoardItem");
        const auto* box = land.gameObject().getComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        // The card's top is the board's plane, where the pieces come to rest.
        EXPECT_NEAR(box->center().y + box->size().y / 2, 0.0f, 1e-5f);
        engine::Transform* label = labels->transform().find("Label" + std::to_string(id));
        ASSERT_NE(label, nullptr);
        // The label lies on the square's own card.
        const glm::vec3 local = land.transform().inverseTransformPoint(label->position());
        EXPECT_LT(glm::abs(local.x - box->center().x), box->size().x / 2);
        EXPECT_LT(glm::abs(local.z - box->center().z), box->size().z / 2);
    }
    // A country's label shows its title in the language in force, and its price.
    engine::Transform* brazil = labels->transform().find("Label11");
    std::string texts;
    for (auto* t : brazil->gameObject().getComponentsInChildren<engine::TextMesh>()) texts += t->text + "|";
    EXPECT_EQ(texts, "Brazil|1.40M|");
}

TEST_F(Look, RussianTitlesOnTheBoard) {
    tycoon::TranslatorUtil::getInstance().setLanguage("RU");
    load();
    engine::Transform* brazil = e.find("BoardLabels")->transform().find("Label11");
    EXPECT_EQ(brazil->gameObject().getComponentsInChildren<engine::TextMesh>().front()->text, "Бразилия");
}

TEST_F(Look, LabelsReadUprightFromEveryCamera) {
    e.onRender = [] {};  // labels turn only while something draws the engine
    load();
    tycoon::ChangeCameraScript& rig = cameras();
    ASSERT_EQ(rig.cameras.size(), 3u);
    engine::GameObject& labels = *e.find("BoardLabels");
    for (size_t k = 0; k < rig.cameras.size(); ++k) {
        tycoon::InputManager::simulatedClickButton() = k == 0 ? "" : "SwitchCameraButton";
        hb.runFrames(1);
        ASSERT_EQ(rig.getCurrentCameraIndex(), static_cast<int>(k));
        const engine::Camera& cam = *rig.getCurrentCamera();
        for (int id : {0, 5, 15, 20, 25, 33, 39}) {
            engine::Transform& label = *labels.transform().find("Label" + std::to_string(id));
            // How far up the screen the text's up points, for the label's turn and the other three.
            const glm::vec3 p = label.position();
            auto upness = [&](const glm::vec3& dir) {
                const glm::vec3 a = cam.worldToScreenPoint(p), b = cam.worldToScreenPoint(p + 0.2f * dir);
                const glm::vec2 d{b.x - a.x, b.y - a.y};
                return d.y / glm::length(d);
            };
            const glm::vec3 up = label.up();
            const float chosen = upness(up);
            SCOPED_TRACE("camera " + std::to_string(k) + ", square " + std::to_string(id));
            EXPECT_GT(chosen, 0.4f);  // up the screen, give or take the perspective
            for (const glm::vec3& other : {glm::vec3(up.z, up.y, -up.x), -up, glm::vec3(-up.z, up.y, up.x)})
                EXPECT_GE(chosen, upness(other) - 0.05f);
        }
    }
}

TEST_F(Look, CamerasSwitchInTurnEachWithItsLightAndTheChoiceIsKept) {
    load();
    tycoon::ChangeCameraScript& rig = cameras();
    ASSERT_EQ(rig.lights.size(), rig.cameras.size());
    auto running = [&](size_t k) {
        for (size_t i = 0; i < rig.cameras.size(); ++i) {
            EXPECT_EQ(rig.cameras[i]->isActiveAndEnabled(), i == k) << "camera " << i;
            EXPECT_EQ(rig.lights[i]->isActiveAndEnabled(), i == k) << "light " << i;
        }
        EXPECT_EQ(rig.getCurrentCamera()->activeLight(), rig.lights[k]);
    };
    running(0);
    for (size_t k : {1u, 2u, 0u}) {
        tycoon::InputManager::simulatedClickButton() = "SwitchCameraButton";
        hb.runFrames(1);
        running(k);
        EXPECT_EQ(e.prefs().getInt("selected_camera", -1), static_cast<int>(k));
    }
    // The interface camera draws over the board's, and only the interface.
    engine::GameObject* ui = e.find("UICamera");
    ASSERT_NE(ui, nullptr);
    const auto& uiCam = *ui->getComponent<engine::Camera>();
    EXPECT_TRUE(uiCam.orthographic);
    EXPECT_FLOAT_EQ(uiCam.orthographicSize, 0.5f);
    EXPECT_GT(uiCam.depth, rig.cameras[0]->depth);
    EXPECT_EQ(uiCam.cullingMask & rig.cameras[0]->cullingMask, 0u);
}

// A finger on the camera button, found through the interface camera like every button.
TEST_F(Look, TouchingTheCameraButtonSwitchesTheBoardCamera) {
    load();
    tycoon::ChangeCameraScript& rig = cameras();
    const engine::Camera& ui = *e.find("UICamera")->getComponent<engine::Camera>();
    const glm::vec3 at = ui.worldToScreenPoint(e.find("SwitchCameraButton")->transform().position());
    engine::Input& input = engine::Input::of(e);
    input.pointerDown(1, glm::vec2(at));
    hb.runFrames(1);
    EXPECT_EQ(rig.getCurrentCameraIndex(), 1);
    hb.runFrames(5);  // held: no more switches
    input.pointerUp(1, glm::vec2(at));
    hb.runFrames(1);
    EXPECT_EQ(rig.getCurrentCameraIndex(), 1);
}

TEST_F(Look, AStoredCameraThatDoesNotExistFallsBackToTheDefault) {
    e.prefs().setInt("selected_camera", 7);
    load();
    hb.runFrames(1);
    tycoon::ChangeCameraScript& rig = cameras();
    EXPECT_EQ(rig.getCurrentCameraIndex(), rig.defaultCameraIndex);
    EXPECT_TRUE(rig.getCurrentCamera()->isActiveAndEnabled());
    EXPECT_EQ(e.prefs().getInt("selected_camera", -1), rig.defaultCameraIndex);
}

TEST_F(Look, TheInterfaceKeepsToTheScreensEdgesWhateverItsShape) {
    load();
    engine::GameObject* left = e.find("LeftColumn");
    engine::GameObject* right = e.find("RightColumn");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{1280, 720}, Case{1600, 1200}, Case{2400, 1080}}) {
        engine::Screen::of(e).width = c.w;
        engine::Screen::of(e).height = c.h;
        hb.runFrames(1);
        const float ratio = static_cast<float>(c.w) / static_cast<float>(c.h);
        EXPECT_FLOAT_EQ(left->transform().localPosition().x, -ratio / 2) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(right->transform().localPosition().x, ratio / 2) << c.w << "x" << c.h;
    }
}

TEST_F(Look, ObjectsOfTheOtherGameTypeHideWheneverShown) {
    load();
    engine::GameObject& soloOnly = e.createObject("SoloOnly");
    soloOnly.setActive(false);
    soloOnly.addComponent<tycoon::GameTypeObjectHider>().dontShowInOnlineMode = true;
    engine::GameObject& onlineOnly = e.createObject("OnlineOnly");
    onlineOnly.setActive(false);
    onlineOnly.addComponent<tycoon::GameTypeObjectHider>().dontShowInSoloMode = true;
    soloOnly.setActive(true);
    onlineOnly.setActive(true);
    hb.runFrames(1);
    EXPECT_TRUE(soloOnly.activeSelf());
    EXPECT_FALSE(onlineOnly.activeSelf());
    tycoon::GameManager::instance().isOnline = true;
    for (int i = 0; i < 2; ++i) {
        soloOnly.setActive(false);
        soloOnly.setActive(true);
        hb.runFrames(1);
        EXPECT_FALSE(soloOnly.activeSelf());
    }
    tycoon::GameManager::instance().isOnline = false;
}

// A board in the middle of a game, set up square by square so the picture does not depend on
// how the robots play: owners of every seat, houses, a hotel, mortgages, pawns around the ring.
TEST_F(Look, AMidGameBoardMatchesItsReference) {
    auto target = testsupport::makeTarget(960, 540);
    ASSERT_TRUE(target);
    target->attach(e);
    e.onRender = nullptr;  // only the last frame is drawn
    load();
    auto& gm = tycoon::GameManager::instance();
    gm.setupPlayers();
    PawnController::instance()->prepareGame();
    auto model = [](int seat) -> tycoon::AbstractPlayer& { return *PawnController::getPlayer(seat)->getModel(); };
    const struct {
        int land, seat, houses;
        bool mortgaged;
    } plan[] = {{1, 0, 2, false},  {3, 0, 2, false},  {6, 1, 0, false}, {8, 1, 0, true},  {11, 2, 5, false},
                {13, 2, 4, false}, {14, 2, 4, false}, {5, 3, 0, false}, {15, 3, 0, true}, {21, 0, 0, false},
                {26, 1, 1, false}, {29, 2, 0, false}, {31, 3, 3, false}, {32, 3, 3, false}, {34, 3, 3, false},
                {37, 0, 0, true},  {39, 1, 0, false}};
    for (const auto& p : plan) {
        tycoon::LandScript& land = *LandsController::getLand(p.land);
        model(p.seat).buy(land.price, p.land);
        if (p.houses > 0) model(p.seat).changeHouseCount(p.land, p.houses);
        if (p.mortgaged) model(p.seat).mortgage(p.land);
    }
    const int positions[] = {7, 18, 18, 33};
    for (int seat = 0; seat < 4; ++seat) PawnController::getPlayer(seat)->setPosition(positions[seat]);
    tycoon::TimeController::instance()->nextTurnStarted();  // seat 0's turn, its full time left
    hb.runFor(4.0);  // the pieces drop and settle; the panels' cards pop in
    const engine::Image image = target->renderFrame(e);
    e.onRender = nullptr;
    EXPECT_TRUE(testsupport::matchesReference(image, "board_midgame", 1.5, 0.01));
}

}  // namespace
