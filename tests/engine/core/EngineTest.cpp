/*
 * Runs small engines without a window and checks what game code can rely on: when callbacks come,
 * how long objects live, when delayed calls and scene changes take effect. Tests that need time to
 * pass attach a HeadlessBackend to the engine and advance it with runFrames or runFor; the others
 * check calls that act at once. Probe and Caller components record what reaches them, and the
 * assertions read those records.
 */
#include <gtest/gtest.h>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Probe.h"

using engine::Engine;
using engine::GameObject;
using engine::HeadlessBackend;
using testing_support::Probe;

namespace {

// Records every call of its named methods, with the game time of the call.
struct Caller : engine::Component {
    // Calls by name look up these strings, not the C++ names, so "Report" reaches report().
    Caller() {
        registerMethod("ping", &Caller::ping);
        registerMethod("pong", &Caller::pong);
        registerMethod("Report", &Caller::report);
    }
    void ping() { pings.push_back(engine().time().time); }
    void pong() { ++pongs; }
    void report(int v) { reports.push_back(v); }
    std::vector<double> pings;
    int pongs = 0;
    std::vector<int> reports;
};

}  // namespace

TEST(EngineLifecycle, CallbacksComeInOrderAndOnlyWhileActive) {
    std::vector<std::string> log;  // outlives the engine, which reports its shutdown
    Engine e;
    HeadlessBackend hb(e);
    GameObject& a = e.createObject("a");
    Probe& p = a.addComponent<Probe>(&log);
    // awake and enable run inside addComponent, before any frame; start waits for the first frame.
    EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:enable"}));
    hb.runFrames(3);
    EXPECT_EQ(log.at(2), "a:start");
    // The frame that calls start() also calls update(), so three frames give three updates.
    EXPECT_EQ(p.updates, 3);

    a.setActive(false);
    hb.runFrames(5);
    // The five frames while inactive add nothing; the single frame after reactivation makes it 4.
    EXPECT_EQ(p.updates, 3);
    EXPECT_EQ(log.back(), "a:disable");
    a.setActive(true);
    hb.runFrames(1);
    EXPECT_EQ(p.updates, 4);
    EXPECT_EQ(log.back(), "a:enable");  // start() ran once only
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:start"), 1);
}

TEST(EngineLifecycle, ChildOfInactiveParentSleepsUntilShownAndAwakesThen) {
    std::vector<std::string> log;  // outlives the engine, which reports its shutdown
    Engine e;
    HeadlessBackend hb(e);
    GameObject& parent = e.createObject("parent");
    // The parent has to be inactive before the child gets its Probe: on an active object awake
    // would run inside addComponent and the log would not stay empty.
    parent.setActive(false);
    GameObject& child = e.createObject("child", &parent.transform());
    Probe& p = child.addComponent<Probe>(&log);
    hb.runFrames(2);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.setActive(true);
    hb.runFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"child:awake", "child:enable", "child:start"}));
    // One frame after showing the parent is enough for both start and the first update.
    EXPECT_EQ(p.updates, 1);
}

TEST(EngineLifecycle, UpdateOrderIsAscendingThenCreation) {
    struct Ordered : engine::Component {
        Ordered(std::vector<int>* out, int id, int order) : out_(out), id_(id), order_(order) {}
        void update() override { out_->push_back(id_); }
        int updateOrder() const override { return order_; }
        std::vector<int>* out_;
        int id_, order_;
    };
    Engine e;
    HeadlessBackend hb(e);
    std::vector<int> seen;
    e.createObject("x").addComponent<Ordered>(&seen, 1, 0);
    e.createObject("y").addComponent<Ordered>(&seen, 2, 5);
    e.createObject("z").addComponent<Ordered>(&seen, 3, -5);
    e.createObject("w").addComponent<Ordered>(&seen, 4, 0);
    hb.runFrames(1);
    // The orders are 0, 5, -5 and 0 for ids 1 to 4. Sorted they give id 3 (-5), then 1 and 4 (both
    // 0, in order of creation), then 2 (5).
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 4, 2}));
}

