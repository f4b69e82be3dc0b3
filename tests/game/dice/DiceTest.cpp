// The physical dice on the game's dice table: a throw lands, tumbles and settles; a seed replays
// the same rolls; faces come up fairly; the one nudge; and the two ways a die could once hold up
// or spoil a roll (never resting, no face recorded).
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <thread>

#include "DiceFixture.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/dice/SideDetector.h"

using testing_support::DiceTableWorld;
using testing_support::LogLines;
using testing_support::ReportReceiver;

namespace {

// Up to this many seconds for a throw to settle; the scene aims at about two.
constexpr double kSettleLimit = 3.5;

TEST(DiceThrow, LandsOnTheTableTumblesAndSettlesInAboutTwoSeconds) {
    DiceTableWorld w(3);
    double total = 0;
    constexpr int kThrows = 40;
    for (int t = 0; t < kThrows; ++t) {
        SCOPED_TRACE(t);
        w.dice().Reset();
        w.dice().AddDices();
        w.dice().Roll();
        const std::vector<tycoon::Dice*> dice = w.thrown();
        ASSERT_EQ(dice.size(), 2u);
        // How far each die travels and how much it turns on its way.
        std::vector<glm::vec3> start, last;
        std::vector<glm::quat> lastTurn;
        std::vector<float> turned(2, 0.0f);
        for (tycoon::Dice* d : dice) {
            start.push_back(d->transform().position());
            lastTurn.push_back(d->transform().rotation());
        }
        const double t0 = w.e.time().time;
        const size_t before = w.receiver->rolls.size();
        ASSERT_TRUE(w.hb.runUntil(
            [&] {
                for (size_t i = 0; i < 2; ++i) {
                    const glm::quat q = dice[i]->transform().rotation();
                    turned[i] += glm::degrees(glm::angle(glm::normalize(q * glm::inverse(lastTurn[i]))));
                    lastTurn[i] = q;
                }
                return w.receiver->rolls.size() > before;
            },
            10.0));
        const double took = w.e.time().time - t0;
        total += took;
        EXPECT_GT(took, 1.0);
        EXPECT_LT(took, kSettleLimit);
        for (size_t i = 0; i < 2; ++i) {
            const glm::vec3 p = dice[i]->transform().position();
            EXPECT_LT(std::abs(p.x), 4.2f);  // on the table, inside its walls
            EXPECT_LT(std::abs(p.z), 4.2f);
            EXPECT_NEAR(p.y, 0.52f, 0.03f);  // lying on the felt, not on the other die
            EXPECT_GT(glm::length(p - start[i]), 1.0f);
            EXPECT_GT(turned[i], 180.0f);  // it rolled, not slid
            EXPECT_EQ(dice[i]->roll, dice[i]->faceFromOrientation());
        }
        const auto [a, b] = w.receiver->rolls.back();
        EXPECT_TRUE(a >= 1 && a <= 6 && b >= 1 && b <= 6);
    }
    const double mean = total / kThrows;
    EXPECT_GT(mean, 1.5);
    EXPECT_LT(mean, 3.0);
    EXPECT_EQ(w.log.count("did not come to rest"), 0);
}

TEST(DiceThrow, TheSameSeedReplaysTheSameRolls) {
    auto rolls = [](std::uint64_t seed) {
        DiceTableWorld w(seed);
        for (int t = 0; t < 15; ++t) EXPECT_TRUE(w.throwDice());
        return w.receiver->rolls;
    };
    const auto a = rolls(21);
    EXPECT_EQ(a, rolls(21));
    EXPECT_NE(a, rolls(22));
}

// 6,000 dice (3,000 throws of the pair) against a face share of 1/6 each. The bound is the
// chi-square value (5 degrees of freedom) that a fair die exceeds once in a thousand tries. The
// throws run on four tables at once, one engine per thread as robot simulations run them.
TEST(DiceFairness, SixThousandSeededDiceShowEachFaceASixthOfTheTime) {
    constexpr int kTables = 4;
    constexpr int kThrowsEach = 750;
    std::array<std::array<int, 7>, kTables> faces{};
    std::array<int, kTables> unfinished{};
    std::vector<std::thread> tables;
    for (int k = 0; k < kTables; ++k)
        tables.emplace_back([&faces, &unfinished, k] {
            DiceTableWorld w(2024 + static_cast<std::uint64_t>(k), 0.1f);  // long frames: the same physics, less frame work
            for (int t = 0; t < kThrowsEach; ++t) {
                if (!w.throwDice()) {
                    ++unfinished[static_cast<size_t>(k)];
                    continue;
                }
                const auto [a, b] = w.receiver->rolls.back();
                ++faces[static_cast<size_t>(k)][static_cast<size_t>(a)];
                ++faces[static_cast<size_t>(k)][static_cast<size_t>(b)];
            }
        });
    for (std::thread& t : tables) t.join();

    std::array<int, 7> all{};
    for (const auto& table : faces)
        for (size_t f = 0; f < all.size(); ++f) all[f] += table[f];
    for (int u : unfinished) EXPECT_EQ(u, 0);
    EXPECT_EQ(all[0], 0);
    const double expected = 2.0 * kTables * kThrowsEach / 6.0;
    double chi = 0;
    for (size_t f = 1; f <= 6; ++f) chi += (all[f] - expected) * (all[f] - expected) / expected;
    EXPECT_LT(chi, 20.5) << all[1] << " " << all[2] << " " << all[3] << " " << all[4] << " " << all[5] << " " << all[6];
}

// A die in a bare world, reporting to its parent. It is kinematic, so a test holds it in any
// pose: still (at rest), or moved a little every step (never at rest).
struct HeldDie {
    LogLines log;
    engine::Engine e{1};
    engine::HeadlessBackend hb{e};
    ReportReceiver* parent = nullptr;
    tycoon::Dice* die = nullptr;

