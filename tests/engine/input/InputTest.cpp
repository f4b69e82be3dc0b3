// Touch phases over frames, finger numbering and order, the back key, the wheel and text entry,
// driven through the headless backend as the game's input component will be.
#include <gtest/gtest.h>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

// Posts raw pointer, key and text events to one engine's input and checks what a game can read
// from it afterwards. The touch and key tests post events, run a frame through the headless
// backend and only then read the result. The text entry test runs no frames at all and reads its
// entry straight after each call. The last test does without the fixture, because it compares two
// engines.
class InputFrames : public testing::Test {
protected:
    // Declared first because members are built in declaration order: the backend and the input
    // reference below are both made from this engine.
    Engine engine{1};
    HeadlessBackend backend{engine};
    Input& input = Input::of(engine);

    void frame() { backend.runFrames(1); }
    // Keeps the order of touches(), so a single comparison checks how many touches there are,
    // their order and their phases.
    std::vector<TouchPhase> phases() const {
        std::vector<TouchPhase> out;
        for (const Touch& t : input.touches()) out.push_back(t.phase);
        return out;
    }
};

TEST_F(InputFrames, HeldPointerGoesThroughBeganStationaryMovedEnded) {
    input.pointerDown(7, {100, 50});
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.getTouch(0).fingerId, 0);
    EXPECT_EQ(input.getTouch(0).position, glm::vec2(100, 50));
    EXPECT_EQ(input.getTouch(0).deltaPosition, glm::vec2(0, 0));

    frame();
    EXPECT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::Stationary});

    // Two moves within one frame come out as one Moved touch. Its delta runs from the last
    // reported position (100, 50) to the final (110, 40), which is (10, -10); counting from the
    // middle point (104, 47) would give (6, -7).
    input.pointerMove(7, {104, 47});
    input.pointerMove(7, {110, 40});
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.getTouch(0).deltaPosition, glm::vec2(10, -10)) << "movement since the last frame";

    frame();
    EXPECT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::Stationary});

    // The release carries a position of its own, two units to the right of the last move, and the
    // Ended touch must report that one.
    input.pointerUp(7, {112, 40});
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.getTouch(0).position, glm::vec2(112, 40));

    frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputFrames, TapBetweenTwoFramesIsNotLost) {
    // All three events arrive before any frame, so the release has to be held over: the first
    // frame reports the press and the second the end.
    input.pointerDown(1, {5, 5});
    input.pointerMove(1, {6, 6});
    input.pointerUp(1, {6, 6});
    frame();
    EXPECT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::Began});
    EXPECT_EQ(input.getTouch(0).position, glm::vec2(5, 5)) << "where it went down";
    frame();
    EXPECT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::Ended});
    frame();
    EXPECT_EQ(input.touchCount(), 0);

    // Two taps of one pointer before a frame: each gets its own began and ended.
    input.pointerDown(1, {1, 1});
    input.pointerUp(1, {1, 1});
    input.pointerDown(1, {2, 2});
    input.pointerUp(1, {2, 2});
    std::vector<TouchPhase> seen;
    // Five frames are enough for the four phases even if each needs a frame of its own.
    for (int i = 0; i < 5; ++i) {
        frame();
        for (TouchPhase p : phases()) seen.push_back(p);
    }
    EXPECT_EQ(seen, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began, TouchPhase::Ended}));
}

TEST_F(InputFrames, FingersAreNumberedFromZeroAndListedInTheOrderTheyBegan) {
    input.pointerDown(100, {10, 10});
    frame();
    input.pointerDown(200, {20, 20});
    frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).fingerId, 0);
    EXPECT_EQ(input.getTouch(1).fingerId, 1);
    EXPECT_EQ(phases(), (std::vector<TouchPhase>{TouchPhase::Stationary, TouchPhase::Began}));

    input.pointerUp(100, {10, 10});
    frame();
    EXPECT_EQ(phases(), (std::vector<TouchPhase>{TouchPhase::Ended, TouchPhase::Stationary}));
    // Pointer 200 keeps number 1 while pointer 300 takes over 0. The list still goes by when each
    // touch began, so index 0 now holds finger 1: an index is not a finger number.
    input.pointerDown(300, {30, 30});
    frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).fingerId, 1);
    EXPECT_EQ(input.getTouch(1).fingerId, 0) << "the freed number is reused";
    EXPECT_EQ(input.getTouch(1).phase, TouchPhase::Began);

    input.pointerCancel(200);
    frame();
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Canceled);
    input.pointerUp(999, {0, 0});  // a release nobody pressed
    frame();
    EXPECT_EQ(input.touchCount(), 1);
}

TEST_F(InputFrames, BackKeyKeysAndWheelCountForOneFrame) {
    input.pressBackKey();
    input.pressKey(' ');
    input.pressKey('b');
    // Wheel steps before a frame add up: 1 + 2 gives the 3 expected below.
    input.scroll({0, 1});
    input.scroll({0, 2});
    frame();
    EXPECT_TRUE(input.backKeyDown());
    EXPECT_TRUE(input.keyDown(' '));
    EXPECT_TRUE(input.keyDown('b'));
    EXPECT_FALSE(input.keyDown('\n'));
    EXPECT_EQ(input.mouseScrollDelta(), glm::vec2(0, 3));
    frame();
    EXPECT_FALSE(input.backKeyDown());
    EXPECT_FALSE(input.keyDown(' '));
    EXPECT_EQ(input.mouseScrollDelta(), glm::vec2(0, 0));
}

TEST_F(InputFrames, TextEntryTakesTypingUntilDoneOrCancelled) {
    input.typeText("ignored");  // nothing is open
    auto entry = input.openTextEntry("Игрок");
    EXPECT_EQ(input.textEntry(), entry);
    input.typeText(" 2");
    // Removes the "2" but not the space before it, so "Игрок 2" becomes "Игрок " and the next
    // letter makes it "Игрок ё".
    input.eraseText();
    input.typeText("ё");
    EXPECT_EQ(entry->text, "Игрок ё");
    EXPECT_FALSE(entry->done);
    input.submitText();
    EXPECT_TRUE(entry->done);
    EXPECT_FALSE(entry->wasCanceled);
    EXPECT_EQ(input.textEntry(), nullptr);
    input.typeText("late");
    EXPECT_EQ(entry->text, "Игрок ё") << "a finished entry takes no more keys";

    auto second = input.openTextEntry();
    auto third = input.openTextEntry("x");
    EXPECT_FALSE(second->active()) << "opening another closes the first";
    // Cancelling sets done as well, so only wasCanceled tells an abandoned text from a submitted
    // one.
    input.cancelText();
    EXPECT_TRUE(third->done);
    EXPECT_TRUE(third->wasCanceled);
    auto fourth = input.openTextEntry();
    // Closing from the caller's side withdraws the entry without finishing it, hence done stays
    // false.
    fourth->close();
    EXPECT_EQ(input.textEntry(), nullptr);
    EXPECT_FALSE(fourth->done);
}

TEST(InputEngine, EachEngineHasItsOwnInputAndKeepsAnEarlierInputHook) {
    Engine a(1), b(2);
    int earlier = 0;
    // Set before Input::of(a) is first called here, so the count of 1 shows that the input did not
    // displace a hook already in place.
    a.onInputUpdate = [&] { ++earlier; };
    Input::of(a).pointerDown(1, {1, 1});
    a.frame(1.0f / 30);
    b.frame(1.0f / 30);
    EXPECT_EQ(earlier, 1);
    EXPECT_EQ(Input::of(a).touchCount(), 1);
    EXPECT_EQ(Input::of(b).touchCount(), 0);
}

}  // namespace