TEST(EngineObjects, DestroyedObjectLeavesFindAtOnceAndIsFreedAtFrameEnd) {
    std::vector<std::string> log;  // outlives the engine, which reports its shutdown
    Engine e;
    HeadlessBackend hb(e);
    GameObject& a = e.createObject("Marker");
    GameObject& child = e.createObject("MarkerChild", &a.transform());
    child.addComponent<Probe>(&log);
    hb.runFrames(1);
    ASSERT_EQ(e.find("Marker"), &a);
    // From here the object and its child are hidden from searches, but the memory stays valid
    // until the frame ends. That is why a.transform() may still be used below, and why it must not
    // be used after the next runFrames.
    e.destroy(a);
    EXPECT_EQ(e.find("Marker"), nullptr);
    EXPECT_EQ(e.find("MarkerChild"), nullptr);
    EXPECT_EQ(a.transform().find("MarkerChild"), nullptr);
    hb.runFrames(1);
    EXPECT_EQ(log.back(), "MarkerChild:destroy");
    EXPECT_EQ(e.activeScene().objects().size(), 0u);
}

TEST(EngineObjects, DelayedDestroyWaitsGameTime) {
    Engine e;
    HeadlessBackend hb(e);
    GameObject& a = e.createObject("block");
    e.destroy(a, 1.0f);
    // The delay is 1.0 s: the object is still found after 0.9 s and is gone by 1.1 s.
    hb.runFor(0.9);
    EXPECT_NE(e.find("block"), nullptr);
    hb.runFor(0.2);
    EXPECT_EQ(e.find("block"), nullptr);
}

TEST(EngineObjects, FindInTransformSeesInactiveDescendants) {
    Engine e;
    GameObject& root = e.createObject("root");
    GameObject& mid = e.createObject("mid", &root.transform());
    GameObject& leaf = e.createObject("leaf", &mid.transform());
    mid.setActive(false);
    // The search goes down more than one level: leaf is a grandchild of root, and inactive through
    // mid.
    EXPECT_EQ(root.transform().find("leaf"), &leaf.transform());
    EXPECT_EQ(e.find("leaf"), nullptr);  // the scene search sees active objects only
    // Passing true makes the scene search include inactive objects.
    EXPECT_EQ(e.activeScene().find("leaf", true), &leaf);
}

TEST(EngineObjects, InstantiateCopiesTheTreeWithComponentsAndAwakesTheWholeCopy) {
    struct Die : engine::Component {
        int value = 0;
        // Stays -1 until awake runs, which tells "never awoke" apart from "awoke with no
        // children".
        int childrenSeenAtAwake = -1;
        void awake() override { childrenSeenAtAwake = transform().childCount(); }
    };
    Engine e;
    HeadlessBackend hb(e);
    GameObject& tmpl = e.activeScene().createTemplate("Die");
    tmpl.tag = "Dice";
    tmpl.addComponent<Die>().value = 6;
    // The sides are added after the component, yet the copy's awake has to count all 6. So
    // instantiate must build the whole tree before it awakes any of it.
    for (int i = 1; i <= 6; ++i) e.activeScene().createObject("Side" + std::to_string(i), &tmpl.transform());
    EXPECT_FALSE(tmpl.activeInHierarchy());
    EXPECT_EQ(tmpl.getComponent<Die>()->childrenSeenAtAwake, -1);  // templates never run

    GameObject& holder = e.createObject("holder");
    holder.transform().setLocalPosition({10, 0, 0});
    // The position is in world space even though a parent is given. The holder stands at x = 10,
    // so world x = 1 becomes local x = 1 - 10 = -9.
    GameObject& copy = e.instantiate(tmpl, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0), &holder.transform());
    EXPECT_EQ(copy.name, "Die");
    EXPECT_EQ(copy.tag, "Dice");
    EXPECT_EQ(copy.transform().parent(), &holder.transform());
    EXPECT_NEAR(copy.transform().position().x, 1.0f, 1e-5);
    EXPECT_NEAR(copy.transform().localPosition().x, -9.0f, 1e-5);
    ASSERT_NE(copy.getComponent<Die>(), nullptr);
    EXPECT_EQ(copy.getComponent<Die>()->value, 6);
    EXPECT_EQ(copy.getComponent<Die>()->childrenSeenAtAwake, 6);
    EXPECT_NE(copy.transform().find("Side6"), nullptr);
    // The copy has a component of its own: changing it to 2 leaves the template's 6 alone.
    copy.getComponent<Die>()->value = 2;
    EXPECT_EQ(tmpl.getComponent<Die>()->value, 6);
}