    HeldDie() {
        engine::GameObject& p = e.createObject("DiceController");
        parent = &p.addComponent<ReportReceiver>();
        engine::GameObject& d = e.createObject("Dice", &p.transform());
        d.addComponent<engine::Rigidbody>().setKinematic(true);
        d.addComponent<engine::BoxCollider>();
        die = &d.addComponent<tycoon::Dice>();
        die->diceType = "d6";
        hb.runFrames(1);
    }
    // Throws it (a kinematic body ignores the push and spin), then holds it at these angles
    // with this face recorded.
    void throwAndHold(const glm::vec3& euler, int recorded) {
        die->startCoroutine(die->Roll(glm::vec3(0, 3, 0), 1, 2), "Roll");
        die->transform().setEulerAngles(euler);
        die->roll = recorded;
    }
};

// Keeps its object moving at one unit per second.
struct Drifter : engine::Component {
    void fixedUpdate() override { transform().translate({0.02f, 0.0f, 0.0f}, engine::Space::World); }
};

TEST(DiceNudge, ADieRestingTiltedIsNudgedOnceAndReportsAtItsNextRestWhateverItsAngle) {
    struct Case {
        glm::vec3 euler;
        const char* line;  // the nudge's debug line, or empty for none
    };
    // Tilt counts from the nearest flat angle, both ways: a die lying flat often reads 359.9
    // or 89.9 and must not be kicked for it.
    for (const Case c : {Case{{45, 0, 0}, "torque x"}, Case{{0, 0, 40}, "torque z"}, Case{{50, 0, 35}, "torque x"},
                         Case{{359.6f, 0, 0}, ""}, Case{{89.8f, 0, 0}, ""}, Case{{0, 0, 270.3f}, ""},
                         Case{{25, 0, 0}, ""}}) {
        SCOPED_TRACE(testing::Message() << c.euler.x << " " << c.euler.z);
        HeldDie h;
        h.throwAndHold(c.euler, 4);
        h.hb.runFor(1.0);
        const bool nudged = *c.line != 0;
        EXPECT_EQ(h.die->wasNudged(), nudged);
        EXPECT_EQ(h.log.count("torque x") + h.log.count("torque z"), nudged ? 1 : 0);
        if (nudged) {
            EXPECT_EQ(h.log.count(c.line), 1);
        }
        ASSERT_EQ(h.parent->reports.size(), 1u);  // still tilted after the nudge, it reports anyway
        EXPECT_EQ(h.parent->reports[0].rollValue, 4);
        EXPECT_EQ(h.parent->reports[0].diceName, "d6");
        EXPECT_FALSE(h.die->isRolling());
    }
}

TEST(DiceMends, ADieThatNeverComesToRestReportsTheFaceOnTopAfterABoundedTime) {
    HeldDie h;
    h.die->gameObject().addComponent<Drifter>();
    h.throwAndHold({0, 0, 90}, 5);  // face 3 on top; the recorded 5 is stale
    h.hb.runFor(0.5 + tycoon::Dice::maxWatchSeconds - 0.1);
    EXPECT_TRUE(h.parent->reports.empty()) << "it is still watched";
    h.hb.runFor(0.3);
    ASSERT_EQ(h.parent->reports.size(), 1u);
    EXPECT_EQ(h.parent->reports[0].rollValue, 3);
    EXPECT_EQ(h.log.count("did not come to rest, face read from its orientation"), 1);
    h.hb.runFor(2.0);
    EXPECT_EQ(h.parent->reports.size(), 1u);  // one report per throw
}

TEST(DiceMends, ARollCompletesWhenOneOfItsDiceNeverComesToRest) {
    DiceTableWorld w(8);
    w.dice().Reset();
    w.dice().AddDices();
    w.dice().Roll();
    tycoon::Dice* restless = w.thrown().at(0);
    restless->gameObject().getComponent<engine::Rigidbody>()->setKinematic(true);
    restless->gameObject().addComponent<Drifter>();
    restless->transform().setEulerAngles(tycoon::Dice::faceUpRotations()[6]);
    restless->transform().setPosition({0.0f, 6.0f, 0.0f});  // above the walls, out of the other die's way
    ASSERT_TRUE(w.hb.runUntil([&] { return !w.receiver->rolls.empty(); }, 8.0));
    EXPECT_EQ(w.receiver->rolls[0].second, 6);  // the restless die reports last, with its face on top
    EXPECT_EQ(w.log.count("did not come to rest"), 1);
}

TEST(DiceMends, ADieThatRecordedNoFaceReportsTheFaceOnTopNeverZero) {
    // The same fall onto a floor that is the dice table, and onto one that is not.
    for (const char* tag : {"Dice Table", "Untagged"}) {
        SCOPED_TRACE(tag);
        LogLines log;
        engine::Engine e(4);
        engine::HeadlessBackend hb(e);
        engine::GameObject& floor = e.createObject("Floor");
        floor.tag = tag;
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<engine::BoxCollider>().setSize({20, 1, 20});
        engine::GameObject& p = e.createObject("DiceController");
        auto& parent = p.addComponent<ReportReceiver>();
        engine::GameObject& die =
            e.instantiate(scenes::buildDieTemplate(e.activeScene()), {0, 1.5f, 0}, glm::quat(1, 0, 0, 0), &p.transform());
        auto& dice = *die.getComponent<tycoon::Dice>();
        dice.startCoroutine(dice.Roll({0, 1.5f, 0}, 0, 0), "Roll");  // dropped, spinning, no push
        ASSERT_TRUE(hb.runUntil([&] { return !parent.reports.empty(); }, 8.0));
        const int face = parent.reports[0].rollValue;
        EXPECT_GE(face, 1);
        EXPECT_LE(face, 6);
        EXPECT_EQ(face, dice.faceFromOrientation());
        const bool table = std::string(tag) == "Dice Table";
        EXPECT_EQ(dice.roll, table ? face : 0);  // off the table no detector fires
        EXPECT_EQ(log.count("recorded no face, face read from its orientation"), table ? 0 : 1);
    }
}

TEST(DiceTemplate, HasSixSideDetectorsEachReadingTheFaceOnTop) {
    DiceTableWorld w;
    engine::GameObject& prefab = *w.dice().dicePrefab;
    ASSERT_NE(prefab.getComponent<engine::Rigidbody>(), nullptr);
    auto* body = prefab.getComponent<engine::BoxCollider>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->size(), glm::vec3(1.0f));
    EXPECT_FALSE(body->isTrigger());
    const auto sides = prefab.getComponentsInChildren<tycoon::SideDetector>(true);
    ASSERT_EQ(sides.size(), 6u);
    std::map<int, int> seen;
    for (auto* s : sides) {
        ++seen[s->sideNr];
        EXPECT_TRUE(s->gameObject().getComponent<engine::Collider>()->isTrigger());
        // It sits in the face opposite the value it reads.
        EXPECT_GT(glm::dot(s->transform().localPosition(), -tycoon::Dice::faceAxis(s->sideNr)), 0.3f);
    }
    EXPECT_EQ(seen, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}));

    for (int v = 1; v <= 6; ++v) {
        SCOPED_TRACE(v);
        const glm::quat turn = engine::Transform::euler(tycoon::Dice::faceUpRotations()[static_cast<size_t>(v)]);
        engine::GameObject& copy = w.e.instantiate(prefab, {1.0f, 0.53f, 1.0f}, turn);
        auto& die = *copy.getComponent<tycoon::Dice>();
        EXPECT_NEAR((turn * tycoon::Dice::faceAxis(v)).y, 1.0f, 1e-5f);
        w.hb.runFor(0.3);
        EXPECT_EQ(die.roll, v);  // the detectors of a copy belong to the copy
        EXPECT_EQ(die.faceFromOrientation(), v);
        w.e.destroy(copy);
        w.hb.runFrames(1);
    }
}

}  // namespace
