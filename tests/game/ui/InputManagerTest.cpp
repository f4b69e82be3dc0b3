// The input dispatch: touches cast through the interface camera become the clicked and held
// object names that every screen reads in its per-frame update.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/ui/InputManager.h"

using tycoon::InputManager;

namespace {

// A screen that reads the click in its update, at a chosen place in the frame's order, and
// consumes it when told to.
struct Reader : engine::Component {
    // The place in the frame is fixed when the component is added, so it comes with the constructor.
    Reader(int order, bool consumes) : order(order), consumes(consumes) {}
    int order;
    bool consumes;
    std::vector<std::string> seen;  // one entry per frame
    int updateOrder() const override { return order; }
    void update() override {
        seen.push_back(InputManager::clickedButton());
        if (consumes && !InputManager::clickedButton().empty()) InputManager::clickedButton().clear();
    }
};

struct InputDispatch : ::testing::Test {
    engine::Engine e{5};
    engine::HeadlessBackend hb{e};
    engine::Input& input = engine::Input::of(e);
    engine::Camera* ui = nullptr;

    void SetUp() override {
        // The interface camera looks along +z at a view one unit high.
        engine::GameObject& cam = e.createObject("UICamera");
        cam.transform().setLocalPosition({0, 0, -10});
        ui = &cam.addComponent<engine::Camera>();
        ui->orthographic = true;
        ui->orthographicSize = 0.5f;
        button("RollButton", {-0.4f, 0.2f});
        button("EndTurnButton", {0.4f, -0.2f});
        e.createObject("InputManager").addComponent<InputManager>();
    }

    void button(const std::string& name, glm::vec2 at) {
        engine::GameObject& b = e.createObject(name);
        b.transform().setLocalPosition({at.x, at.y, 0});
        b.addComponent<engine::BoxCollider>().setSize({0.2f, 0.1f, 0.1f});
    }
    glm::vec2 screenOf(const std::string& name) {
        return glm::vec2(ui->worldToScreenPoint(e.find(name)->transform().position()));
    }
    Reader& reader(int order, bool consumes = false) {
        return e.createObject("Reader").addComponent<Reader>(order, consumes);
    }
    void frame() { hb.runFrames(1); }
};

TEST_F(InputDispatch, ATouchOnEmptySpaceSetsNothing) {
    input.pointerDown(1, {5, 5});
    frame();
    EXPECT_EQ(InputManager::clickedButton(), "");
    EXPECT_EQ(InputManager::clickedHoldedObject(), "");
}

TEST_F(InputDispatch, AHeldFingerClicksOnceAndIsHeldEveryFrame) {
    const glm::vec2 at = screenOf("RollButton");
    input.pointerDown(1, at);
    frame();
    EXPECT_EQ(InputManager::clickedButton(), "RollButton");
    EXPECT_EQ(InputManager::clickedHoldedObject(), "RollButton");
    EXPECT_NEAR(InputManager::clickedButtonPosition().x, -0.4f, 1e-4f);
    EXPECT_NEAR(InputManager::clickedButtonPosition().y, 0.2f, 1e-4f);
    for (int i = 0; i < 5; ++i) {
        input.pointerMove(1, at + glm::vec2(static_cast<float>(i % 2), 0));  // moved and stationary frames
        frame();
        EXPECT_EQ(InputManager::clickedButton(), "") << "frame " << i;
        EXPECT_EQ(InputManager::clickedHoldedObject(), "RollButton") << "frame " << i;
    }
    // Dragged onto the other button: held there, still no click.
    input.pointerMove(1, screenOf("EndTurnButton"));
    frame();
    EXPECT_EQ(InputManager::clickedButton(), "");
    EXPECT_EQ(InputManager::clickedHoldedObject(), "EndTurnButton");
    EXPECT_NEAR(InputManager::clickedHoldedObjectPosition().x, 0.4f, 1e-4f);
    input.pointerUp(1, screenOf("EndTurnButton"));
    frame();  // the touch ends over the button: held in its last frame, no click
    EXPECT_EQ(InputManager::clickedButton(), "");
    EXPECT_EQ(InputManager::clickedHoldedObject(), "EndTurnButton");
    frame();
    EXPECT_EQ(InputManager::clickedHoldedObject(), "");
}

TEST_F(InputDispatch, AConsumedClickIsHiddenFromLaterReadersOnly) {
    for (bool consumed : {false, true}) {
        SCOPED_TRACE(consumed ? "consumed" : "not consumed");
        Reader& before = reader(-2000);  // runs before the input component
        Reader& consumer = reader(0, consumed);
        Reader& after = reader(10);
        input.pointerDown(1, screenOf("RollButton"));
        frame();
        frame();
        EXPECT_EQ(consumer.seen, (std::vector<std::string>{"RollButton", ""}));
        if (consumed) {
            EXPECT_EQ(after.seen, (std::vector<std::string>{"", ""}));
            EXPECT_EQ(before.seen, (std::vector<std::string>{"", ""})) << "the next frame's early reader";
        } else {
            EXPECT_EQ(after.seen, (std::vector<std::string>{"RollButton", ""}));
            EXPECT_EQ(before.seen, (std::vector<std::string>{"", "RollButton"})) << "seen one frame late, once";
        }
        for (Reader* r : {&before, &consumer, &after}) e.destroy(r->gameObject());
        input.pointerUp(1, {0, 0});
        frame();
        frame();
    }
}

TEST_F(InputDispatch, WhileLockedNothingChangesAndAClickMadeBeforeStands) {
    input.pointerDown(1, screenOf("RollButton"));
    frame();
    InputManager::isLocked() = true;
    input.pointerUp(1, screenOf("RollButton"));
    input.pointerDown(2, screenOf("EndTurnButton"));
    InputManager::simulatedClickButton() = "MuteButton";
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_EQ(InputManager::clickedButton(), "RollButton");
        EXPECT_EQ(InputManager::clickedHoldedObject(), "RollButton");
    }
    EXPECT_EQ(InputManager::simulatedClickButton(), "MuteButton") << "kept for after the lock";
    InputManager::isLocked() = false;
    frame();
    EXPECT_EQ(InputManager::clickedButton(), "MuteButton");
    EXPECT_EQ(InputManager::clickedHoldedObject(), "EndTurnButton") << "the finger that went down is held";
}