TEST(EngineObjects, ReparentingKeepsWorldPlacement) {
    Engine e;
    GameObject& a = e.createObject("a");
    a.transform().setLocalPosition({5, 0, 0});
    // The new parent is both moved and turned, so b's local position has to change for its world
    // position to stay at (1, 2, 3).
    a.transform().setLocalEulerAngles({0, 90, 0});
    GameObject& b = e.createObject("b");
    b.transform().setLocalPosition({1, 2, 3});
    b.transform().setParent(&a.transform());
    const glm::vec3 p = b.transform().position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(p.z, 3, 1e-5);
    EXPECT_EQ(a.transform().childCount(), 1);
    b.transform().setParent(nullptr, false);
    // An object without a parent becomes a root and goes to the end of the list.
    EXPECT_EQ(e.activeScene().roots().back(), &b.transform());
}

TEST(EngineTransform, EulerAnglesRoundTripAndAxesFollowRotation) {
    const glm::vec3 cases[] = {{0, 0, 0}, {30, 45, 60}, {10, 200, 350}, {80, 10, 20}, {270, 0, 90}};
    for (const glm::vec3& c : cases) {
        const glm::quat q = engine::Transform::euler(c);
        const glm::quat back = engine::Transform::euler(engine::Transform::toEuler(q));
        // Compares rotations, not angles. Different angle triples can describe one rotation, as at
        // a pitch of 270 where yaw and roll turn about the same axis. The absolute value is needed
        // because q and -q are also the same rotation.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4) << c.x << "," << c.y << "," << c.z;
    }
    Engine e;
    GameObject& g = e.createObject("g");
    g.transform().setEulerAngles({0, 90, 0});
    EXPECT_NEAR(g.transform().forward().x, 1, 1e-5);  // yaw of 90 turns forward (+z) to +x
    g.transform().setEulerAngles({-90, 0, 0});
    EXPECT_NEAR(g.transform().forward().y, 1, 1e-5);  // pitch of -90 points forward up
    // Angles read back are not negative here: the -90 set above returns as 270.
    EXPECT_NEAR(g.transform().eulerAngles().x, 270, 1e-3);
}

TEST(EngineCalls, DelayedCallsFreezeAtTimeScaleZeroAndKeepRunningWhileHidden) {
    Engine e;
    HeadlessBackend hb(e);
    GameObject& a = e.createObject("a");
    Caller& c = a.addComponent<Caller>();
    // Due at game time 1.0. The clock runs 0.5 s, stands still for 300 frames, then runs another
    // 0.6 s, which carries it past the due time.
    c.invoke("ping", 1.0f);
    a.setActive(false);
    hb.runFor(0.5);
    e.time().timeScale = 0;
    hb.runFrames(300);
    EXPECT_TRUE(c.pings.empty());
    EXPECT_TRUE(c.isInvoking("ping"));
    e.time().timeScale = 1;
    hb.runFor(0.6);
    ASSERT_EQ(c.pings.size(), 1u);
    // A call runs in the first frame that reaches its due time, so it can be late by up to one
    // frame of 1/30 s.
    EXPECT_NEAR(c.pings[0], 1.0, 1.0 / 30 + 1e-6);
    // Without a name, isInvoking asks about pending calls of any name.
    EXPECT_FALSE(c.isInvoking());
}

TEST(EngineCalls, CancelByNameCancelsOnlyThatName) {
    Engine e;
    HeadlessBackend hb(e);
    Caller& c = e.createObject("a").addComponent<Caller>();
    c.invoke("ping", 0.5f);
    c.invoke("pong", 0.5f);
    // Both calls are due at the same moment, so only the name can tell them apart.
    c.cancelInvoke("ping");
    EXPECT_FALSE(c.isInvoking("ping"));
    EXPECT_TRUE(c.isInvoking("pong"));
    hb.runFor(1);
    EXPECT_TRUE(c.pings.empty());
    EXPECT_EQ(c.pongs, 1);
}

