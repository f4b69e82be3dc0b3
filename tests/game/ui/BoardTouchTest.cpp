// Touches on the board: through the board camera to the square's popup for the human's board
// mode, and the camera switch with its remembered choice.
#include "../players/TableFixture.h"

#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/store/PrefsStore.h"
#include "game/presentation/SoundEffects.h"
#include "game/ui/ChangeCameraScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"
#include "scenes/Sounds.h"

using testing_support::TableFixture;
using tycoon::ChangeCameraScript;
using tycoon::GameMenuController;
using tycoon::InputManager;
using tycoon::SoundEffects;

namespace {

// Sends touches through the input, camera and physics of a headless engine and checks what the
// board does with them. The fixture lays out forty squares, three downward cameras and a menu
// whose popups start hidden. A test picks the board mode by showing a position panel, then taps a
// square: its world position is projected through the current camera to a screen point, frames
// run, and the clips heard and the popups showing tell how the touch was taken. The last test does
// the same on the loaded game scene, after checking that the square can be reached from its
// camera.
struct BoardTouch : TableFixture {
    GameMenuController* menu = nullptr;
    ChangeCameraScript* cameras = nullptr;
    engine::Input& input = engine::Input::of(e);
    std::int64_t finger = 0;

    void SetUp() override {
        // GoogleTest calls only the most derived SetUp, so the base one has to be called here,
        // before anything uses the table.
        TableFixture::SetUp();
        // The squares lie in a row along x, each a flat box tagged as a board item.
        for (int id = 0; id < 40; ++id) {
            engine::GameObject& sq = land(id).gameObject();
            sq.tag = "LandBoardItem";
            // Square id sits at x = id, so a 0.9 wide box leaves a gap of 0.1 to its neighbour:
            // square 13 covers x from 12.55 to 13.45.
            sq.transform().setLocalPosition({static_cast<float>(id), 0, 0});
            sq.addComponent<engine::BoxCollider>().setSize({0.9f, 0.1f, 0.9f});
        }
        // Something on the board that is not a square.
        engine::GameObject& table = e.createObject("DiceTable");
        // At z 3 with a depth of 2 it covers z from 2 to 4, clear of the squares, which end at z
        // 0.45. It gets no board item tag.
        table.transform().setLocalPosition({20, 0, 3});
        table.addComponent<engine::BoxCollider>().setSize({2, 0.1f, 2});

        engine::GameObject& rig = e.createObject("Cameras");
        cameras = &rig.addComponent<ChangeCameraScript>();
        for (int k = 0; k < 3; ++k) {
            engine::GameObject& c = e.createObject("BoardCamera" + std::to_string(k));
            // x 19.5 is the middle of the row, which runs from 0 to 39.
            c.transform().setLocalPosition({19.5f, 10.0f + static_cast<float>(k), 1.0f});
            c.transform().setEulerAngles({90, 0, 0});  // looking straight down
            auto& cam = c.addComponent<engine::Camera>();
            cam.orthographic = true;
            cam.orthographicSize = 12;
            // Camera and light are pushed together, so index k means the same pair in both lists.
            cameras->cameras.push_back(&cam);
            cameras->lights.push_back(&c.addComponent<engine::Light>());
        }
        // Not 0, so the configured default can be told from simply taking the first camera.
        cameras->defaultCameraIndex = 1;

        engine::GameObject& ui = e.createObject("GameMenu");
        menu = &ui.addComponent<GameMenuController>();
        // Creates an inactive object, so a popup that shows later was opened by the code under
        // test.
        auto popup = [&](const char* name) {
            engine::GameObject& p = e.createObject(name);
            p.setActive(false);
            return &p;
        };
        menu->popups.landInfoMenu = popup("LandInfoMenu");
        menu->popups.buildMenu = popup("BuildMenu");
        menu->popups.mortgageMenu = popup("MortgageMenu");
        menu->popups.buyMenu = popup("BuyMenu");
        menu->positionPanels.mainButtonsPanel = popup("MainPanel");
        menu->positionPanels.buildPanel = popup("BuildPanel");
        menu->positionPanels.mortgagePanel = popup("MortgagePanel");
        scenes::addSoundEffects(e.activeScene());
        seat(4);
        // The script's lists and default are filled after addComponent, so a frame must follow
        // them. The camera test reads the chosen index straight after SetUp.
        hb.runFrames(1);
    }
    void TearDown() override {
        TableFixture::TearDown();
    }

