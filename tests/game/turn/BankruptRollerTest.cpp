// A seat that goes bankrupt during its turn after a double still throws the extra roll; that
// roll passes the turn on, whatever it shows and however it is thrown.
#include "../players/TableFixture.h"
#include "ScriptedPlayer.h"

#include "game/dice/UIDicesScript.h"
#include "game/ui/GameMenuController.h"

using testing_support::ScriptedPlayer;
using testing_support::TableFixture;
using tycoon::PawnController;

namespace {

// Goes bankrupt on its n-th landing, before its turn ends.
struct GoesBankrupt : ScriptedPlayer {
    int landings = 0;
    int bankruptOn = 1;
    void doLandAction(int landId) override {
        if (++landings == bankruptOn) declareBankrupt();
        ScriptedPlayer::doLandAction(landId);
    }
};

// Rolls through the turn controller, so the dice are drawn on the on-screen dice.
struct DrawsDice : ScriptedPlayer {
    void doRoll() override { PawnController::instance()->Roll(); }
};

struct BankruptRoller : TableFixture {
    template <class Seat>
    Seat& put(int seat) {
        auto model = std::make_unique<Seat>();
        model->setId(seat);
        model->setInitialCash(15000);
        Seat& out = *model;
        PawnController::getPlayer(seat)->setModel(std::move(model));
        return out;
    }
    void TearDown() override {
        PawnController::drawnDice() = false;
        TableFixture::TearDown();
    }
};

TEST_F(BankruptRoller, AThirdDoubleAfterBankruptcyPassesTheTurnInsteadOfJailingTheHiddenPawn) {
    seat(2);
    auto& broke = put<GoesBankrupt>(0);
    auto& next = put<ScriptedPlayer>(1);
    broke.bankruptOn = 2;
    broke.rolls = {{1, 1}, {2, 2}, {3, 3}};
    next.rolls = {{1, 2}};
    pc->prepareGame();
    pc->startGame();
    hb.runFor(30);
    EXPECT_TRUE(broke.getIsBankrupt());
    EXPECT_EQ(broke.rollsMade.size(), 3u);  // the extra roll after the second double was thrown
    EXPECT_FALSE(broke.getIsInJail());
    EXPECT_EQ(PawnController::getPlayer(0)->getCurrentPosition(), 6);  // not moved by the third roll
    EXPECT_EQ(next.landed, (std::vector<int>{3}));                      // the game went on
}

TEST_F(BankruptRoller, ADrawnRollOfABankruptSeatLeavesTheNextSeatsDrawnRollIntact) {
    seat(2);
    PawnController::drawnDice() = true;
    auto& dice = e.createObject("UIDices").addComponent<tycoon::UIDicesScript>();
    dice.rotations.assign(7, glm::vec3(0.0f));
    for (size_t i = 0; i < dice.dices.size(); ++i) dice.dices[i] = &e.createObject("UIDice" + std::to_string(i)).transform();
    pc->uiDices = &dice;
    auto& broke = put<DrawsDice>(0);
    auto& next = put<DrawsDice>(1);
    broke.setBankrupt();
    hb.runFrames(1);
    pc->prepareGame();
    pc->startGame();  // seat 0's drawn roll passes the turn at once to seat 1, whose roll starts inside it
    hb.runFor(5);
    EXPECT_FALSE(next.landed.empty());
    EXPECT_EQ(PawnController::getCurrentPlayerIndex(), 1);
}

}  // namespace
