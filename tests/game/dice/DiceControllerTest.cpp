// The dice controller: the pair in arrival order, the total, Reset, the force bounds; and the
// physical dice as the turn controller uses them, in a solo turn and in the game scene.
#include <climits>

#include "../players/TableFixture.h"
#include "../turn/ScriptedPlayer.h"
#include "DiceFixture.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/TextMesh.h"
#include "game/dice/UIDicesScript.h"
#include "game/ui/GameMenuController.h"
#include "scenes/Scenes.h"

using testing_support::DiceTableWorld;

namespace {

struct DiceTotals : ::testing::Test {
    DiceTableWorld w;
    engine::TextMesh* total = nullptr;
    engine::TextMesh* shadow = nullptr;

    void SetUp() override {
        total = &w.e.createObject("Total").addComponent<engine::TextMesh>();
        shadow = &w.e.createObject("TotalShadow").addComponent<engine::TextMesh>();
        w.dice().rollTotalUI = total;
        w.dice().rollTotalUIShadow = shadow;
        w.dice().reportTotal = true;
    }
};

TEST_F(DiceTotals, TwoReportsGiveThePairInArrivalOrderAndTheirTotal) {
    for (const auto& [first, second] : {std::pair{5, 2}, std::pair{2, 5}, std::pair{6, 6}}) {
        SCOPED_TRACE(testing::Message() << first << "," << second);
        w.dice().Reset();
        w.dice().AddDices();
        w.dice().Roll();
        // Both reports arrive before the thrown dice could have settled.
        w.dice().Report({"left", first});
        EXPECT_EQ(total->text, std::to_string(first));
        w.dice().Report({"right", second});
        ASSERT_FALSE(w.receiver->rolls.empty());
        EXPECT_EQ(w.receiver->rolls.back(), std::pair(first, second));
        EXPECT_EQ(total->text, std::to_string(first + second));
        EXPECT_EQ(shadow->text, total->text);
        EXPECT_EQ(w.dice().diceRolls[0].diceName, "left");
        EXPECT_EQ(w.dice().diceRolls[1].rollValue, second);
        // A late third report changes nothing.
        w.dice().Report({"late", 1});
        EXPECT_EQ(total->text, std::to_string(first + second));
    }
    EXPECT_EQ(w.receiver->rolls.size(), 3u);
}

TEST_F(DiceTotals, ResetRemovesTheDiceOnTheTableAndClearsTheTotal) {
    ASSERT_TRUE(w.throwDice());
    const auto [a, b] = w.receiver->rolls.back();
    EXPECT_EQ(total->text, std::to_string(a + b));
    ASSERT_EQ(w.thrown().size(), 2u);
    w.hb.runFor(1.0);  // the dice stay on the table until the next Reset
    EXPECT_EQ(w.thrown().size(), 2u);

    w.dice().Reset();
    EXPECT_TRUE(w.thrown().empty());
    EXPECT_EQ(total->text, "");
    EXPECT_EQ(shadow->text, "");
    w.hb.runFrames(1);
    EXPECT_EQ(w.e.physics().bodyCount(), 0);  // gone from the world too

    // Nothing queued: Roll throws nothing and nothing reports.
    w.dice().Roll();
    w.hb.runFor(3.0);
    EXPECT_TRUE(w.thrown().empty());
    EXPECT_EQ(w.receiver->rolls.size(), 1u);
}

TEST(DiceForce, BoundsAreInHundredsWithTheUpperOneLeftOut) {
    engine::Random random(5);
    int lo = INT_MAX, hi = INT_MIN;
    for (int i = 0; i < 20000; ++i) {
        const int f = tycoon::Dice::drawThrowForce(random, 5, 10);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    }
    EXPECT_EQ(lo, 500);
    EXPECT_EQ(hi, 999);
}

// A seat that rolls the physical dice and stops where they take it.
struct PhysicalRoller : testing_support::ScriptedPlayer {
    void doRoll() override { tycoon::PawnController::instance()->Roll(); }
};

struct SoloDice : testing_support::TableFixture {};

TEST_F(SoloDice, ATurnThrowsThePhysicalDiceAndWalksTheirTotal) {
    pc->diceController = scenes::buildDiceTable(e.activeScene(), pc->gameObject()).dice;
    seat(2);
    auto model = std::make_unique<PhysicalRoller>();
    model->setId(0);
    model->setInitialCash(15000);
    PhysicalRoller& roller = *model;
    tycoon::PawnController::getPlayer(0)->setModel(std::move(model));
    pc->prepareGame();
    hb.runFrames(1);

    pc->startGame();
    ASSERT_TRUE(hb.runUntil([&] { return !roller.landed.empty(); }, 20.0));
    const auto& rolls = pc->diceController->diceRolls;
    const int a = rolls[0].rollValue, b = rolls[1].rollValue;
    EXPECT_EQ(roller.landed[0], a + b);
    EXPECT_EQ(tycoon::Registry::getInt("lastRoll"), a + b);
    EXPECT_EQ(tycoon::Registry::getInt("isDouble"), a == b ? 1 : 0);
}

struct GameSceneDice : ::testing::Test {
    engine::Engine e{9};
    engine::HeadlessBackend hb{e};
    void SetUp() override {
        scenes::registerAll(e);
    }
};

TEST_F(GameSceneDice, TheGameSceneThrowsItsDiceOnATableReportingToTheTurnController) {
    ASSERT_TRUE(e.loadSceneNow(scenes::kGame));
    hb.runFrames(1);
    tycoon::PawnController* pc = tycoon::PawnController::instance();
    ASSERT_NE(pc, nullptr);
    ASSERT_NE(pc->diceController, nullptr);
    tycoon::DiceController& dice = *pc->diceController;
    EXPECT_EQ(dice.reciever, &pc->gameObject());
    EXPECT_GE(dice.rollPositions.size(), 2u);
    ASSERT_NE(dice.dicePrefab, nullptr);
    EXPECT_TRUE(dice.dicePrefab->isTemplate());
    int tables = 0;
    for (const auto& object : e.activeScene().objects())
        if (object->tag == "Dice Table" && object->getComponent<engine::Collider>()) ++tables;
    EXPECT_EQ(tables, 1);
    if (auto* pc = tycoon::PawnController::instance()) {
        ASSERT_NE(pc->uiDices, nullptr);
        EXPECT_EQ(pc->uiDices->rotations.size(), 7u);
    }

    // A throw in the whole scene lands on the table and reports to the turn controller's object.
    struct Heard : engine::Component {
        int rolls = 0;
        Heard() { registerMethod("RollCompleteMessageFromRealDices", &Heard::heard); }
        void heard(tycoon::DiceResult) { ++rolls; }
    };
    auto& heard = pc->gameObject().addComponent<Heard>();
    dice.Reset();
    dice.AddDices();
    dice.Roll();
    ASSERT_TRUE(hb.runUntil([&] { return heard.rolls > 0; }, 6.0));
    for (tycoon::Dice* d : dice.gameObject().getComponentsInChildren<tycoon::Dice>())
        EXPECT_EQ(d->roll, d->faceFromOrientation());  // it lay on the table, read by its detectors
}

}  // namespace