    // Uses whichever camera is current, so taps follow a camera switch. The depth in the third
    // component is dropped.
    glm::vec2 screenOf(const engine::GameObject& o) {
        return glm::vec2(cameras->getCurrentCamera()->worldToScreenPoint(o.transform().position()));
    }
    // A tap (down, one frame, up) at a square; returns the clips it made heard.
    std::vector<const engine::AudioClip*> tap(int landId) {
        hb.runFor(3.0);  // earlier sounds have ended
        // Each tap gets a new touch id, and down and up share it, so no tap can be mistaken for
        // the continuation of an earlier one.
        const std::int64_t f = ++finger;
        input.pointerDown(f, screenOf(land(landId).gameObject()));
        hb.runFrames(1);
        // Read while the finger is still down, so the result is the answer to the press and not to
        // the release.
        auto heard = engine::Audio::of(e).playingClips();
        input.pointerUp(f, screenOf(land(landId).gameObject()));
        hb.runFrames(2);
        return heard;
    }
    // Takes a pointer to a SoundEffects field, so a test names a clip by its field and compares
    // addresses.
    const engine::AudioClip* clip(engine::AudioClip* SoundEffects::*which) { return SoundEffects::clip(which); }
    bool shown(const engine::GameObject* o) { return o->activeSelf(); }
    void closePopups() {
        // The buy popup is not included; the test that opens it closes it itself.
        for (auto* p : {menu->popups.landInfoMenu, menu->popups.buildMenu, menu->popups.mortgageMenu}) p->setActive(false);
    }
};

using Clips = std::vector<const engine::AudioClip*>;

TEST_F(BoardTouch, ATapOnASquareInMainModeOpensItsInfoPopupWithTheClick) {
    menu->showPositionPanel(menu->positionPanels.mainButtonsPanel);
    // Comparing the whole list also demands that no second sound plays.
    EXPECT_EQ(tap(13), Clips{clip(&SoundEffects::buttonClick)});
    EXPECT_TRUE(shown(menu->popups.landInfoMenu));
}

TEST_F(BoardTouch, NothingOpensOnAnotherSeatsTurnBehindABlockingPopupOrWithoutAMode) {
    menu->showPositionPanel(menu->positionPanels.mainButtonsPanel);
    pc->setCurrentPlayerId(2);
    // An empty list means the tap is ignored silently, unlike a refused square, which plays the
    // fail click.
    EXPECT_EQ(tap(13), Clips{});
    EXPECT_FALSE(shown(menu->popups.landInfoMenu));

    // Each case first undoes the one before, so a single condition blocks the tap: here the turn
    // is back at seat 0 and only the buy popup stands in the way.
    pc->setCurrentPlayerId(0);
    menu->popups.buyMenu->setActive(true);
    EXPECT_EQ(tap(13), Clips{});
    EXPECT_FALSE(shown(menu->popups.landInfoMenu));

    menu->popups.buyMenu->setActive(false);
    menu->hidePositionPanels();
    EXPECT_EQ(tap(13), Clips{});
    EXPECT_FALSE(shown(menu->popups.landInfoMenu));
}

TEST_F(BoardTouch, OnlyTheFirstFrameOfATouchOnASquareCounts) {
    menu->showPositionPanel(menu->positionPanels.mainButtonsPanel);
    // A finger put down on the dice table and dragged across squares opens nothing.
    input.pointerDown(1, screenOf(*e.find("DiceTable")));
    hb.runFrames(1);
    // The same touch moves on over three squares, one frame on each, without a new press. Any
    // opening would have to come from a held finger.
    for (int id : {20, 21, 22}) {
        input.pointerMove(1, screenOf(land(id).gameObject()));
        hb.runFrames(1);
    }
    input.pointerUp(1, screenOf(land(22).gameObject()));
    hb.runFrames(2);
    EXPECT_FALSE(shown(menu->popups.landInfoMenu));
}

TEST_F(BoardTouch, BuildModeOpensOnlyTheHumansCompleteUnmortgagedLand) {
    for (int id : {1, 3, 6, 5}) give(0, id);  // group 0 complete, 6 of an incomplete group, a transport
    // Square 11 goes to another seat and 12 to nobody, so the loop below meets four different
    // reasons to refuse: transport, incomplete group, other owner, no owner.
    give(1, 11);
    menu->showPositionPanel(menu->positionPanels.buildPanel);
    const auto* fail = clip(&SoundEffects::buttonClickFail);
    for (int id : {5, 6, 11, 12}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(tap(id), Clips{fail});
        EXPECT_FALSE(shown(menu->popups.buildMenu));
    }
    EXPECT_EQ(tap(3), Clips{clip(&SoundEffects::buttonClick)});
    EXPECT_TRUE(shown(menu->popups.buildMenu));

    // The accepted tap left the build popup open; the next taps start without it.
    closePopups();
    // Only square 1 is mortgaged, yet square 3 must be refused too, because the rule looks at the
    // whole group.
    player(0).mortgage(1);
    EXPECT_EQ(tap(3), Clips{fail}) << "a mortgaged square in the group";
    EXPECT_EQ(tap(1), Clips{fail});
}

TEST_F(BoardTouch, MortgageModeRefusesBuiltGroupsAndAcceptsTransports) {
    for (int id : {1, 3, 5}) give(0, id);
    // The house goes on 3 while the tap below goes to 1, which has none itself.
    player(0).changeHouseCount(3, 1);
    menu->showPositionPanel(menu->positionPanels.mortgagePanel);
    const auto* fail = clip(&SoundEffects::buttonClickFail);
    EXPECT_EQ(tap(1), Clips{fail}) << "its neighbour carries a house";
    EXPECT_EQ(tap(8), Clips{fail}) << "the bank's square";
    EXPECT_FALSE(shown(menu->popups.mortgageMenu));
    EXPECT_EQ(tap(5), Clips{clip(&SoundEffects::buttonClick)});
    EXPECT_TRUE(shown(menu->popups.mortgageMenu));
}

TEST_F(BoardTouch, APieceStandingOnASquareIsTappedAsTheSquare) {
    // The mortgage block covers nearly the whole square: unmortgaging is done by tapping it.
    give(0, 5);
    player(0).mortgage(5);
    // The block is a child of the square and named after it, but carries no board item tag.
    engine::GameObject& block = e.createObject("5", &land(5).transform());
    // The block spans y from 0.1 to 0.3 and the square ends at 0.05, so a ray from above meets the
    // block first.
    block.transform().setLocalPosition({0, 0.2f, 0});
    block.addComponent<engine::BoxCollider>().setSize({0.8f, 0.2f, 0.8f});
    hb.runFrames(1);
    menu->showPositionPanel(menu->positionPanels.mortgagePanel);
    EXPECT_EQ(tap(5), Clips{clip(&SoundEffects::buttonClick)});
    EXPECT_TRUE(shown(menu->popups.mortgageMenu));
}

TEST_F(BoardTouch, TheSwitchButtonCyclesTheCamerasAndTheChoiceIsRemembered) {
    EXPECT_EQ(cameras->getCurrentCameraIndex(), 1) << "no stored choice: the default camera";
    // Lists the indices whose camera and light are both running, so a one-element result names the
    // single complete pair in use.
    auto runningCameras = [&] {
        std::vector<int> on;
        for (size_t k = 0; k < cameras->cameras.size(); ++k)
            if (cameras->cameras[k]->isActiveAndEnabled() && cameras->lights[k]->isActiveAndEnabled())
                on.push_back(static_cast<int>(k));
        return on;
    };
    EXPECT_EQ(runningCameras(), std::vector<int>{1});
    e.createObject("InputManager").addComponent<InputManager>();
    // Starting from 1, four clicks go to 2, wrap round to 0, then 1 and 2. The tap at the end
    // therefore uses a camera that is not the default.
    for (int expected : {2, 0, 1, 2}) {
        InputManager::simulatedClickButton() = "SwitchCameraButton";
        hb.runFrames(1);
        EXPECT_EQ(cameras->getCurrentCameraIndex(), expected);
        EXPECT_EQ(runningCameras(), std::vector<int>{expected});
        // The fallback -1 is no valid index, so a choice that was never stored fails here.
        EXPECT_EQ(e.prefs().getInt("selected_camera", -1), expected);
        EXPECT_EQ(InputManager::clickedButton(), "") << "the switch consumes its click";
    }
    // A tap goes through the camera in use.
    menu->showPositionPanel(menu->positionPanels.mainButtonsPanel);
    EXPECT_EQ(tap(30), Clips{clip(&SoundEffects::buttonClick)});
}

TEST_F(BoardTouch, AStoredCameraThatNoLongerExistsFallsBackToTheDefault) {
    // One value lies past the three cameras, the other below zero.
    for (int stored : {7, -1}) {
        e.prefs().setInt("selected_camera", stored);
        auto& again = e.createObject("Cameras2").addComponent<ChangeCameraScript>();
        again.cameras = cameras->cameras;
        again.lights = cameras->lights;
        // Differs from the fixture's default of 1, so the index checked below must come from this
        // script.
        again.defaultCameraIndex = 2;
        hb.runFrames(1);
        EXPECT_EQ(again.getCurrentCameraIndex(), 2) << stored;
        EXPECT_TRUE(again.getCurrentCamera()->isActiveAndEnabled());
        // The fallback is also written back: a stored 7 becomes 2.
        EXPECT_EQ(e.prefs().getInt("selected_camera", -1), 2);
        // The script goes, and a frame runs, before the next pass creates another under the same
        // name.
        e.destroy(again.gameObject());
        hb.runFrames(1);
    }
}

}  // namespace

