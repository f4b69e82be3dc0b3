/*
 * Checks coroutines run by components: when each kind of wait resumes, how routines wait for each
 * other, and what stops them. Walker supplies the routines and records their progress, while
 * HeadlessBackend moves the engine on by whole frames. A started routine runs at once up to its
 * first wait, so many expected counts include one step before the first frame.
 */
#include <gtest/gtest.h>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using engine::Engine;
using engine::HeadlessBackend;
using engine::Routine;

namespace {

struct Walker : engine::Component {
    // Registered routines can be started and stopped by name; the others are passed to
    // startCoroutine as Routine objects.
    Walker() {
        registerRoutine("walk", &Walker::walk);
        registerRoutine("count", &Walker::count);
    }
    std::vector<std::string> steps;
    int counted = 0;

    Routine wait(float s) {
        // Recorded before the wait, so a test can see that a nested routine starts at once.
        steps.push_back("wait");
        co_await engine::WaitForSeconds{s};
    }
    Routine realWait(float s) {
        co_await engine::WaitForSecondsRealtime{s};
        steps.push_back("real");
    }
    Routine walk(int squares) {
        for (int i = 0; i < squares; ++i) {
            // hop() waits two frames, so each square costs two frames.
            co_await hop();
            steps.push_back("square" + std::to_string(i));
        }
        steps.push_back("arrived");
    }
    Routine hop() {
        co_await engine::NextFrame{};
        co_await engine::NextFrame{};
    }
    Routine count() {
        for (;;) {
            ++counted;
            co_await engine::NextFrame{};
        }
    }
    Routine timed() {
        co_await wait(1.0f);
        steps.push_back("waited");
    }
    Routine phases() {
        co_await engine::WaitForFixedUpdate{};
        steps.push_back("fixed@" + std::to_string(engine().time().frameCount));
        co_await engine::WaitForEndOfFrame{};
        steps.push_back("eof@" + std::to_string(engine().time().frameCount));
        co_await engine::NextFrame{};
        steps.push_back("next@" + std::to_string(engine().time().frameCount));
    }
};

// Counts destructions of the locals of a routine frame.
struct Guard {
    int* n;
    ~Guard() { ++*n; }
};

}  // namespace

TEST(Routines, GameTimeWaitsFreezeAtTimeScaleZeroButRealTimeWaitsDoNot) {
    Engine e;
    HeadlessBackend hb(e);
    Walker& w = e.createObject("w").addComponent<Walker>();
    w.startCoroutine(w.timed());
    w.startCoroutine(w.realWait(1.0f));
    EXPECT_EQ(w.steps, (std::vector<std::string>{"wait"}));  // ran to its first wait at once
    hb.runFor(0.5);
    e.time().timeScale = 0;
    // Game time stands at 0.5 s, but real time passes 1 s, so only the real-time wait ends.
    hb.runFrames(60);  // two real seconds
    EXPECT_EQ(w.steps, (std::vector<std::string>{"wait", "real"}));
    e.time().timeScale = 1;
    // Brings game time to about 0.95 s, just short of the 1 s wait; the 0.1 s below carries it
    // over.
    hb.runFor(0.45);
    EXPECT_EQ(w.steps.size(), 2u);
    hb.runFor(0.1);
    EXPECT_EQ(w.steps.back(), "waited");
}

TEST(Routines, NestedRoutineResumesTheAwaitingOneWhenItEnds) {
    Engine e;
    HeadlessBackend hb(e);
    Walker& w = e.createObject("w").addComponent<Walker>();
    auto h = w.startCoroutine("walk", 3);
    EXPECT_FALSE(h.done());
    // The hops end in frames 2, 4 and 6. "arrived" comes in frame 6 too, as nothing waits after
    // the last square.
    hb.runFrames(2);
    EXPECT_EQ(w.steps, (std::vector<std::string>{"square0"}));
    hb.runFrames(4);
    EXPECT_EQ(w.steps, (std::vector<std::string>{"square0", "square1", "square2", "arrived"}));
    EXPECT_TRUE(h.done());
}

TEST(Routines, AwaitingAnotherComponentsRoutineResumesInTheFrameItEnds) {
    struct Controller : engine::Component {
        Walker* pawn = nullptr;
        std::vector<std::int64_t> resumedAt;
        Routine drive() {
            // Awaits a routine that runs on another component. Two squares take four frames, and
            // this one resumes in frame 4 itself, not in frame 5.
            co_await pawn->startCoroutine("walk", 2);
            resumedAt.push_back(engine().time().frameCount);
        }
    };
    Engine e;
    HeadlessBackend hb(e);
    Walker& pawn = e.createObject("pawn").addComponent<Walker>();
    Controller& c = e.createObject("turn").addComponent<Controller>();
    // Must be set before the start, because drive() uses pawn at once.
    c.pawn = &pawn;
    c.startCoroutine(c.drive());
    hb.runFrames(4);
    ASSERT_EQ(c.resumedAt.size(), 1u);
    EXPECT_EQ(c.resumedAt[0], 4);
    EXPECT_EQ(pawn.steps.back(), "arrived");
}

