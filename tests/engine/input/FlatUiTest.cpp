// The flat interface's events: a tap clicks the topmost rectangle's nearest handler, a press that
// moves becomes a drag of the list instead, the wheel turns the list, and the list keeps within
// its ends and shows only what its window shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/FlatUi.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace {

using engine::GameObject;

struct Recorder : engine::Component, engine::UiClickHandler, engine::UiDragHandler {
    std::vector<std::string>* log = nullptr;
    void onPointerClick(const engine::UiPointerEvent&) override { log->push_back("click " + gameObject().name); }
    void onBeginDrag(const engine::UiPointerEvent&) override { log->push_back("begin " + gameObject().name); }
    void onEndDrag(const engine::UiPointerEvent&) override { log->push_back("end " + gameObject().name); }
};

struct FlatUi : ::testing::Test {
    engine::Engine e{1};
    engine::HeadlessBackend hb{e};
    engine::Input& input = engine::Input::of(e);
    engine::Camera* camera = nullptr;
    std::vector<std::string> log;
    std::int64_t finger = 0;

    void SetUp() override {
        GameObject& cam = e.createObject("Camera");
        cam.transform().setLocalPosition({0, 0, -10});
        camera = &cam.addComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 0.5f;
        e.createObject("Events").addComponent<engine::UiEventSystem>().camera = camera;
    }
    GameObject& rect(const std::string& name, glm::vec3 at, glm::vec2 size, engine::Transform* parent = nullptr) {
        GameObject& o = e.createObject(name, parent);
        o.transform().setLocalPosition(at);
        o.addComponent<engine::UiRect>().size = size;
        return o;
    }
    glm::vec2 screen(glm::vec3 world) { return glm::vec2(camera->worldToScreenPoint(world)); }
    void press(glm::vec2 from, glm::vec2 to) {
        input.pointerDown(++finger, from);
        hb.runFrames(1);
        input.pointerMove(finger, to);
        hb.runFrames(1);
        input.pointerUp(finger, to);
        hb.runFrames(1);
    }
};

TEST_F(FlatUi, ATapClicksTheNearestHandlerAndAMovedPressDrags) {
    // A panel with a handler, a label on it without one, and a button in front of both.
    GameObject& panel = rect("Panel", {0, 0, 0}, {0.6f, 0.4f});
    panel.addComponent<Recorder>().log = &log;
    rect("Label", {-0.2f, 0, -0.01f}, {0.1f, 0.1f}, &panel.transform());
    GameObject& button = rect("Button", {0.2f, 0, -0.02f}, {0.1f, 0.1f});
    int clicks = 0;
    button.addComponent<engine::UiButton>().onClick = [&] { ++clicks; };
    hb.runFrames(1);

    const glm::vec2 onButton = screen({0.2f, 0, 0}), onLabel = screen({-0.2f, 0, 0});
    press(onButton, onButton);
    EXPECT_EQ(clicks, 1);
    press(onLabel, onLabel);  // the label passes it on to the panel
    press(onLabel, onLabel + glm::vec2(40, 0));
    press(screen({0.9f, 0, 0}), screen({0.9f, 0, 0}));  // off everything: nothing
    EXPECT_EQ(log, (std::vector<std::string>{"click Panel", "begin Panel", "end Panel"}));
    // Hidden, it hears nothing.
    button.setActive(false);
    press(onButton, onButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(FlatUi, TheListScrollsWithinItsEndsAndShowsOnlyItsWindow) {
    GameObject& list = rect("List", {0, 0, 0}, {0.5f, 0.2f});
    GameObject& content = e.createObject("Content", &list.transform());
    for (int i = 0; i < 20; ++i) e.createObject("Item" + std::to_string(i), &content.transform());
    auto& scroll = list.addComponent<engine::UiScrollView>();
    scroll.content = &content.transform();
    scroll.cellWidth = 0.1f;
    hb.runFrames(1);
    EXPECT_FLOAT_EQ(scroll.contentWidth(), 2.0f);
    EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 0.0f);
    const auto shown = [&] {
        std::string names;
        for (engine::Transform* c : content.transform().children())
            if (c->gameObject().activeSelf()) names += c->gameObject().name + " ";
        return names;
    };
    EXPECT_EQ(shown(), "Item0 Item1 Item2 Item3 Item4 ");

    // Dragged left by two cells: the content follows the finger, then glides on and stops.
    const glm::vec2 middle = screen({0, 0, 0});
    input.pointerDown(++finger, middle);
    hb.runFrames(1);
    const glm::vec2 left = middle - (screen({0.2f, 0, 0}) - middle);
    input.pointerMove(finger, left);
    hb.runFrames(1);
    const float afterDrag = scroll.horizontalNormalizedPosition();
    EXPECT_NEAR(afterDrag, 0.2f / 1.5f, 1e-4f);
    input.pointerUp(finger, left);
    hb.runFrames(1);
    hb.runFor(5.0);
    EXPECT_FALSE(scroll.moving());
    EXPECT_GT(scroll.horizontalNormalizedPosition(), afterDrag);
    // The wheel turns it a cell a notch; it never leaves its ends.
    input.pointerHover(middle);
    input.scroll({0, -100});
    hb.runFrames(2);
    EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 1.0f);
    EXPECT_EQ(shown(), "Item15 Item16 Item17 Item18 Item19 ");
    scroll.setHorizontalNormalizedPosition(-3.0f);
    EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 0.0f);
}

}  // namespace
