/*
 * Drives the physics world through a headless engine and checks what game code can observe:
 * positions, velocities, contact callbacks, ray hits and sleep. Sandbox owns an engine with its
 * backend and builds tables, boxes and dice; small components on those objects record callbacks
 * while frames run, and the test reads the records afterwards. The fixture gives a test one fresh
 * Sandbox, while tests that compare runs or walk a table of cases build their own, so nothing
 * carries over. Time advances in fixed steps of 0.02 s, so one second is 50 steps, and many
 * expected values follow from that. Setup calls come before the first frame, and state is read
 * between frames.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

using engine::BoxCollider;
using engine::Collider;
using engine::Engine;
using engine::ForceMode;
using engine::GameObject;
using engine::HeadlessBackend;
using engine::Rigidbody;
using engine::SphereCollider;

namespace {

// Writes every contact callback of its object as "kind:other-name".
struct ContactLog : engine::Component {
    // In the order of arrival, so a test can check sequence as well as number.
    std::vector<std::string> events;
    // From the latest hit; a later one overwrites it.
    float lastImpulse = 0;
    void onTriggerEnter(Collider& o) override { events.push_back("enter:" + o.gameObject().name); }
    void onTriggerStay(Collider& o) override { events.push_back("stay:" + o.gameObject().name); }
    void onTriggerExit(Collider& o) override { events.push_back("exit:" + o.gameObject().name); }
    void onCollisionEnter(Collider& o, float impulse) override {
        events.push_back("hit:" + o.gameObject().name);
        lastImpulse = impulse;
    }
    // Compares whole lines, so the other object must have the exact name: "hit:table" does not
    // match "hit:table2".
    int count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

// A detector on one face of a die: counts its contacts with the table.
struct Face : engine::Component {
    // Set right after the component is added; rotated by the die's rotation it tells which way the
    // face looks in the world.
    glm::vec3 axis{0.0f};  // the face's outward direction in the die's frame
    int enters = 0, stays = 0;
    // Set on enter and cleared on exit, with no count of overlaps behind it; this is enough while
    // a scene has a single object tagged as the table.
    bool touching = false;
    void onTriggerEnter(Collider& o) override {
        // A face also meets walls and the other die as it tumbles, so contacts are told apart by
        // tag and the rest are dropped.
        if (o.tag() != "Dice Table") return;
        ++enters;
        touching = true;
    }
    void onTriggerStay(Collider& o) override {
        if (o.tag() == "Dice Table") ++stays;
    }
    void onTriggerExit(Collider& o) override {
        if (o.tag() == "Dice Table") touching = false;
    }
};

// Watches its die each step, from half a second after the throw, for the rest test of the game.
struct RestWatch : engine::Component {
    // Looked up in start(), so the body must be on the same object by then; fixedUpdate() reads it
    // without a check.
    Rigidbody* body = nullptr;
    long steps = 0;
    // The step at which the die first counted as resting, or -1 before that. Once set it stays,
    // even if the die moves again.
    long restStep = -1;
    void start() override { body = gameObject().getComponent<Rigidbody>(); }
    void fixedUpdate() override {
        ++steps;
        // The first 25 steps are passed over whatever the speed. Only linear speed is looked at,
        // so a die may still be turning a little when this is set.
        if (restStep < 0 && steps > 25 && glm::length(body->velocity()) < 0.001f) restStep = steps;
    }
};

// An engine with helpers to build a physics scene.
struct Sandbox {
    // The same value in every Sandbox, so two of them draw the same random numbers and a throw can
    // be repeated.
    Engine e{7};
    // Declared after the engine it refers to, so it is built later and destroyed earlier.
    HeadlessBackend hb{e};

    // Without body the box is a fixed part of the world; with it, it falls, since gravity is on
    // unless a test turns it off. The size goes to the collider and not to the transform's scale,
    // so children put under the box are not stretched.
    GameObject& box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool body = false, bool trigger = false) {
        GameObject& g = e.createObject(name);
        g.transform().setPosition(pos);
        if (body) g.addComponent<Rigidbody>();
        auto& c = g.addComponent<BoxCollider>();
        c.setSize(size);
        c.setTrigger(trigger);
        return g;
    }

    GameObject& table() {
        // Centre at -0.5 and height 1 put the top at y = 0, so a unit cube lying flat on it has
        // its centre at y = 0.5. Heights in the tests below are reckoned from this.
        GameObject& t = box("table", {0, -0.5f, 0}, {40, 1, 40});
        // Face looks for this tag; without it no face would report a contact.
        t.tag = "Dice Table";
        return t;
    }

    // A 1 x 1 x 1 die of mass 1 with a thin trigger just inside each face.
    GameObject& die(const std::string& name, glm::vec3 pos, glm::quat rot) {
        GameObject& d = e.createObject(name);
        d.transform().setPosition(pos);
        d.transform().setRotation(rot);
        d.addComponent<Rigidbody>();
        d.addComponent<BoxCollider>();
        d.addComponent<RestWatch>();
        const glm::vec3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const glm::vec3& a : axes) {
            // A child of the die, so the trigger follows the die's movement and rotation.
            GameObject& f = e.createObject(name + "-face", &d.transform());
            // The middle of the face: for the axis (0, -1, 0) this is (0, -0.5, 0).
            f.transform().setLocalPosition(0.5f * a);
            auto& c = f.addComponent<BoxCollider>();
            c.setTrigger(true);
            // Thin along the axis and 0.8 wide across it: for (0, -1, 0) the size is (0.8, 0.1,
            // 0.8). Centred on the face, it reaches 0.05 past the surface and so meets a table the
            // die lies on. The side triggers end 0.1 short of the edges, which keeps them clear of
            // that table.
            c.setSize(glm::vec3(0.8f) - 0.7f * glm::abs(a));
            f.addComponent<Face>().axis = a;
        }
        return d;
    }

    // Throws a die the way the game does: a whole-number force along its own forward axis and
    // a whole-number torque of 0..359 about each axis, both drawn from the engine's source.
    void throwDie(GameObject& d) {
        auto& rb = *d.getComponent<Rigidbody>();
        rb.setUseGravity(true);
        // Forward depends on the rotation given to die(), so the die must be turned before it is
        // thrown.
        rb.addForce(d.transform().forward() * static_cast<float>(e.random().range(500, 1000)));
        auto& r = e.random();
        rb.addTorque(glm::vec3(r.range(0, 360), r.range(0, 360), r.range(0, 360)));
    }

    // Two dice thrown down into a walled tray from the two start places.
    std::vector<GameObject*> throwTwo() {
        table();
        // The inner sides of the four walls are at 10 from the middle: 10.5 less half the
        // thickness of 1. With a length of 22 they meet at the corners and leave no gap.
        box("wall", {10.5f, 2, 0}, {1, 5, 22});
        box("wall", {-10.5f, 2, 0}, {1, 5, 22});
        box("wall", {0, 2, 10.5f}, {22, 5, 1});
        box("wall", {0, 2, -10.5f}, {22, 5, 1});
        std::vector<GameObject*> dice = {&die("die0", {-2, 4, -8}, engine::Transform::euler({50, 10, 0})),
                                         &die("die1", {2, 4, -8}, engine::Transform::euler({50, -10, 0}))};
        // The dice share one random source, so the order of the throws decides which numbers a die
        // gets. It has to stay fixed for a repeatable result.
        for (GameObject* d : dice) throwDie(*d);
        return dice;
    }

    // True once every die has a rest step. Since that step is kept, dice that came to rest at
    // different times still count together.
    static bool resting(const std::vector<GameObject*>& dice) {
        for (GameObject* d : dice)
            if (d->getComponent<RestWatch>()->restStep < 0) return false;
        return true;
    }
};

// Joins the test framework's fixture with a Sandbox, so test bodies use e, hb, box() and table()
// directly. The aliases below name the same class and serve to group tests by suite name.
class PhysicsFixture : public testing::Test, public Sandbox {};

using PhysicsDice = PhysicsFixture;
using PhysicsTriggers = PhysicsFixture;
using PhysicsBody = PhysicsFixture;
using PhysicsRaycast = PhysicsFixture;
using PhysicsLifecycle = PhysicsFixture;

}  // namespace

TEST_F(PhysicsDice, ThrownDiceRestWithTheirBottomFaceOnTheTable) {
    std::vector<GameObject*> dice = throwTwo();
    // Ends the test here if the dice are not at rest within 6 s, since the checks below make sense
    // only for dice lying still.
    ASSERT_TRUE(hb.runUntil([&] { return resting(dice); }, 6.0));
    hb.runFor(0.5);  // the second die to rest may still rock a little
    // Counting starts afresh, so the second that follows gives an exact number and the stays of
    // the tumbling phase do not count.
    for (GameObject* d : dice)
        for (Face* f : d->getComponentsInChildren<Face>()) f->stays = 0;
    hb.runFor(1.0);
    for (GameObject* d : dice) {
        SCOPED_TRACE(d->name);
        EXPECT_GT(d->transform().position().y, 0.4f);  // on the table, not through it
        EXPECT_LT(d->transform().position().y, 0.6f);
        int touching = 0;
        for (Face* f : d->getComponentsInChildren<Face>()) {
            // The vertical part of the face's outward direction in the world: -1 for a face
            // looking straight down, about 0 for a side and 1 for the top.
            const float up = (d->transform().rotation() * f->axis).y;
            if (up < -0.99f) {
                EXPECT_TRUE(f->touching);
                EXPECT_GE(f->enters, 1);
                EXPECT_EQ(f->stays, 50);  // every step while it lies there
            } else {
                // The face on top and the four sides touch nothing.
                EXPECT_FALSE(f->touching);
                EXPECT_EQ(f->stays, 0);
            }
            // Adds one for a touching face. A total of exactly one also catches a die leaning on
            // an edge, where no face passes the test for looking down.
            touching += f->touching;
        }
        EXPECT_EQ(touching, 1);
    }
}

TEST_F(PhysicsDice, SameSeedSameThrowBitForBit) {
    // Builds a whole world of its own, apart from the fixture's, and returns seven floats a die:
    // position, then rotation. For two dice that is 14 values.
    auto run = [] {
        Sandbox s;
        std::vector<GameObject*> dice = s.throwTwo();
        s.hb.runFor(3.0);
        std::vector<float> out;
        for (GameObject* d : dice) {
            const glm::vec3 p = d->transform().position();
            const glm::quat q = d->transform().rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return out;
    };
    const std::vector<float> a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    // Compares the bytes, so a difference in the last bit fails, which a tolerance would hide.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    // Without this, two runs in which nothing happened would also be equal. The first value is the
    // x of die0, which started at -2.
    EXPECT_NE(a[0], -2.0f);  // the dice did move
}

TEST_F(PhysicsDice, LandingReportsOneImpactWithTheTable) {
    table();
    // Not turned and not thrown, so it falls 1.5 units and lands flat.
    GameObject& d = die("die", {0, 2, 0}, glm::quat(1, 0, 0, 0));
    auto& log = d.addComponent<ContactLog>();
    hb.runFor(4.0);
    // Small bounces and the settling that follows must not count as new landings in the 4 s.
    EXPECT_EQ(log.count("hit:table"), 1);
    EXPECT_GT(log.lastImpulse, 0.0f);
    EXPECT_TRUE(d.getComponent<Rigidbody>()->isSleeping());
}

// A sleeping body's contact stays what it was while others keep the world stepping, it is still
// touching when woken where it lies, and lifted and dropped again it lands anew.
TEST_F(PhysicsDice, SleepingContactHoldsWhileOthersMoveAndLandsAgainAfterALift) {
    table();
    GameObject& first = box("first", {-5, 1, 0}, {1, 1, 1}, true);
    auto& firstLog = first.addComponent<ContactLog>();
    hb.runFor(3.0);
    auto& firstBody = *first.getComponent<Rigidbody>();
    // The later checks are about a sleeping body, so the test stops here if it is still awake.
    ASSERT_TRUE(firstBody.isSleeping());
    ASSERT_EQ(firstLog.count("hit:table"), 1);

    // Dropped 10 units away from the first box, so it keeps the world stepping without touching
    // it.
    GameObject& second = box("second", {5, 6, 0}, {1, 1, 1}, true);
    auto& secondLog = second.addComponent<ContactLog>();
    hb.runFor(3.0);
    EXPECT_TRUE(firstBody.isSleeping());
    EXPECT_EQ(firstLog.count("hit:table"), 1);
    EXPECT_EQ(secondLog.count("hit:table"), 1);
    firstBody.wakeUp();  // woken where it lies it is still touching, not landing
    hb.runFor(1.0);
    EXPECT_EQ(firstLog.count("hit:table"), 1);

    // The bottom goes from 0 up to 2.5, which ends the old contact. The move must also wake the
    // body, or it would hang there and the second hit would not come.
    first.transform().setPosition({-5, 3, 0});
    hb.runFor(3.0);
    EXPECT_EQ(firstLog.count("hit:table"), 2);
    EXPECT_EQ(secondLog.count("hit:table"), 1);
    EXPECT_TRUE(firstBody.isSleeping());
    EXPECT_NEAR(first.transform().position().y, 0.5f, 0.01f);
}

TEST_F(PhysicsTriggers, BodyOnATriggerKeepsReportingWhileAsleep) {
    table();
    // Fills the space from y = 0 to y = 1, just where the crate stands, so the two overlap from
    // the first step.
    box("zone", {0, 0.5f, 0}, {4, 1, 4}, false, true);
    GameObject& b = box("crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    auto& log = b.addComponent<ContactLog>();
    hb.runFor(4.0);
    ASSERT_TRUE(b.getComponent<Rigidbody>()->isSleeping());
    EXPECT_EQ(log.count("enter:zone"), 1);
    // The number of stays so far depends on when the enter came, so the check below measures the
    // increase over one second instead.
    const int before = log.count("stay:zone");
    hb.runFor(1.0);
    EXPECT_EQ(log.count("stay:zone"), before + 50);  // one per step, asleep or not
    EXPECT_EQ(log.count("exit:zone"), 0);
}

TEST_F(PhysicsTriggers, TriggerNeverPushesAndBothSidesHearOfIt) {
    // Spans y = -6 to -4. The falling box, half a unit high to either side, enters with its centre
    // at -3.5 and leaves at -6.5, well within the 2 s.
    GameObject& zone = box("zone", {0, -5, 0}, {4, 2, 4}, false, true);
    auto& zoneLog = zone.addComponent<ContactLog>();
    GameObject& b = box("ball", {0, 0, 0}, {1, 1, 1}, true);
    auto& log = b.addComponent<ContactLog>();
    auto& rb = *b.getComponent<Rigidbody>();
    hb.runFor(2.0);
    // Free fall all the way: 100 steps of g * dt, as if the zone were not there.
    EXPECT_NEAR(rb.velocity().y, -9.81f * 2.0f, 1e-3f);
    EXPECT_EQ(log.count("enter:zone"), 1);
    EXPECT_EQ(log.count("exit:zone"), 1);
    EXPECT_EQ(zoneLog.count("enter:ball"), 1);
    EXPECT_EQ(zoneLog.count("exit:ball"), 1);
    // Both sides must hear of the same steps, so the stay counts match whatever their number.
    EXPECT_EQ(zoneLog.count("stay:ball"), log.count("stay:zone"));
    EXPECT_GT(log.count("stay:zone"), 0);
    // Enter, then stays, then exit, in that order.
    EXPECT_EQ(log.events.front(), "enter:zone");
    EXPECT_EQ(log.events.back(), "exit:zone");
}

TEST_F(PhysicsTriggers, HandlerMayDisableOrDestroyWhatItTouches) {
    table();
    // Counts its callbacks and switches one visitor off from inside the enter call, while the
    // world is still handing out contacts.
    struct Killer : engine::Component {
        int* calls = nullptr;  // the zone and this component are freed mid-test
        void onTriggerEnter(Collider& o) override {
            ++*calls;
            if (o.gameObject().name == "a") o.gameObject().setActive(false);
        }
        void onTriggerStay(Collider&) override { ++*calls; }
    };
    int killerCalls = 0;
    GameObject& zone = box("zone", {0, 1, 0}, {10, 1, 10}, false, true);
    zone.addComponent<Killer>().calls = &killerCalls;
    GameObject& a = box("a", {-2, 1, 0}, {1, 1, 1}, true);
    GameObject& b = box("b", {2, 1, 0}, {1, 1, 1}, true);
    // The logs stay readable to the end: a is only switched off, and b outlives the zone.
    auto& logA = a.addComponent<ContactLog>();
    auto& logB = b.addComponent<ContactLog>();
    // Ends the life of the object whose contact is being reported, again from inside the callback.
    struct Destroyer : engine::Component {
        void onTriggerEnter(Collider& o) override { engine().destroy(o.gameObject()); }
    };
    b.addComponent<Destroyer>();
    e.frame(0.06f);  // three steps in one frame
    // a was switched off by the zone before its own handlers ran; b destroyed the zone in the
    // first step, and the zone heard of nothing more in the next two, before its teardown.
    EXPECT_FALSE(a.activeSelf());
    EXPECT_TRUE(logA.events.empty());
    // One enter for a and one for b. A stay in the second or third step would raise the count.
    EXPECT_EQ(killerCalls, 2);
    EXPECT_EQ(logB.count("enter:zone"), 1);
    EXPECT_EQ(e.find("zone"), nullptr);
    hb.runFor(1.0);
    EXPECT_EQ(killerCalls, 2);
    // The one event is the enter: a destroyed zone sends b neither a stay nor an exit.
    EXPECT_EQ(logB.count("enter:zone") + logB.count("stay:zone") + logB.count("exit:zone"), 1);
    EXPECT_EQ(e.physics().colliderCount(), 2);  // the table and b
}

TEST_F(PhysicsBody, GravityOffFloatsAndGravityOnFalls) {
    GameObject& g = box("crate", {0, 3, 0}, {1, 1, 1}, true);
    auto& rb = *g.getComponent<Rigidbody>();
    rb.setUseGravity(false);
    hb.runFor(1.0);
    // Compared exactly: with no gravity and no force the crate must not drift at all.
    EXPECT_EQ(g.transform().position(), glm::vec3(0, 3, 0));
    EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));
    rb.setUseGravity(true);
    hb.runFor(0.5);
    EXPECT_NEAR(rb.velocity().y, -9.81f * 0.5f, 1e-3f);
    EXPECT_LT(g.transform().position().y, 3.0f);
}

// Force and Impulse are divided by the mass, the other two are not; Force and Acceleration are
// multiplied by the step of 0.02 s. For 10 on mass 2 this gives 0.1, 5, 10 and 0.2.
TEST_F(PhysicsBody, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expected;  // speed after one step of a force of 10 on mass 2
    };
    const Case cases[] = {{ForceMode::Force, 10.0f / 2 * 0.02f},
                          {ForceMode::Impulse, 10.0f / 2},
                          {ForceMode::VelocityChange, 10.0f},
                          {ForceMode::Acceleration, 10.0f * 0.02f}};
    for (const Case& c : cases) {
        // A new engine for each mode, so no speed is left over from the case before.
        Engine eng(1);
        HeadlessBackend b(eng);
        GameObject& g = eng.createObject("crate");
        g.transform().setRotation(engine::Transform::euler({0, 90, 0}));  // forward is +x
        auto& rb = g.addComponent<Rigidbody>();
        g.addComponent<BoxCollider>();
        rb.setMass(2);
        rb.setUseGravity(false);
        // Given in the object's own frame: local +z must come out as world +x after the quarter
        // turn above.
        rb.addRelativeForce({0, 0, 10}, c.mode);
        eng.frame(0.02f);
        const glm::vec3 v = rb.velocity();
        EXPECT_NEAR(glm::length(v), c.expected, 1e-5f) << static_cast<int>(c.mode);
        // The dot product of two unit vectors is 1 only when they point the same way, so this
        // checks direction apart from size.
        EXPECT_NEAR(glm::dot(glm::normalize(v), g.transform().forward()), 1.0f, 1e-5f);
        EXPECT_GT(g.transform().position().x, 0.0f);
        eng.frame(0.02f);  // a force acts for one step only
        EXPECT_NEAR(glm::length(rb.velocity()), c.expected, 1e-5f);
    }
}

TEST_F(PhysicsBody, TorqueUsesTheInertiaAndSpinIsCapped) {
    GameObject& g = box("cube", {0, 0, 0}, {1, 1, 1}, true);
    auto& rb = *g.getComponent<Rigidbody>();
    rb.setUseGravity(false);
    // Drag would eat into the spin and spoil the exact sums below.
    rb.setAngularDrag(0);
    rb.addTorque({1, 0, 0}, ForceMode::Impulse);  // inertia of a unit cube of mass 1: 1/6
    // Read before a frame has run, so an impulse must change the spin at once: 1 / (1/6) = 6.
    EXPECT_NEAR(rb.angularVelocity().x, 6.0f, 1e-4f);
    // Waits for the step, unlike the impulse: 100 * 6 * 0.02 = 12 about z. A cube has the same
    // inertia about each axis, so the spin about x does not disturb this.
    rb.addTorque({0, 0, 100}, ForceMode::Force);
    e.frame(0.02f);
    EXPECT_NEAR(rb.angularVelocity().z, 100 * 6 * 0.02f, 1e-3f);
    rb.setMaxAngularVelocity(7);
    // On its own this would add 100 to the spin. The length of the whole vector is held to 7, not
    // its parts one by one.
    rb.addTorque({0, 0, 100}, ForceMode::VelocityChange);
    e.frame(0.02f);
    EXPECT_NEAR(glm::length(rb.angularVelocity()), 7.0f, 1e-4f);
    EXPECT_NE(g.transform().rotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(PhysicsBody, TeleportKeepsVelocityAndKinematicFollowsItsTransform) {
    GameObject& g = box("crate", {0, 0, 0}, {1, 1, 1}, true);
    auto& rb = *g.getComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setVelocity({1, 0, 0});
    e.frame(0.02f);
    // Moves the body, not its speed: the next step adds 1 * 0.02 to the new place, hence x =
    // 10.02.
    g.transform().setPosition({10, 5, 0});
    e.frame(0.02f);
    EXPECT_NEAR(g.transform().position().x, 10.02f, 1e-4f);
    EXPECT_EQ(g.transform().position().y, 5.0f);
    EXPECT_EQ(rb.velocity(), glm::vec3(1, 0, 0));

    // A kinematic paddle moved by code shoves a resting crate along.
    GameObject& crate = box("crate2", {0, 0.5f, 20}, {1, 1, 1}, true);
    // There is no floor in this scene, so with gravity the crate would drop out of the paddle's
    // way.
    crate.getComponent<Rigidbody>()->setUseGravity(false);
    GameObject& paddle = box("paddle", {-2, 0.5f, 20}, {1, 1, 1}, true);
    auto& prb = *paddle.getComponent<Rigidbody>();
    prb.setKinematic(true);
    // Travels 60 * 0.05 = 3 units, from -2 to 1. The sides meet when the paddle is at -1, after 20
    // moves, and the other 40 push.
    for (int i = 0; i < 60; ++i) {
        paddle.transform().translate({0.05f, 0, 0}, engine::Space::World);
        e.frame(0.02f);
    }
    EXPECT_NEAR(paddle.transform().position().x, 1.0f, 1e-4f);  // exactly where code put it
    EXPECT_EQ(paddle.transform().position().y, 0.5f);
    EXPECT_GT(crate.transform().position().x, 1.5f);  // pushed ahead of it
}

TEST_F(PhysicsBody, StopsWithTheClockAtTimeScaleZero) {
    struct Stepper : engine::Component {
        int steps = 0;
        void fixedUpdate() override { ++steps; }
    };
    GameObject& g = box("crate", {0, 3, 0}, {1, 1, 1}, true);
    auto& stepper = g.addComponent<Stepper>();
    hb.runFor(0.2);
    const glm::vec3 p = g.transform().position();
    const int steps = stepper.steps;
    EXPECT_EQ(steps, 10);
    // Frames still run, but no fixed step may, so the step count and the position stay exactly as
    // they were.
    e.time().timeScale = 0;
    hb.runFrames(30);
    EXPECT_EQ(stepper.steps, steps);
    EXPECT_EQ(g.transform().position(), p);
    e.time().timeScale = 1;
    hb.runFor(0.2);
    EXPECT_EQ(stepper.steps, steps + 10);
    EXPECT_LT(g.transform().position().y, p.y);
}

TEST_F(PhysicsBody, BadValuesAreRefusedWithAnError) {
    std::vector<std::string> errors;
    // The sink holds a reference to the local list, so it has to be taken out again before the
    // test ends.
    engine::log::setSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    GameObject& g = box("crate", {0, 0, 0}, {1, 1, 1}, true);
    auto& rb = *g.getComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setMass(-1);
    rb.setMass(0);
    rb.setVelocity({std::nanf(""), 0, 0});
    rb.addForce({INFINITY, 0, 0});
    // A ray with no direction is refused too and reports no hit. With the four calls above it
    // makes the five errors counted below.
    EXPECT_FALSE(e.physics().raycast({0, 0, -5}, {0, 0, 0}).has_value());
    engine::log::setSink(nullptr);
    EXPECT_EQ(errors.size(), 5u);
    // A refused value leaves the earlier one in place, here the default mass of 1.
    EXPECT_EQ(rb.mass(), 1.0f);
    hb.runFor(0.2);
    EXPECT_EQ(g.transform().position(), glm::vec3(0.0f));  // the world is not poisoned
}

TEST_F(PhysicsRaycast, NearestHitWithPointNormalAndDistance) {
    // Added before the nearer box, so a search that returned the first collider it met would fail.
    box("far", {0, 0, 10}, {2, 2, 2});
    box("near", {0, 0, 5}, {2, 2, 2});
    // The direction has length 2 and need not be a unit vector: the distance below is still 4 in
    // world units, up to the near side at z = 5 - 1.
    auto hit = e.physics().raycast({0, 0.5f, 0}, {0, 0, 2});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "near");
    EXPECT_EQ(hit->collider, hit->object->getComponent<BoxCollider>());
    EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);
    EXPECT_NEAR(glm::length(hit->point - glm::vec3(0, 0.5f, 4)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(hit->normal, glm::vec3(0, 0, -1)), 1.0f, 1e-4f);
    EXPECT_FALSE(e.physics().raycast({0, 0.5f, 0}, {0, 0, 1}, 3.9f));  // too short
    EXPECT_FALSE(e.physics().raycast({0, 0.5f, 0}, {0, 0, -1}));       // the other way
}

TEST_F(PhysicsRaycast, LayersTriggersSpheresAndBodyParts) {
    // Three targets lie in a row along z, at 3, 6 and 9, and each cast below leaves out more of
    // those in front.
    GameObject& button = box("button", {0, 0, 3}, {1, 1, 0.2f}, false, true);
    GameObject& wall = box("wall", {0, 0, 6}, {4, 4, 1});
    wall.layer = 5;
    GameObject& ball = e.createObject("ball");
    ball.transform().setPosition({0, 0, 9});
    ball.addComponent<SphereCollider>().setRadius(1);
    auto& w = e.physics();
    EXPECT_EQ(w.raycast({0, 0, 0}, {0, 0, 1})->object, &button);  // triggers count by default
    EXPECT_EQ(w.raycast({0, 0, 0}, {0, 0, 1}, INFINITY, engine::kAllLayers, false)->object, &wall);
    // A mask with every bit but that of layer 5, so the ray passes through the wall.
    EXPECT_EQ(w.raycast({0, 0, 0}, {0, 0, 1}, INFINITY, ~(1u << 5), false)->object, &ball);
    // Takes in layer 0 alone, where the ball is. The hit is on its surface, at 9 - 1 = 8.
    EXPECT_NEAR(w.raycast({0, 0, 0}, {0, 0, 1}, INFINITY, 1u, false)->distance, 8.0f, 1e-3f);

    // A child's collider is a part of the body above it; the ray names the part.
    GameObject& cart = box("cart", {10, 0, 0}, {1, 1, 1}, true);
    cart.getComponent<Rigidbody>()->setUseGravity(false);
    GameObject& arm = e.createObject("arm", &cart.transform());
    arm.transform().setLocalPosition({0, 3, 0});
    arm.addComponent<BoxCollider>();
    // Passes at y = 3, above the cart's own box, which ends at 0.5, so a hit can come only from
    // the arm.
    auto hit = w.raycast({10, 3, -5}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &arm);
    EXPECT_EQ(hit->collider->attachedRigidbody(), cart.getComponent<Rigidbody>());
    // Moved by code, seen at once.
    cart.transform().setPosition({20, 0, 0});
    // No frame runs between the move and this cast, so the world must bring the child's collider
    // up to date by itself.
    EXPECT_FALSE(w.raycast({10, 3, -5}, {0, 0, 1}));
    EXPECT_EQ(w.raycast({20, 3, -5}, {0, 0, 1})->object, &arm);
}

TEST_F(PhysicsLifecycle, DisabledOrDestroyedCollidersLeaveTheWorld) {
    GameObject& wall = box("wall", {0, 0, 5}, {2, 2, 2});
    GameObject& zone = box("zone", {0, -3, 0}, {4, 2, 4}, false, true);
    auto& zoneLog = zone.addComponent<ContactLog>();
    auto& w = e.physics();
    wall.getComponent<BoxCollider>()->setEnabled(false);
    // Takes effect at once, with no frame in between; the same holds for switching it back on.
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 1}));
    wall.getComponent<BoxCollider>()->setEnabled(true);
    EXPECT_TRUE(w.raycast({0, 0, 0}, {0, 0, 1}));
    e.destroy(wall);
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 1}));  // gone at once, torn down later
    hb.runFrames(1);
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 1}));

    // Switched off before the ball falls through its place, so its log must stay empty.
    zone.setActive(false);
    GameObject& b = box("ball", {0, 0, 0}, {1, 1, 1}, true);
    hb.runFor(2.0);
    EXPECT_TRUE(zoneLog.events.empty());
    // The wall is destroyed and the zone is switched off; neither may be counted.
    EXPECT_EQ(w.colliderCount(), 1);  // the ball
    EXPECT_EQ(w.bodyCount(), 1);
    e.destroy(b);
    hb.runFrames(1);
    EXPECT_EQ(w.bodyCount(), 0);
    EXPECT_EQ(w.colliderCount(), 0);
}

TEST_F(PhysicsLifecycle, TemplateCopiesAreIndependentBodies) {
    table();
    GameObject& tpl = e.activeScene().createTemplate("dieTemplate");
    tpl.addComponent<BoxCollider>();  // before the body: it still becomes the body's part
    tpl.addComponent<Rigidbody>();
    GameObject& face = e.createObject("face", &tpl.transform());
    face.transform().setLocalPosition({0, -0.5f, 0});
    auto& fc = face.addComponent<BoxCollider>();
    fc.setTrigger(true);
    fc.setSize({0.8f, 0.1f, 0.8f});
    face.addComponent<Face>();
    // The one collider is the table's: neither the template's own box nor that of its child is in
    // the world.
    EXPECT_EQ(e.physics().colliderCount(), 1);  // a template takes no part

    GameObject& a = e.instantiate(tpl, {-2, 1, 0}, glm::quat(1, 0, 0, 0));
    // At another height and place than a, so the copies land at different times and cannot share
    // one state.
    GameObject& b = e.instantiate(tpl, {2, 3, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(e.physics().bodyCount(), 2);
    EXPECT_EQ(a.getComponent<BoxCollider>()->attachedRigidbody(), a.getComponent<Rigidbody>());
    // Given to one copy alone. The z checks at the end show that it slid while the other fell
    // straight down.
    a.getComponent<Rigidbody>()->setVelocity({0, 0, 1});
    hb.runFor(3.0);
    for (GameObject* d : {&a, &b}) {
        EXPECT_NEAR(d->transform().position().y, 0.5f, 0.02f) << d->name;  // both landed
        // The copies need a face child of their own, with its trigger settings, for this to come
        // true.
        EXPECT_TRUE(d->getComponentInChildren<Face>()->touching) << d->name;
    }
    EXPECT_GT(a.transform().position().z, 0.1f);
    EXPECT_NEAR(b.transform().position().z, 0.0f, 1e-3f);
    // The template stays where it was made, whatever its copies do.
    EXPECT_EQ(tpl.transform().position(), glm::vec3(0.0f));
}

TEST_F(PhysicsLifecycle, BodyLeavingMakesItsCollidersStatic) {
    GameObject& g = box("crate", {0, 5, 0}, {1, 1, 1}, true);
    auto& rb = *g.getComponent<Rigidbody>();
    hb.runFor(0.5);
    const glm::vec3 p = g.transform().position();
    // Takes the body out of the world while its collider stays in as a fixed one, so the crate
    // stops in mid-air and a ray still finds it.
    rb.setEnabled(false);
    EXPECT_EQ(g.getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    hb.runFor(0.5);
    EXPECT_EQ(g.transform().position(), p);  // no body: nothing moves it
    auto hit = e.physics().raycast({0, p.y, -5}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &g);
    rb.setEnabled(true);  // back with the speed it had
    // Half a second of falling gave about -4.9. The speed must outlast the time spent switched
    // off.
    EXPECT_LT(rb.velocity().y, -4.0f);
}

TEST_F(PhysicsLifecycle, ChangedFieldsAndParentsArePickedUp) {
    GameObject& lid = box("lid", {0, 0, 5}, {2, 2, 2});
    auto& c = *lid.getComponent<BoxCollider>();
    auto& w = e.physics();
    // The depth of 4 reaches from z = 3 to 7, so the near side comes closer by one.
    c.setSize({2, 2, 4});
    EXPECT_NEAR(w.raycast({0, 0, 0}, {0, 0, 1})->distance, 3.0f, 1e-4f);
    // An offset in the object's own frame: the box now spans 4 to 8.
    c.setCenter({0, 0, 1});
    EXPECT_NEAR(w.raycast({0, 0, 0}, {0, 0, 1})->distance, 4.0f, 1e-4f);
    // Scales both the offset and the depth: the centre goes to 5 + 0.5 and half the depth to 1, so
    // the near side is at 4.5.
    lid.transform().setLocalScale({1, 1, 0.5f});
    EXPECT_NEAR(w.raycast({0, 0, 0}, {0, 0, 1})->distance, 4.5f, 1e-4f);
    c.setTrigger(true);
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 1}, INFINITY, engine::kAllLayers, false));

    // Put under a falling body, it becomes one of its parts and falls with it.
    c.setTrigger(false);
    GameObject& crate = box("crate", {0, 10, 0}, {1, 1, 1}, true);
    // Keeps its place in the world, so it starts at y = 0 though the crate is at 10. Half a second
    // of falling takes it down about 1.2.
    lid.transform().setParent(&crate.transform());
    EXPECT_EQ(c.attachedRigidbody(), crate.getComponent<Rigidbody>());
    hb.runFor(0.5);
    auto hit = w.raycast({0, lid.transform().position().y, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &lid);
    EXPECT_LT(lid.transform().position().y, -1.0f);
}

// A world at rest skips its steps and its placement checks; every kind of change code can make
// to it must still be seen by the next ray cast or step.
TEST(PhysicsAtRest, EveryChangeIsSeenAfterQuietSteps) {
    // The arm starts with its centre at z = 5 and its near side at 4.5, and the distances follow
    // from there. Scaling the parent by 2 puts the centre at 10 and the near side at 9; a depth of
    // 3 gives 5 - 1.5 = 3.5.
    struct Case {
        const char* what;
        std::function<void(Sandbox&, GameObject& holder, GameObject& arm)> change;
        float distance;  // along the ray from the origin; below 0: no hit
    };
    const auto collider = [](GameObject& arm) -> BoxCollider& { return *arm.getComponent<BoxCollider>(); };
    const Case cases[] = {
        {"nothing", [](Sandbox&, GameObject&, GameObject&) {}, 4.5f},
        {"ancestor moved", [](Sandbox&, GameObject& h, GameObject&) { h.transform().setLocalPosition({0, 0, 1}); }, 5.5f},
        {"ancestor scaled", [](Sandbox&, GameObject& h, GameObject&) { h.transform().setLocalScale({1, 1, 2}); }, 9.0f},
        {"ancestor turned", [](Sandbox&, GameObject& h, GameObject&) { h.transform().rotate({0, 180, 0}); }, -1.0f},
        {"re-parented",
         [](Sandbox& s, GameObject&, GameObject& a) {
             GameObject& other = s.e.createObject("other");
             other.transform().setPosition({0, 0, 2});
             // With false the arm keeps its local position instead of its place in the world: 2 +
             // 5 = 7, with the near side at 6.5.
             a.transform().setParent(&other.transform(), false);
         },
         6.5f},
        {"resized", [&](Sandbox&, GameObject&, GameObject& a) { collider(a).setSize({1, 1, 3}); }, 3.5f},
        {"centre moved", [&](Sandbox&, GameObject&, GameObject& a) { collider(a).setCenter({0, 0, 1}); }, 5.5f},
        {"made a trigger", [&](Sandbox&, GameObject&, GameObject& a) { collider(a).setTrigger(true); }, -1.0f},
    };
    for (const Case& k : cases) {
        Sandbox s;
        s.table();
        GameObject& crate = s.box("crate", {3, 0.5f, 0}, {1, 1, 1}, true);
        GameObject& holder = s.e.createObject("holder");
        GameObject& arm = s.e.createObject("arm", &holder.transform());
        arm.transform().setLocalPosition({0, 0, 5});
        arm.addComponent<BoxCollider>();
        s.hb.runFor(3.0);
        // The case means something only if the world has really gone quiet before the change.
        ASSERT_TRUE(crate.getComponent<Rigidbody>()->isSleeping()) << k.what;
        k.change(s, holder, arm);
        s.hb.runFrames(2);
        // Triggers are left out of this cast, which is why the arm turned into a trigger counts as
        // no hit.
        const auto hit = s.e.physics().raycast({0, 0, 0}, {0, 0, 1}, INFINITY, engine::kAllLayers, false);
        if (k.distance < 0) {
            EXPECT_FALSE(hit) << k.what;
        } else {
            ASSERT_TRUE(hit) << k.what;
            EXPECT_EQ(hit->object, &arm) << k.what;
            EXPECT_NEAR(hit->distance, k.distance, 1e-4f) << k.what;
        }
    }
}

// A body at rest is out of the dynamics, but what moves into it still pushes it: a falling
// crate, and a kinematic paddle driven by code.
TEST(PhysicsAtRest, ARestingBodyIsPushedByWhatMovesIntoIt) {
    Sandbox s;
    s.table();
    GameObject& crate = s.box("crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    auto& body = *crate.getComponent<Rigidbody>();
    s.hb.runFor(3.0);
    ASSERT_TRUE(body.isSleeping());

    GameObject& paddle = s.box("paddle", {-3, 0.5f, 0}, {1, 1, 1}, true);
    paddle.getComponent<Rigidbody>()->setKinematic(true);
    for (int i = 0; i < 60; ++i) {  // 3 units to the right over 1.2 s
        // Worked out from the loop count rather than added up. The paddle ends at x = 0; the sides
        // meet at -1, so it pushes over the last unit.
        paddle.transform().setPosition({-3.0f + 0.05f * static_cast<float>(i + 1), 0.5f, 0});
        s.hb.runFor(0.02);
    }
    EXPECT_GT(crate.transform().position().x, 0.3f) << "pushed along";

    s.hb.runFor(3.0);
    ASSERT_TRUE(body.isSleeping());
    // Read after the crate has settled again, so the rock comes down on its middle and not beside
    // it.
    const float x = crate.transform().position().x;
    s.box("rock", {x, 3, 0}, {0.5f, 0.5f, 0.5f}, true);
    s.hb.runFor(0.9);  // it lands after about 0.64 s
    EXPECT_FALSE(body.isSleeping()) << "the landing woke it";
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f) << "and it still stands on the table";
}

TEST(PhysicsAtRest, SleepingBodiesAnswerForcesAndTheirSupportMoving) {
    Sandbox s;
    GameObject& stand = s.e.createObject("stand");
    GameObject& top = s.box("top", {0, -0.5f, 0}, {20, 1, 20});
    // The floor hangs under a parent that has no collider, so the move further down reaches it
    // only through the hierarchy.
    top.transform().setParent(&stand.transform());
    GameObject& crate = s.box("crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    auto& body = *crate.getComponent<Rigidbody>();
    s.hb.runFor(3.0);
    ASSERT_TRUE(body.isSleeping());

    // The force has to wake the sleeping crate. 100 * 0.02 on mass 1 gives the speed, and friction
    // then slows it.
    body.addForce({0, 0, 100});  // for one step: 2 units/s
    s.hb.runFor(0.1);
    EXPECT_GT(crate.transform().position().z, 0.1f);

    s.hb.runFor(3.0);
    ASSERT_TRUE(body.isSleeping());
    body.addTorque({0, 1, 0}, ForceMode::Impulse);  // at once, with the body's own inertia
    // No frame has run since the call: the impulse both wakes the body and shows in its spin at
    // once.
    EXPECT_GT(glm::length(body.angularVelocity()), 1.0f);

    s.hb.runFor(3.0);
    ASSERT_TRUE(body.isSleeping());
    const float y = crate.transform().position().y;
    // The floor is 20 deep, so after the move it spans z = 40 to 60 and nothing is left under the
    // crate, which has to wake and fall.
    stand.transform().setLocalPosition({0, 0, 50});  // the support goes, by its parent
    s.hb.runFor(0.5);
    EXPECT_LT(crate.transform().position().y, y - 0.5f);
}

// A body dropped to rest stands at once where a fall would have left it, costs no simulation,
// and rests like one that fell: a body on it wakes and falls when it goes.
TEST(PhysicsAtRest, DropToRestPutsABodyWhereAFallWouldLeaveIt) {
    Sandbox s;
    s.table();
    // Really simulated, as the measure for the height that dropToRest() must reach.
    GameObject& fallen = s.box("fallen", {3, 5, 0}, {1, 1, 1}, true);
    s.hb.runFor(3.0);
    ASSERT_TRUE(fallen.getComponent<Rigidbody>()->isSleeping());

    GameObject& low = s.box("low", {0, 5, 0}, {1, 1, 1}, true);
    GameObject& high = s.box("high", {0.2f, 7, 0}, {1, 1, 1}, true);
    auto& log = high.addComponent<ContactLog>();
    // The low one goes first, as the high one comes to rest on top of it: 0.5 + 1 = 1.5.
    ASSERT_TRUE(low.getComponent<Rigidbody>()->dropToRest());
    ASSERT_TRUE(high.getComponent<Rigidbody>()->dropToRest());
    EXPECT_NEAR(low.transform().position().y, fallen.transform().position().y, 0.005f);
    EXPECT_NEAR(high.transform().position().y, 1.5f, 0.005f);
    EXPECT_NEAR(high.transform().position().x, 0.2f, 1e-6f);
    for (GameObject* g : {&low, &high}) {
        EXPECT_TRUE(g->getComponent<Rigidbody>()->isSleeping()) << g->name;
        EXPECT_EQ(g->getComponent<Rigidbody>()->velocity(), glm::vec3(0.0f)) << g->name;
    }
    const glm::vec3 placed = high.transform().position();
    s.hb.runFor(1.0);
    // Exact equality over 50 steps: a placed body that was awake would settle by some small
    // amount.
    EXPECT_EQ(high.transform().position(), placed) << "nothing was simulated";
    EXPECT_EQ(log.count("hit:low"), 1) << "it landed on the low one";

    // The body above is asleep and has to notice that what carried it is gone.
    s.e.destroy(low);
    s.hb.runFor(2.0);
    EXPECT_NEAR(high.transform().position().y, 0.5f, 0.01f) << "its support went: it fell";

    // Its centre off a ledge it only grazes: it tips off, down to the table.
    s.box("ledge", {-5.99f, 0.5f, 0}, {2, 1, 2});  // its edge is at x = -4.99
    // Spans x = -5 to -4 and so overlaps the ledge by 0.01. Resting on the ledge would put it at y
    // = 1.5; the check wants 0.5.
    GameObject& grazing = s.box("grazing", {-4.5f, 5, 0}, {1, 1, 1}, true);
    ASSERT_TRUE(grazing.getComponent<Rigidbody>()->dropToRest());
    EXPECT_NEAR(grazing.transform().position().y, 0.5f, 0.005f);
}

TEST(PhysicsAtRest, DropToRestLeavesAnUnsureLandingToTheFall) {
    struct Case {
        const char* what;
        std::function<GameObject&(Sandbox&)> build;  // returns the body to drop
    };
    // In each of these the call must answer false and leave the body exactly where it was, for an
    // ordinary fall to settle.
    const Case cases[] = {
        {"nothing under it", [](Sandbox& s) -> GameObject& { return s.box("crate", {0, 5, 0}, {1, 1, 1}, true); }},
        {"a falling body in the way",
         [](Sandbox& s) -> GameObject& {
             s.table();
             // No frame has run, so this box still hangs in the air with its own fall ahead of it.
             s.box("falling", {0, 2, 0}, {1, 1, 1}, true);
             return s.box("crate", {0, 5, 0}, {1, 1, 1}, true);
         }},
        {"its centre past a ledge it would reach well into",
         [](Sandbox& s) -> GameObject& {
             s.table();
             s.box("ledge", {-1, 0.5f, 0}, {2, 1, 2});  // its edge is at x = 0
             // Spans x = -0.2 to 0.8, so 0.2 of it is over the ledge while its centre is not. That
             // is far more than the 0.01 overlap which still allows a drop.
             return s.box("crate", {0.3f, 5, 0}, {1, 1, 1}, true);
         }},
        {"its centre between two supports",
         [](Sandbox& s) -> GameObject& {
             s.table();
             s.box("left", {-0.6f, 0.5f, 0}, {0.4f, 1, 2});
             s.box("right", {0.6f, 0.5f, 0}, {0.4f, 1, 2});
             // The supports end at x = -0.4 and begin again at 0.4, so both ends of the plank are
             // carried and nothing is under its centre.
             return s.box("plank", {0, 5, 0}, {1.6f, 0.2f, 1}, true);
         }},
        {"already on the table",
         [](Sandbox& s) -> GameObject& {
             s.table();
             // The bottom is already at y = 0, so there is no distance to drop.
             return s.box("crate", {0, 0.5f, 0}, {1, 1, 1}, true);
         }},
        {"kinematic",
         [](Sandbox& s) -> GameObject& {
             s.table();
             GameObject& g = s.box("crate", {0, 5, 0}, {1, 1, 1}, true);
             g.getComponent<Rigidbody>()->setKinematic(true);
             return g;
         }},
    };
    for (const Case& c : cases) {
        Sandbox s;
        GameObject& crate = c.build(s);
        const glm::vec3 before = crate.transform().position();
        EXPECT_FALSE(crate.getComponent<Rigidbody>()->dropToRest()) << c.what;
        EXPECT_EQ(crate.transform().position(), before) << c.what;
    }
    Sandbox outside;
    GameObject& off = outside.box("crate", {0, 5, 0}, {1, 1, 1}, true);
    // A switched-off body is not part of the world, so there is nothing to place, even though the
    // object itself is active.
    off.getComponent<Rigidbody>()->setEnabled(false);
    EXPECT_FALSE(off.getComponent<Rigidbody>()->dropToRest()) << "outside the world";
}
