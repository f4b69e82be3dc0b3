// The human's seat answers through its screens: the turn's buttons at the start and the end of a
// turn (a continued game, doubles, debt), the screen each kind of square opens, and bankruptcy
// through its confirmation.
#include "../ui/HumanTurnFixture.h"

#include "engine/store/PrefsStore.h"
#include "game/players/HumanPlayer.h"
#include "game/progress/GameStateSaver.h"

using testing_support::HumanTurnFixture;

namespace {

struct HumanTurn : HumanTurnFixture {};

TEST_F(HumanTurn, TheTurnStartsWithTheRollButtonOrOnlyTheEndTurnButtonOfALeftTurn) {
    ASSERT_NE(dynamic_cast<tycoon::HumanPlayer*>(&player(0)), nullptr);
    const struct {
        int stored;  // "player_turn_is_done"; -1 for none
        bool online;
        const char* buttons;
    } cases[] = {{-1, false, "roll"}, {0, false, "roll"}, {1, false, "end"}, {2, false, "roll"}, {1, true, "roll"}};
    // Only a solo game with exactly 1 stored resumes at the end of the turn. A missing key, 0 and
    // the unexpected 2 all start with the roll, and an online game ignores the stored value.
    for (const auto& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + (c.online ? " online" : " solo"));
        if (c.stored < 0) e.prefs().deleteKey("player_turn_is_done");
        else e.prefs().setInt("player_turn_is_done", c.stored);
        tycoon::GameManager::instance().isOnline = c.online;
        // Both buttons are hidden first, so the one found afterwards was shown by this start of
        // the turn and not left over from the previous case.
        menu->rollButton->setActive(false);
        menu->endTurnButton->setActive(false);
        pc->doNextRoll();
        EXPECT_EQ(turnButtons(), c.buttons);
        EXPECT_TRUE(menu->positionPanels.mainButtonsPanel == nullptr || menu->positionPanels.mainButtonsPanel->activeSelf());
    }
}

TEST_F(HumanTurn, TheEndOfATurnRollsAgainAfterADoubleElseOffersTheEndOrBankruptcy) {
    const struct {
        int doubles;
        int isDouble;
        int cash;
        const char* buttons;
        int turnDone;  // "player_turn_is_done" afterwards
    } cases[] = {
        {1, 1, 1000, "roll", 0},   // the first double rolls again, no press needed
        {2, 1, 1000, "roll", 0},   // and the second
        {3, 1, 1000, "end", 1},    // never a fourth roll
        {0, 0, 1000, "end", 1},
        {0, 0, 0, "end", 1},       // cash exactly 0 is not a debt
        {0, 0, -1, "bankrupt", 0}, // a debt hides the end of the turn
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("doubles " + std::to_string(c.doubles) + " cash " + std::to_string(c.cash));
        // Stored as not done before each case, so a 1 found afterwards was written by finishTurn.
        // With a debt it stays 0, because the turn cannot be ended yet.
        e.prefs().setInt("player_turn_is_done", 0);
        for (engine::GameObject* b : {menu->rollButton, menu->endTurnButton, menu->bankruptButton}) b->setActive(false);
        player(0).setInitialCash(c.cash);
        tycoon::Registry::setInt("isDouble", c.isDouble);
        // The count of doubles outweighs the flag: with three doubles the turn ends although
        // "isDouble" is still 1.
        player(0).finishTurn(c.doubles);
        EXPECT_EQ(turnButtons(), c.buttons);
        EXPECT_EQ(e.prefs().getInt("player_turn_is_done", 0), c.turnDone);
        // The debt case leaves a repeating check running, which would otherwise go on after the
        // case and could change the buttons.
        pc->cancelInvoke("removeBankruptButton");
    }
}

TEST_F(HumanTurn, ADebtKeepsTheBankruptButtonUntilTheMoneyIsRaised) {
    player(0).setInitialCash(-300);
    player(0).finishTurn(0);
    hb.runFor(2.0);
    EXPECT_EQ(turnButtons(), "bankrupt");
    player(0).addCash(299);
    hb.runFor(1.0);
    EXPECT_EQ(turnButtons(), "bankrupt") << "cash -1 is still a debt";
    // The cash goes from -300 through -1 to exactly 0, which no longer counts as a debt. The next
    // check then offers the end of the turn and stops repeating.
    player(0).addCash(1);
    hb.runFor(1.0);
    EXPECT_EQ(turnButtons(), "end");
    EXPECT_FALSE(pc->isInvoking("removeBankruptButton"));
}

TEST_F(HumanTurn, TheDebtCheckStopsWhenTheHumanGoesBankruptOrTheTurnLeavesTheSeat) {
    // The bankrupt case comes last because it ends the seat's game. The other one only moves the
    // turn on, and the next line takes that back.
    for (const bool bankrupt : {false, true}) {
        SCOPED_TRACE(bankrupt ? "bankrupt" : "turn passed on");
        pc->setCurrentPlayerId(0);
        player(0).setInitialCash(-500);
        player(0).finishTurn(0);
        hb.runFor(1.0);
        // Makes sure the check is running at all, since otherwise finding it stopped below would
        // prove nothing.
        ASSERT_TRUE(pc->isInvoking("removeBankruptButton"));
        if (bankrupt) player(0).declareBankrupt();
        else pc->setNextPlayer();  // as when an online turn is ended elsewhere
        EXPECT_FALSE(pc->isInvoking("removeBankruptButton")) << "stopped at once";
        EXPECT_EQ(turnButtons(), "");
        // Gives a check that was still scheduled time to run and bring a button back.
        hb.runFor(2.0);
        EXPECT_EQ(turnButtons(), "") << "no check left to show a button again";
    }
}