TEST(EngineCalls, RepeatingCallRepeatsAtItsRateUntilCancelled) {
    Engine e;
    HeadlessBackend hb(e);
    Caller& c = e.createObject("a").addComponent<Caller>();
    c.invokeRepeating("ping", 1.0f, 0.5f);
    // Slightly more than 10 s, so that the call due at 10.0 falls inside the run. The count is
    // (10.0 - 1.0) / 0.5 + 1 = 19.
    hb.runFor(10.01);
    ASSERT_EQ(c.pings.size(), 19u);  // 1.0, 1.5, ... 10.0
    // 0.04 is a little more than one frame of 1/30 s.
    EXPECT_NEAR(c.pings[0], 1.0, 0.04);
    EXPECT_NEAR(c.pings[18], 10.0, 0.04);
    c.cancelInvoke();
    hb.runFor(2);
    // Two more seconds would have brought about four more calls.
    EXPECT_EQ(c.pings.size(), 19u);
}

TEST(EngineCalls, MessageUpwardsReachesTheFirstAncestorThatAnswers) {
    Engine e;
    GameObject& top = e.createObject("top");
    Caller& topCaller = top.addComponent<Caller>();
    GameObject& mid = e.createObject("mid", &top.transform());
    Caller& midCaller = mid.addComponent<Caller>();
    GameObject& leaf = e.createObject("leaf", &mid.transform());
    Probe& leafProbe = leaf.addComponent<Probe>();
    // The leaf's Probe registers no "Report", so the message climbs to mid and stops there; top is
    // not called. The std::any holds an int because report() takes one.
    EXPECT_TRUE(leafProbe.sendMessageUpwards("Report", std::any(5)));
    EXPECT_EQ(midCaller.reports, (std::vector<int>{5}));
    EXPECT_TRUE(topCaller.reports.empty());
    // No ancestor knows this name, and the result says so.
    EXPECT_FALSE(leafProbe.sendMessageUpwards("nobody"));
}

