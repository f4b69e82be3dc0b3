// A scrolling list: dragged by a finger on its touch area, gliding on and stopping, turned by the
// wheel, kept in its box, snapping onto an item (also while the game is paused), and at rest
// leaving its object alone.
#include <gtest/gtest.h>

#include <string>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/ui/InputManager.h"
#include "game/ui/ScrollableScript.h"

namespace {

using tycoon::InputManager;
using tycoon::ScrollableScript;

struct Scrolling : ::testing::Test {
    engine::Engine e{1};
    engine::HeadlessBackend hb{e};
    engine::Input& input = engine::Input::of(e);
    ScrollableScript* list = nullptr;

    // A column of rows 0.1 apart, which may move up by 0.5.
    void SetUp() override {
        engine::GameObject& o = e.createObject("List");
        o.transform().setLocalPosition({0.0f, 0.2f, 0.0f});
        list = &o.addComponent<ScrollableScript>();
        list->maxDistance = {0.0f, 0.5f};
        for (int i = 0; i < 8; ++i) {
            engine::GameObject& row = e.createObject("Row" + std::to_string(i), &o.transform());
            row.transform().setLocalPosition({0.0f, -0.1f * static_cast<float>(i), 0.0f});
            list->items.push_back(&row.transform());
        }
        hb.runFrames(1);
    }
    float y() const { return list->transform().localPosition().y; }
    // A finger held on the object named on, moved up by pixels each frame for frames frames.
    void drag(const std::string& on, float pixels, int frames) {
        glm::vec2 at{100.0f, 100.0f};
        input.pointerDown(1, at);
        for (int i = 0; i < frames; ++i) {
            InputManager::clickedHoldedObject() = on;  // no InputManager in the scene: set by hand
            hb.runFrames(1);
            at.y += pixels;
            input.pointerMove(1, at);
        }
        InputManager::clickedHoldedObject() = on;
        hb.runFrames(1);
        input.pointerUp(1, at);
        InputManager::clickedHoldedObject().clear();
        hb.runFrames(1);
    }
    // Runs until the list is at rest; false when it never comes to rest.
    bool settles() { return hb.runUntil([&] { return list->settled(); }, 20.0); }
};

TEST_F(Scrolling, ADragOnTheTouchAreaGlidesOnStopsAndStaysInItsBox) {
    drag("Scroller", 20.0f, 10);
    const float released = y();
    EXPECT_GT(released, 0.2f);
    ASSERT_TRUE(settles());
    EXPECT_GT(y(), released) << "it glides on after the finger lifts";
    EXPECT_LE(y(), 0.7f + 1e-6f);
    const float rest = y();
    hb.runFrames(30);
    EXPECT_EQ(y(), rest) << "at rest it does not creep";

    drag("Scroller", 400.0f, 20);  // far past the end
    ASSERT_TRUE(settles());
    EXPECT_NEAR(y(), 0.7f, 1e-4f);
    EXPECT_LE(y(), 0.7f);
    const float end = y();
    drag("SomethingElse", -400.0f, 10);  // not its touch area
    EXPECT_EQ(y(), end);
}

TEST_F(Scrolling, TheWheelTurnsItWithinItsBox) {
    input.scroll({0.0f, -2.0f});  // towards the end
    hb.runFrames(2);
    ASSERT_TRUE(settles());
    EXPECT_GT(y(), 0.2f);
    for (int i = 0; i < 20; ++i) {
        input.scroll({0.0f, 3.0f});  // back, past the start
        hb.runFrames(1);
    }
    ASSERT_TRUE(settles());
    EXPECT_FLOAT_EQ(y(), 0.2f);
}

TEST_F(Scrolling, AListThatMayNotMoveNeverMoves) {
    list->maxDistance = {0.0f, 0.0f};
    list->snapToItems = true;
    drag("Scroller", 30.0f, 10);
    input.scroll({0.0f, -3.0f});
    hb.runFrames(2);
    ASSERT_TRUE(settles());
    EXPECT_FLOAT_EQ(y(), 0.2f);
}

TEST_F(Scrolling, ASnappingListComesToRestExactlyOnAnItem) {
    list->snapToItems = true;
    drag("Scroller", 17.0f, 7);
    ASSERT_TRUE(settles());
    ASSERT_GE(list->getCurrent(), 0);
    EXPECT_NEAR(y(), 0.2f + 0.1f * static_cast<float>(list->getCurrent()), 1e-5f) << "the current row where the first stood";

    // Chosen by name, also while the game is paused; an unknown name changes nothing.
    e.time().timeScale = 0.0f;
    EXPECT_TRUE(list->setCurrent("Row3"));
    ASSERT_TRUE(settles());
    EXPECT_EQ(list->getCurrent(), 3);
    EXPECT_NEAR(y(), 0.5f, 1e-5f);
    EXPECT_FALSE(list->setCurrent("Row9"));
    EXPECT_EQ(list->getCurrent(), 3);
    EXPECT_TRUE(list->settled());
    e.time().timeScale = 1.0f;

    // A row beyond the box's end stops at the end; a list with no items does not snap at all.
    EXPECT_TRUE(list->setCurrent("Row7"));
    ASSERT_TRUE(settles());
    EXPECT_FLOAT_EQ(y(), 0.7f);
    list->items.clear();
    drag("Scroller", 5.0f, 3);
    EXPECT_TRUE(settles());
    EXPECT_EQ(list->getCurrent(), -1);
}

}  // namespace
