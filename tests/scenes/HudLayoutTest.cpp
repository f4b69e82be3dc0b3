// The game scene at every window shape: on the human's turn, whatever the board camera, the
// player panels and the buttons beside the board lie inside the window and off the board, the turn
// buttons stand on the board, and a popup fits the window. Rectangles are measured on screen from
// what is drawn (the meshes' bounds through the camera that draws them).
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "game/frontend/MainMenuController.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"
#include "game/ui/ChangeCameraScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InfoPanelScript.h"
#include "game/ui/InputManager.h"
#include "scenes/Scenes.h"
#include "../game/ui/GameSceneTable.h"

namespace {

using tycoon::GameMenuController;
using tycoon::PawnController;

struct Box {
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    bool empty() const { return x0 > x1; }
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool inside(const Box& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.x0 << ".." << b.x1 << " x " << b.y0 << ".." << b.y1 << "]";
}

// Where the shown pictures of an object and its children land on screen, through camera.
Box onScreen(const engine::GameObject& root, const engine::Camera& camera) {
    Box box;
    std::vector<const engine::Transform*> open{&root.transform()};
    while (!open.empty()) {
        const engine::Transform* t = open.back();
        open.pop_back();
        if (!t->gameObject().activeInHierarchy()) continue;
        for (const engine::Transform* c : t->children()) open.push_back(c);
        const auto* r = t->gameObject().getComponent<engine::MeshRenderer>();
        if (!r || !r->mesh || r->mesh->positions.empty() || !r->enabled()) continue;
        const glm::mat4 m = t->localToWorldMatrix();
        const glm::vec3 lo = r->mesh->boundsMin(), hi = r->mesh->boundsMax();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 p = camera.worldToScreenPoint(glm::vec3(m * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.0f)));
            box.x0 = std::min(box.x0, p.x);
            box.x1 = std::max(box.x1, p.x);
            box.y0 = std::min(box.y0, p.y);
            box.y1 = std::max(box.y1, p.y);
        }
    }
    return box;
}

TEST(HudLayout, AtEveryWindowShapeThePanelsAndButtonsKeepOffTheBoardAndInsideTheWindow) {
    testing_support::GameSceneTable table(4);
    engine::Engine& e = table.e;
    engine::HeadlessBackend& hb = table.hb;
    GameMenuController& menu = *table.menu;
    PawnController::instance()->setCurrentPlayerId(0);
    menu.showPlayerActionButtons();
    menu.rollButton->setActive(true);
    hb.runFrames(1);

    const engine::Camera& ui = *e.find("UICamera")->getComponent<engine::Camera>();
    auto& cameras = *e.find("BoardCameras")->getComponent<tycoon::ChangeCameraScript>();
    const engine::GameObject& frame = *e.find("Frame");
    std::vector<const engine::GameObject*> beside;  // what must keep off the board
    for (tycoon::InfoPanelScript* panel : PawnController::instance()->infoPanels) beside.push_back(&panel->gameObject());
    beside.push_back(e.find("SwitchCameraButton"));
    beside.push_back(e.find("MuteButton"));
    beside.push_back(menu.positionPanels.mainButtonsPanel);

    struct Shape {
        int width, height;
    };
    const Shape shapes[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {800, 600}, {640, 480}, {1280, 800},
                            {2560, 1080}, {1000, 1000}, {720, 1280}, {480, 900}};
    for (const Shape& shape : shapes) {
        engine::Screen::of(e).width = shape.width;
        engine::Screen::of(e).height = shape.height;
        const Box window{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
        for (size_t c = 0; c < cameras.cameras.size(); ++c) {
            SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + ", camera " +
                         std::to_string(cameras.getCurrentCameraIndex()));
            hb.runFrames(1);
            const Box board = onScreen(frame, *cameras.getCurrentCamera());
            ASSERT_FALSE(board.empty());
            EXPECT_TRUE(board.inside(window)) << "the board " << board;
            for (const engine::GameObject* o : beside) {
                const Box b = onScreen(*o, ui);
                ASSERT_FALSE(b.empty()) << o->name << " is shown";
                EXPECT_TRUE(b.inside(window)) << o->name << " " << b;
                EXPECT_FALSE(b.overlaps(board)) << o->name << " " << b << " covers the board " << board;
                for (const engine::GameObject* other : beside) {
                    EXPECT_TRUE(other == o || !b.overlaps(onScreen(*other, ui))) << o->name << " covers " << other->name;
                }
            }
            // The roll button stands on the dice table, inside the ring of squares.
            EXPECT_TRUE(onScreen(*menu.rollButton, ui).inside(board)) << "the roll button " << onScreen(*menu.rollButton, ui);
            tycoon::InputManager::simulatedClickButton() = "SwitchCameraButton";
            hb.runFrames(1);
        }
        // A popup, the largest of the turn's, fits the window.
        menu.popups.buyMenu->setActive(true);
        hb.runFrames(1);
        const Box buy = onScreen(*menu.popups.buyMenu, ui);
        EXPECT_TRUE(buy.inside(window)) << shape.width << "x" << shape.height << ": the buy offer " << buy;
        menu.popups.buyMenu->setActive(false);
    }
}

}  // namespace

namespace {

// Every page of the menu, shown in turn, lies inside the window at every shape.
TEST(MenuLayout, AtEveryWindowShapeEveryPageOfTheMenuLiesInsideTheWindow) {
    engine::Engine e{2};
    engine::HeadlessBackend hb{e};
    scenes::registerAll(e);
    ASSERT_TRUE(e.loadSceneNow(scenes::kMenu));
    hb.runFrames(2);
    tycoon::MainMenuController& menu = *tycoon::MainMenuController::instance();
    const engine::Camera& ui = *e.find("UICamera")->getComponent<engine::Camera>();
    const auto& p = menu.popups;
    struct Shape {
        int width, height;
    };
    for (const Shape& shape : {Shape{1280, 720}, Shape{640, 480}, Shape{800, 600}, Shape{2560, 1080}, Shape{1000, 1000},
                               Shape{720, 1280}, Shape{480, 900}}) {
        engine::Screen::of(e).width = shape.width;
        engine::Screen::of(e).height = shape.height;
        hb.runFrames(1);
        const Box window{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
        for (engine::GameObject* page : {p.homeMenu, p.settingsMenu, p.statisticsMenu, p.rulesMenu, p.countrySelrctorPopup,
                                         p.characterSelrctorPopup, p.loadingPage}) {
            const bool was = page->activeSelf();
            page->setActive(true);
            hb.runFrames(1);  // a popup fits its card to the window in its first frame
            const Box b = onScreen(*page, ui);
            page->setActive(was);
            EXPECT_FALSE(b.empty()) << page->name;
            EXPECT_TRUE(b.inside(window)) << shape.width << "x" << shape.height << ": " << page->name << " " << b;
        }
    }
}

}  // namespace
