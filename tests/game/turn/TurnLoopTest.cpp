/*
 * Plays turns with scripted dice through the real turn controller and checks movement, doubles,
 * jail, the passing of the turn and the turn timer. A test seats scripted players, sets their
 * rolls, starts the game and lets simulated time run; landing schedules the end of the turn, which
 * leads to the next roll. When a seat on turn has no rolls left the game stands still, so the
 * final state can be checked.
 */
#include "../players/TableFixture.h"
#include "ScriptedPlayer.h"

#include "engine/store/PrefsStore.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"

using testing_support::ScriptedPlayer;
using testing_support::TableFixture;
using tycoon::PawnController;

namespace {

struct TurnLoop : TableFixture {
    // Borrowed pointers: the pawn scripts own the models. An entry is valid only for a seat filled
    // by the latest scriptSeats call.
    std::array<ScriptedPlayer*, 4> seats{};

    void scriptSeats(int players = 4, bool online = false) {
        // The table must be seated first, since the scripted models then take the place of the
        // ones on its pawns.
        seat(players, online);
        for (int i = 0; i < players; ++i) {
            auto model = std::make_unique<ScriptedPlayer>();
            model->setId(i);
            model->playerName = "S" + std::to_string(i);
            model->setInitialCash(15000);
            // Taken before the move below empties the unique_ptr; the model itself stays at the
            // same address.
            seats[static_cast<size_t>(i)] = model.get();
            PawnController::getPlayer(i)->setModel(std::move(model));
        }
        pc->prepareGame();
    }
    ScriptedPlayer& s(int i) { return *seats[static_cast<size_t>(i)]; }
    int position(int i) { return PawnController::getPlayer(i)->getCurrentPosition(); }
    void play(double seconds = 30) { hb.runFor(seconds); }
};

}  // namespace

TEST_F(TurnLoop, ThreeDoublesInARowJailWithoutMovingByTheThirdDouble) {
    scriptSeats();
    s(0).rolls = {{1, 1}, {2, 2}, {3, 3}};
    pc->startGame();
    play();
    // The doubles move 2 and then 4 squares. The third would have led to 12, but the pawn goes to
    // square 10, the jail, with no landing recorded.
    EXPECT_EQ(s(0).landed, (std::vector<int>{2, 6}));
    EXPECT_EQ(position(0), 10);
    EXPECT_TRUE(s(0).getIsInJail());
    EXPECT_EQ(PawnController::getCurrentPlayerIndex(), 1);  // no extra roll after the third double
}

TEST_F(TurnLoop, TwoDoublesThenAPlainRollMoveThreeTimesThenPassTheTurn) {
    scriptSeats();
    s(0).rolls = {{1, 1}, {2, 2}, {3, 4}};
    pc->startGame();
    play();
    EXPECT_EQ(s(0).landed, (std::vector<int>{2, 6, 13}));
    EXPECT_FALSE(s(0).getIsInJail());
    EXPECT_EQ(PawnController::getCurrentPlayerIndex(), 1);
    EXPECT_EQ(pc->getDoublesCount(), 0);
}

TEST_F(TurnLoop, ADoubleInJailFreesMovesAndRollsAgain) {
    scriptSeats(2);
    PawnController::getPlayer(0)->setPosition(10);
    s(0).setInJail(true);
    s(0).rolls = {{3, 3}, {1, 2}};
    pc->startGame();
    play();
    // The double moves the pawn from 10 to 16, and the extra roll of 3 takes it to 19. That second
    // roll is an ordinary one, so only one jail action is counted.
    EXPECT_EQ(s(0).landed, (std::vector<int>{16, 19}));
    EXPECT_FALSE(s(0).getIsInJail());
    EXPECT_EQ(s(0).jailActions, 1);
}

TEST_F(TurnLoop, ThreeFailedJailRollsThenTheFourthTurnFreesWithoutAFee) {
    scriptSeats(2);
    PawnController::getPlayer(0)->setPosition(10);
    s(0).setInJail(true);
    // The first three rolls are not doubles and leave the pawn in jail. The fourth, 1 + 4, moves
    // it from 10 to 15 as an ordinary roll, so the jail actions stop at 3.
    s(0).rolls = {{1, 2}, {1, 3}, {2, 3}, {1, 4}};
    // One roll for each turn between those of seat 0. Scripted landings pay no rent, so the cash
    // comparison shows only what jail might take.
    s(1).rolls = {{1, 2}, {1, 2}, {1, 2}};
    const int cash = s(0).getCash();
    pc->startGame();
    play(60);
    EXPECT_EQ(s(0).jailActions, 3);
    EXPECT_EQ(s(0).landed, (std::vector<int>{15}));  // only the fourth roll moved it
    EXPECT_FALSE(s(0).getIsInJail());
    EXPECT_EQ(s(0).getCash(), cash);  // no fee was taken
}

TEST_F(TurnLoop, SetNextPlayerSkipsBankruptSeatsAndWraps) {
    scriptSeats(4);
    s(1).setBankrupt();
    s(2).setBankrupt();
    pc->setNextPlayer();
    EXPECT_EQ(PawnController::getCurrentPlayerIndex(), 3);
    pc->setNextPlayer();
    EXPECT_EQ(PawnController::getCurrentPlayerIndex(), 0);
    // Passing the turn also stores the new seat, which a continued game needs.
    EXPECT_EQ(e.prefs().getInt("CURRENT_PLAYER_ID", -1), 0);
    s(3).setBankrupt();
    // With one seat left the search must come back to that seat and end.
    pc->setNextPlayer();
    EXPECT_EQ(PawnController::getCurrentPlayerIndex(), 0);  // only seat 0 is left
}

TEST_F(TurnLoop, OnlyTheOnlineTimerRollsForAHesitatingHuman) {
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "solo");
        scriptSeats(2, online);
        auto& menu = e.createObject("GameMenu").addComponent<tycoon::GameMenuController>();
        menu.rollButton = &e.createObject("RollButton");
        hb.runFrames(1);
        // The recorded click is shared state and would otherwise carry over from the previous
        // pass.
        tycoon::InputManager::simulatedClickButton().clear();
        auto* timer = tycoon::TimeController::instance();
        timer->nextTurnStarted();
        // The online click falls between 9.5 and 10.5 seconds into the turn. The 25 seconds that
        // follow take the total to 35.5, past the end of the online turn.
        hb.runFor(9.5);
        EXPECT_EQ(tycoon::InputManager::simulatedClickButton(), "");
        hb.runFor(1.0);
        EXPECT_EQ(tycoon::InputManager::simulatedClickButton(), online ? "RollButton" : "");
        hb.runFor(25);
        EXPECT_EQ(timer->isTicking, !online);  // online the time runs out and the timer stops
        if (online) {
            EXPECT_EQ(timer->currentTurnRemainingTime, 0);
        }
        // The second pass creates its own menu and button, so these are removed first, with a
        // frame run before it begins.
        e.destroy(menu.gameObject());
        e.destroy(*menu.rollButton);
        hb.runFrames(1);
    }
}

TEST_F(TurnLoop, BuildingTwiceInOneTurnExtendsTheTimerOnce) {
    scriptSeats(2, true);
    for (int id : {6, 8, 9}) give(0, id);
    auto* timer = tycoon::TimeController::instance();
    timer->nextTurnStarted();
    s(0).changeHouseCount(6, 1);
    s(0).changeHouseCount(8, 1);
    // No frames run between the start of the turn and this check, so no time has ticked away and
    // the value shows the extension alone.
    EXPECT_FLOAT_EQ(timer->currentTurnRemainingTime, 60);
}