TEST_F(HumanTurn, AnEndTurnIsIgnoredOnAnotherSeatsTurn) {
    pc->setCurrentPlayerId(2);
    // Remembers where the new lines begin, because the setup may already have recorded turns of
    // its own.
    const size_t before = lines.size();
    EXPECT_FALSE(pc->endTurnPressed());
    menu->endTurnButton->setActive(true);  // a stale button, pressed late
    press("EndTurnButton");
    EXPECT_EQ(tycoon::PawnController::getCurrentPlayerIndex(), 2);
    for (size_t i = before; i < lines.size(); ++i) EXPECT_NE(lines[i].type, "turn") << "the turn did not pass";

    pc->setCurrentPlayerId(0);
    // The return value tells whether the press was accepted. Here the seat has the turn, so it
    // passes from seat 0 to seat 1.
    EXPECT_TRUE(pc->endTurnPressed());
    EXPECT_EQ(tycoon::PawnController::getCurrentPlayerIndex(), 1);
}

TEST_F(HumanTurn, EachKindOfSquareOpensItsScreenOrCompletesTheTurn) {
    give(1, 3);
    give(0, 6);
    const struct {
        int landId;
        const char* popup;     // the popup that opens; "" when the turn completes at once
        int cashChange;
    } cases[] = {
        {1, "buy", 0},  {5, "buy", 0},     {12, "buy", 0},
        {3, "", -80},   // another seat's square: the rent, then the turn completes
        {6, "", 0},     // the human's own
        {2, "info", 0}, {20, "info", 0}, // tax and parking: applied on OK
        {0, "", 0},     {10, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("square " + std::to_string(c.landId));
        // The popups and the button are closed before each square, so that what is open afterwards
        // belongs to this landing.
        for (engine::GameObject* p : {popups().buyMenu, popups().infoMenu}) p->setActive(false);
        menu->endTurnButton->setActive(false);
        const int cash = player(0).getCash();
        landOn(c.landId);
        EXPECT_EQ(popups().buyMenu->activeSelf(), std::string(c.popup) == "buy");
        EXPECT_EQ(popups().infoMenu->activeSelf(), std::string(c.popup) == "info");
        // For the squares that open a popup this is 0, since buying and paying wait for the
        // player's answer. Square 3 charges its rent of 80 during the landing itself.
        EXPECT_EQ(player(0).getCash() - cash, c.cashChange);
        // A landing gives either a popup or a completed turn, not both: while a popup is open the
        // end of the turn is withheld.
        EXPECT_EQ(menu->endTurnButton->activeSelf(), std::string(c.popup).empty()) << "the turn completed";
    }
}

TEST_F(HumanTurn, GoToJailFliesThePawnToJail) {
    landOn(30);
    EXPECT_TRUE(player(0).getIsInJail());
    // The seat counts as jailed from the landing on, but the pawn needs time to fly. Its position
    // is read only after the flight has finished, and the wait gives up after 10 seconds.
    ASSERT_TRUE(hb.runUntil([&] { return menu->endTurnButton->activeSelf(); }, 10.0)) << "the flight completes the turn";
    EXPECT_EQ(tycoon::PawnController::getPlayer(0)->getCurrentPosition(), 10);
}

TEST_F(HumanTurn, BankruptcyIsConfirmedFirstAndThenEndsTheHumansGame) {
    player(0).setInitialCash(-500);
    give(0, 1);
    player(0).finishTurn(0);
    // Time passes with the debt unpaid, so the bankrupt button is pressed while the repeating
    // check is active.
    hb.runFor(1.0);
    press("BankruptButton");
    ASSERT_TRUE(shown(popups().playerBankruptPromtMenu));

    // Cancelling changes nothing in the game: the seat keeps its square and its debt, and the
    // button stays so that the question can be asked again.
    press("PlayerBankruptPromtMenu_CancelButton");
    EXPECT_FALSE(shown(popups().playerBankruptPromtMenu));
    EXPECT_FALSE(player(0).getIsBankrupt());
    EXPECT_EQ(land(1).ownerId, 0);
    EXPECT_EQ(turnButtons(), "bankrupt");

    press("BankruptButton");
    press("PlayerBankruptPromtMenu_YesButton");
    EXPECT_FALSE(shown(popups().playerBankruptPromtMenu));
    EXPECT_TRUE(player(0).getIsBankrupt());
    EXPECT_EQ(land(1).ownerId, -1) << "the squares go back to the bank";
    EXPECT_TRUE(shown(popups().winLooseMenu)) << "the losing end screen";
    // Runs the clock past the end of the game, to show that no leftover debt check brings a button
    // back.
    hb.runFor(1.0);
    EXPECT_EQ(turnButtons(), "");
}

}  // namespace