TEST(EngineCalls, WrongArgumentTypeIsReportedNotCrashing) {
    std::vector<std::string> lines;
    Engine e;
    engine::log::setSink([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    Caller& c = e.createObject("a").addComponent<Caller>();
    // True means that the name was found, not that the method ran: the string does not fit the int
    // parameter, so the call is dropped and logged.
    EXPECT_TRUE(c.callMethod("Report", std::any(std::string("six"))));
    // The sink holds a reference to the local lines, so it has to be removed before the test
    // returns.
    engine::log::setSink(nullptr);
    EXPECT_TRUE(c.reports.empty());
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("wrong type"), std::string::npos);
}

TEST(EngineTime, PhysicsStepsRunFiftyTimesPerGameSecondAtAnyFrameRate) {
    // Frames both shorter and longer than the 0.02 s physics step, and one equal to it. At 0.3 s a
    // frame has to hold 15 steps; at 1/144 s some frames have none.
    for (float step : {1.0f / 10, 1.0f / 30, 1.0f / 60, 1.0f / 144, 0.02f, 0.3f}) {
        Engine e;
        HeadlessBackend hb(e, step);
        Probe& p = e.createObject("p").addComponent<Probe>();
        hb.runFor(4.0);
        // One step per 0.02 s of game time elapsed, however the frames cut it.
        const double elapsed = e.time().time;
        EXPECT_GE(elapsed, 4.0 - 1e-6);
        EXPECT_NEAR(p.fixedUpdates, elapsed * 50, 1.0) << "frame step " << step;
        EXPECT_EQ(e.physicsSteps(), p.fixedUpdates);
        e.time().timeScale = 0;
        const int before = p.fixedUpdates;
        hb.runFrames(50);
        // With game time stopped, frames go on but no physics step comes due.
        EXPECT_EQ(p.fixedUpdates, before);
    }
}

TEST(EngineScenes, SceneChangeDropsSceneObjectsKeepsKeptOnesAndFiresCallbacks) {
    std::vector<std::string> log;  // outlives the engine, which reports its shutdown
    Engine e;
    HeadlessBackend hb(e);
    e.registerScene("one", [&](engine::Scene& s) {
        s.createObject("local").addComponent<Probe>(&log);
        s.createObject("kept").addComponent<Probe>(&log);
    });
    e.registerScene("two", [&](engine::Scene& s) { s.createObject("fresh").addComponent<Probe>(&log); });
    ASSERT_TRUE(e.loadSceneNow("one"));
    // Has to come after the scene is built, when "kept" exists, and before the change, which would
    // otherwise destroy it.
    e.dontDestroyOnLoad(*e.find("kept"));
    hb.runFrames(1);
    // Drops the callbacks of the first scene, so the list below holds only those of the change.
    log.clear();
    ASSERT_TRUE(e.loadScene("two"));
    EXPECT_EQ(e.activeScene().name(), "one");  // takes effect at the end of the frame
    hb.runFrames(1);
    EXPECT_EQ(e.activeScene().name(), "two");
    // The old scene is torn down before the new one is built. "kept" adds no line, as it is
    // neither disabled nor awoken again. "fresh" has no start yet because the change comes at the
    // end of the frame.
    EXPECT_EQ(log, (std::vector<std::string>{"local:disable", "local:destroy", "fresh:awake", "fresh:enable"}));
    EXPECT_EQ(e.find("local"), nullptr);
    EXPECT_NE(e.find("kept"), nullptr);
    EXPECT_NE(e.find("fresh"), nullptr);
    // A name that was never registered is refused.
    EXPECT_FALSE(e.loadScene("nowhere"));
}

TEST(EngineScenes, HeldBackLoadDoesNotActivateUntilAllowed) {
    Engine e;
    HeadlessBackend hb(e);
    int built = 0;
    e.registerScene("first", [](engine::Scene& s) { s.createObject("old"); });
    e.registerScene("next", [&](engine::Scene& s) {
        ++built;
        s.createObject("new");
    });
    e.loadSceneNow("first");
    auto load = e.loadSceneAsync("next");
    ASSERT_TRUE(load);
    // Set before any frame runs, so the load has no chance to finish first.
    load->allowSceneActivation = false;
    hb.runFrames(20);
    // The builder has already run, but its objects stay out of searches, and progress waits at 0.9
    // until activation is allowed.
    EXPECT_EQ(built, 1);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(e.activeScene().name(), "first");
    EXPECT_EQ(e.find("new"), nullptr);
    load->allowSceneActivation = true;
    hb.runFrames(1);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(e.activeScene().name(), "next");
    EXPECT_NE(e.find("new"), nullptr);
    EXPECT_EQ(e.find("old"), nullptr);
    // Activation uses the objects built earlier; the builder does not run a second time.
    EXPECT_EQ(built, 1);
}

TEST(EngineRandom, SameSeedSameSequenceAndRangesHoldTheirBounds) {
    engine::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        // For integers the upper bound is left out, so range(1, 7) gives 1 to 6, like a die. The
        // float range below may reach its upper bound.
        const int x = a.range(1, 7);
        EXPECT_EQ(x, b.range(1, 7));
        differs |= x != c.range(1, 7);
        EXPECT_GE(x, 1);
        EXPECT_LE(x, 6);
        const float f = a.range(-2.0f, 3.0f);
        // The results are thrown away: b and c have to draw as often as a, or the sequences would
        // fall out of step.
        b.range(-2.0f, 3.0f);
        c.range(-2.0f, 3.0f);
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 3.0f);
    }
    EXPECT_TRUE(differs);
    // An empty or reversed range returns its lower bound.
    EXPECT_EQ(a.range(5, 5), 5);
    EXPECT_EQ(a.range(5, 2), 5);
    // Every value of a small range comes up.
    int seen[4] = {};
    for (int i = 0; i < 400; ++i) ++seen[a.range(0, 4)];
    // 400 draws over four values average 100 each, so more than 60 leaves room for chance.
    for (int s : seen) EXPECT_GT(s, 60);
}

TEST(EngineMath, RoundToIntGoesHalfToEven) {
    // Halves are exact in a float, so these are true ties: 0.5 goes to 0, while 1.5 and 2.5 both
    // go to 2. Other values go to the nearest integer.
    const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {2.4f, 2}, {2.6f, 3}, {1234.5f, 1234}};
    for (auto [in, out] : cases) EXPECT_EQ(engine::roundToInt(in), out) << in;
}

TEST(EngineCurrent, EachThreadSeesItsOwnEngineAndNoneAfterItIsGone) {
    {
        // The first engine on a thread becomes current by itself.
        Engine outer(1);
        EXPECT_EQ(&Engine::current(), &outer);
        {
            Engine inner(2);
            EXPECT_EQ(&Engine::current(), &outer);  // a second engine waits for its turn
            // Declared after inner, so it is destroyed first and outer is current again before
            // inner goes away.
            engine::EngineScope scope(inner);
            EXPECT_EQ(&Engine::current(), &inner);
        }
        EXPECT_EQ(&Engine::current(), &outer);
    }
    EXPECT_EQ(Engine::currentOrNull(), nullptr);
}