TEST(Routines, StopWhenTheObjectIsDeactivatedDestroyedOrTheComponentDisabled) {
    // 0 deactivates the object, 1 destroys it, 2 disables only the component.
    for (int how = 0; how < 3; ++how) {
        Engine e;
        HeadlessBackend hb(e);
        engine::GameObject& g = e.createObject("w");
        Walker& w = g.addComponent<Walker>();
        auto h = w.startCoroutine("count");
        hb.runFrames(3);
        // Once at the start and once in each of three frames.
        EXPECT_EQ(w.counted, 4);
        if (how == 0) g.setActive(false);
        if (how == 1) e.destroy(g);
        if (how == 2) w.setEnabled(false);
        // The routine is over at once, without waiting for the next frame.
        EXPECT_TRUE(h.done()) << how;
        hb.runFrames(3);
        // A destroyed object is freed at the end of the frame, so w may not be read in case 1.
        if (how != 1) {
            EXPECT_EQ(w.counted, 4) << how;
        }
        if (how == 0) {
            g.setActive(true);  // coming back does not restart what was stopped
            hb.runFrames(3);
            EXPECT_EQ(w.counted, 4);
        }
    }
}

TEST(Routines, StopByNameStopsOnlyThatNameAndFreesTheFrames) {
    Engine e;
    HeadlessBackend hb(e);
    Walker& w = e.createObject("w").addComponent<Walker>();
    int freed = 0;
    // Kept in a variable because a coroutine lambda reads its captures through the lambda object,
    // which has to live as long as the routine runs. The same holds for self and r below.
    auto guarded = [&]() -> Routine {
        Guard g{&freed};
        for (;;) co_await engine::NextFrame{};
    };
    auto counter = w.startCoroutine("count");
    auto walk = w.startCoroutine("walk", 100);
    // A routine passed as an object gets its name from the second argument; stopCoroutine("loop")
    // relies on it.
    auto loop = w.startCoroutine(guarded(), "loop");
    w.stopCoroutine("walk");
    EXPECT_TRUE(walk.done());
    EXPECT_FALSE(counter.done());
    w.stopCoroutine("loop");
    // Stopping destroys the routine's frame right away, and with it the Guard, although its loop
    // never ends.
    EXPECT_EQ(freed, 1);
    hb.runFrames(2);
    // One count at the start and two frames: stopping the other two left this one running.
    EXPECT_EQ(w.counted, 3);
    w.stopAllCoroutines();
    EXPECT_TRUE(counter.done());
}

TEST(Routines, AnInactiveComponentCannotStartOneAndSaysSo) {
    std::vector<std::string> lines;
    Engine e;
    engine::log::setSink([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    engine::GameObject& g = e.createObject("hidden");
    Walker& w = g.addComponent<Walker>();
    g.setActive(false);
    // The start is refused: the handle comes back already done, and not even the stretch before
    // the first wait runs, so counted stays 0.
    auto h = w.startCoroutine("count");
    engine::log::setSink(nullptr);
    EXPECT_TRUE(h.done());
    EXPECT_EQ(w.counted, 0);
    ASSERT_EQ(lines.size(), 1u);
    // The log line names the routine that could not start.
    EXPECT_NE(lines[0].find("count"), std::string::npos);
}

TEST(Routines, WaitsResumeAtTheirPlaceInTheFrame) {
    Engine e;
    HeadlessBackend hb(e);
    Walker& w = e.createObject("w").addComponent<Walker>();
    hb.runFrames(1);  // frame 1 ran its physics step already
    w.startCoroutine(w.phases());
    hb.runFrames(3);
    // The next step comes with frame 2 (at 1/30 s per frame, steps fall in frames 1, 2, 4, ...).
    EXPECT_EQ(w.steps, (std::vector<std::string>{"fixed@2", "eof@2", "next@3"}));
}

TEST(Routines, ARoutineThatStopsItselfEndsAtItsNextWait) {
    Engine e;
    HeadlessBackend hb(e);
    Walker& w = e.createObject("w").addComponent<Walker>();
    int after = 0;
    auto self = [&]() -> Routine {
        // The routine is running when it stops itself, so its frame cannot be destroyed here; that
        // has to wait until it suspends.
        w.stopAllCoroutines();
        ++after;  // the rest of this stretch still runs
        co_await engine::NextFrame{};
        ++after;
    };
    auto h = w.startCoroutine(self());
    // Already done without a frame: startCoroutine ran it to its first wait, where the stop took
    // effect. The second increment is never reached.
    EXPECT_TRUE(h.done());
    hb.runFrames(2);
    EXPECT_EQ(after, 1);
}

TEST(Routines, WaitUntilChecksOncePerFrame) {
    Engine e;
    HeadlessBackend hb(e);
    Walker& w = e.createObject("w").addComponent<Walker>();
    int checks = 0;
    bool open = false;
    auto r = [&]() -> Routine {
        co_await engine::WaitUntil{[&] {
            ++checks;
            return open;
        }};
        w.steps.push_back("through");
    };
    w.startCoroutine(r());
    hb.runFrames(5);
    EXPECT_EQ(checks, 6);  // once at the start, then once a frame
    // The condition reads this variable by reference, so the next frame's check sees the change
    // and lets the routine through.
    open = true;
    hb.runFrames(1);
    EXPECT_EQ(w.steps, (std::vector<std::string>{"through"}));
}