// The shipped game scene: a touch on a square, where the board camera shows it, reaches the
// game menu controller.
#include "engine/backend/HeadlessBackend.h"
#include "scenes/Scenes.h"

namespace {

TEST(GameSceneTouch, ATouchOnASquaresPlaceOnScreenOpensItsPopup) {
    engine::Engine e(4);
    engine::HeadlessBackend hb(e);
    scenes::registerAll(e);
    ASSERT_TRUE(e.loadSceneNow(scenes::kGame));
    hb.runFrames(1);
    auto& gm = tycoon::GameManager::instance();
    gm.numberOfPlayers = 4;
    tycoon::PawnController::humanId() = 0;
    gm.setupPlayers();
    tycoon::PawnController::instance()->prepareGame();
    // The turn must be the human's, seat 0, since a tap on another seat's turn opens nothing.
    tycoon::PawnController::instance()->setCurrentPlayerId(0);
    GameMenuController* menu = GameMenuController::instance();
    ASSERT_NE(menu, nullptr);
    // The human's main mode (a stand-in panel while the heads-up screens are not in the scene).
    if (!menu->positionPanels.mainButtonsPanel) menu->positionPanels.mainButtonsPanel = &e.createObject("MainButtonsPanel");
    menu->showPositionPanel(menu->positionPanels.mainButtonsPanel);
    hb.runFor(3.0);

    auto* cameras = e.find("BoardCameras") ? e.find("BoardCameras")->getComponent<ChangeCameraScript>() : nullptr;
    ASSERT_NE(cameras, nullptr);
    engine::Camera* camera = cameras->getCurrentCamera();
    ASSERT_NE(camera, nullptr);
    const engine::GameObject* square = e.find("13");
    ASSERT_NE(square, nullptr);
    ASSERT_EQ(square->tag, "LandBoardItem");
    const glm::vec3 at = camera->worldToScreenPoint(square->transform().position());
    // z is the distance in front of the camera; a point behind it would give a meaningless screen
    // position.
    ASSERT_GT(at.z, 0.0f) << "the square is in front of the camera";

    // Nothing may stand between the camera and the square (invisible walls, the slab under
    // the board): the touch reaches the nearest thing under it.
    const engine::Ray ray = camera->screenPointToRay(glm::vec2(at));
    // Uses the touch layers of InputManager, so only colliders on those layers can count as hiding
    // the square.
    const auto hit = e.physics().raycast(ray.origin, ray.direction, 1e9f, InputManager::kTouchLayers);
    ASSERT_TRUE(hit.has_value());
    ASSERT_EQ(hit->object->name, "13") << "square 13 is hidden from the board camera by " << hit->object->name;

    engine::Input::of(e).pointerDown(1, glm::vec2(at));
    hb.runFrames(1);
    const auto heard = engine::Audio::of(e).playingClips();
    // Searches the list instead of comparing it whole, so other sounds of the scene do not matter.
    EXPECT_NE(std::find(heard.begin(), heard.end(), SoundEffects::clip(&SoundEffects::buttonClick)), heard.end());
    if (menu->popups.landInfoMenu) {
        EXPECT_TRUE(menu->popups.landInfoMenu->activeSelf());
    }
}

}  // namespace