TEST_F(InputDispatch, ASimulatedClickIsDeliveredOnceUnlessARealTouchBeginsWithIt) {
    InputManager::simulatedClickButton() = "RollButton";
    frame();
    EXPECT_EQ(InputManager::clickedButton(), "RollButton");
    EXPECT_EQ(InputManager::simulatedClickButton(), "");
    frame();
    EXPECT_EQ(InputManager::clickedButton(), "");

    InputManager::simulatedClickButton() = "RollButton";
    input.pointerDown(1, screenOf("EndTurnButton"));
    frame();
    EXPECT_EQ(InputManager::clickedButton(), "EndTurnButton");
    frame();
    EXPECT_EQ(InputManager::clickedButton(), "") << "the simulated click is lost, not delayed";

    // A touch over empty space does not override it.
    input.pointerUp(1, {0, 0});
    frame();
    InputManager::simulatedClickButton() = "RollButton";
    input.pointerDown(3, {5, 5});
    frame();
    EXPECT_EQ(InputManager::clickedButton(), "RollButton");
}

TEST_F(InputDispatch, OfTouchesBeginningTogetherTheHighestIndexWins) {
    input.pointerDown(1, screenOf("RollButton"));
    input.pointerDown(2, screenOf("EndTurnButton"));
    frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(InputManager::clickedButton(), "EndTurnButton");
    // Later, a new touch on the first button clicks it while the other finger is held.
    input.pointerUp(1, screenOf("RollButton"));
    frame();
    frame();
    input.pointerDown(4, screenOf("RollButton"));
    frame();
    EXPECT_EQ(InputManager::clickedButton(), "RollButton");
}

TEST_F(InputDispatch, AnInterfaceCameraAddedLaterIsFound) {
    e.destroy(ui->gameObject());
    frame();  // the input component's first frame: no camera
    input.pointerDown(1, {640, 360});
    frame();
    EXPECT_EQ(InputManager::clickedButton(), "");
    engine::GameObject& cam = e.createObject("UICamera");
    cam.transform().setLocalPosition({0, 0, -10});
    ui = &cam.addComponent<engine::Camera>();
    ui->orthographic = true;
    ui->orthographicSize = 0.5f;
    input.pointerUp(1, {640, 360});
    frame();
    frame();
    input.pointerDown(2, screenOf("RollButton"));
    frame();
    EXPECT_EQ(InputManager::clickedButton(), "RollButton");
}

}  // namespace
