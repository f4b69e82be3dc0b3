/*
 * Follows a robot seat through the actions of its turn: landing on a free square, sitting in jail,
 * drawing a chance card, bidding and going bankrupt. A typical test puts the seat on a square,
 * sets its cash and calls one action. What counts afterwards is often whether the pawn controller
 * has turnCompleted pending, because that call ends the turn: scheduled too early it would cut
 * into an auction or a move, and without it the game would stand still.
 */
#include "RobotFixture.h"

#include "engine/core/Random.h"
#include "game/board/ChanceController.h"
#include "game/ui/BankruptMenuScript.h"
#include "game/ui/WinLooseMenuScript.h"

using testing_support::RobotFixture;
using tycoon::PawnController;

using RobotTurn = RobotFixture;

TEST_F(RobotTurn, CashEqualToThePriceSendsTheSquareToAuctionOneMoreBuysIt) {
    seat();
    const int price = land(6).price;  // 1600
    // With 1600 the purchase would leave nothing, so the square is auctioned; 1601 buys it and
    // leaves 1.
    for (int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        land(6).clear();
        menu->popups.auctionMenu->setActive(false);
        // Drops a turn end left pending by an earlier round, which would spoil the isInvoking()
        // checks.
        pc->cancelInvoke();
        onTurn(1, 6);
        robot(1).setInitialCash(price + extra);
        robot(1).doLandAction(6);
        if (extra == 0) {
            EXPECT_EQ(land(6).ownerId, -1);
            EXPECT_TRUE(shown(menu->popups.auctionMenu));
            EXPECT_EQ(auction().currentLandId, 6);
            EXPECT_FALSE(pc->isInvoking("turnCompleted"));  // the auction completes the turn
        } else {
            EXPECT_EQ(land(6).ownerId, 1);
            EXPECT_EQ(robot(1).getCash(), 1);
            EXPECT_FALSE(shown(menu->popups.auctionMenu));
            EXPECT_TRUE(pc->isInvoking("turnCompleted"));
        }
    }
}

TEST_F(RobotTurn, JailByCardEvenWhenRichRollsWith1000PaysWith1001) {
    seat();
    struct Case {
        bool card;
        int cash;
        bool stillInJail;
        int cashAfter;
    };
    // The card goes first, so 50000 stays untouched. At 1000 the robot rolls instead of paying; at
    // 1001 it pays 500 and keeps 501.
    for (const Case c : {Case{true, 50000, false, 50000}, Case{false, 1000, true, 1000}, Case{false, 1001, false, 501}}) {
        SCOPED_TRACE(c.cash);
        onTurn(1, 10);
        robot(1).setInitialCash(c.cash);
        robot(1).setInJail(true);
        if (c.card) robot(1).addJailCard();
        robot(1).doJailAction();  // no dice on this table: a roll goes nowhere
        EXPECT_EQ(robot(1).getIsInJail(), c.stillInJail);
        EXPECT_EQ(robot(1).getCash(), c.cashAfter);
        EXPECT_FALSE(robot(1).hasJailCard());
    }
}

TEST_F(RobotTurn, AMoveCardSchedulesNoTurnEndAMoneyCardDoes) {
    seat();
    land(7).type = tycoon::LandType::Chance;
    auto* deck = tycoon::ChanceController::instance();
    tycoon::ChanceController::Card move;
    move.textEnglish = "Move 3 steps forward";
    move.moveCard = true;
    move.moveSteps = 3;
    tycoon::ChanceController::Card gift;
    gift.textEnglish = "Get 0.25M as a gift";
    gift.ownMoney = 250;

    deck->chances = {move};
    // One card in the deck and the index at 0 fix which card is drawn.
    tycoon::ChanceController::currentChanceIndex() = 0;
    onTurn(1, 7);
    robot(1).doLandAction(7);
    EXPECT_FALSE(pc->isInvoking("turnCompleted"));
    hb.runUntil([] { return !PawnController::getPlayer(1)->isMoving; }, 5);
    EXPECT_EQ(PawnController::getPlayer(1)->getCurrentPosition(), 10);  // the flight ends on the jail square
    EXPECT_TRUE(pc->isInvoking("turnCompleted"));                       // whose land action ends the turn

    // The move left a turn end pending; unless it is cancelled, the last check would pass without
    // the gift card scheduling anything.
    pc->cancelInvoke();
    deck->chances = {gift};
    tycoon::ChanceController::currentChanceIndex() = 0;
    onTurn(1, 7);
    const int cash = robot(1).getCash();
    robot(1).doLandAction(7);
    EXPECT_EQ(robot(1).getCash(), cash + 250);
    EXPECT_TRUE(pc->isInvoking("turnCompleted"));
}

TEST_F(RobotTurn, BidsAreHeldAtTheLimitSoALimitAtOrBelowTheBestBidLeaves) {
    seat();
    onTurn(1, 6);
    robot(1).setInitialCash(3000);
    tycoon::BusinessConsultant& c = consultant(1);
    engine::Random peek = e.random();
    // The limit is random, so it is drawn once to learn it and the generator is then put back.
    // Each round restores the same state, and cash and square stay as they are, so doAuctionBid()
    // arrives at the same limit.
    const int limit = c.getAuctionMaxBid();
    e.random() = peek;
    // Keeps limit - 50 positive in the third case.
    ASSERT_GT(limit, 100);
    struct Case {
        const char* what;
        int best;
        // -1 marks a seat that has left. With a limit of 1000 and a best bid of 950, the bid is
        // held at 1000 and stands; with a best bid of 1000 it is not higher, so the robot leaves.
        int expected;  // the robot's entry once its bid is registered
    };
    for (const Case k : {Case{"best bid at the limit", limit, -1}, Case{"best bid above the limit", limit + 500, -1},
                         Case{"limit within 100 of the best bid", limit - 50, limit}}) {
        SCOPED_TRACE(k.what);
        menu->popups.auctionMenu->setActive(false);
        // Hiding and showing the menu again gives each round a fresh auction, so a -1 from the
        // previous one does not carry over.
        menu->popups.auctionMenu->setActive(true);
        auction().setupMaxBidder(2, k.best);
        e.random() = peek;
        robot(1).doAuctionBid(k.best);
        hb.runFor(0.9);
        EXPECT_EQ(auction().getMaxBids()[1], k.expected);
        const auto bids = linesOf("auction_bid");
        ASSERT_FALSE(bids.empty());
        EXPECT_EQ(bids.back().seat, 1);
        EXPECT_EQ(bids.back().num("bid"), limit);  // exactly its limit
        lines.clear();
    }
}

TEST_F(RobotTurn, LastRobotBankruptOpensTheWinScreenAnyOtherTheNoticeThatPauses) {
    // One human and two robots: after the first bankruptcy an opponent remains, after the second
    // the human is alone and has won.
    seat(3);
    robot(1).setInitialCash(-10);
    robot(1).declareBankrupt();
    EXPECT_TRUE(shown(menu->popups.bankruptMenu));
    EXPECT_EQ(tycoon::BankruptMenuScript::playerId(), 1);
    EXPECT_TRUE(tycoon::TimerUtil::paused());
    EXPECT_FALSE(shown(menu->popups.winLooseMenu));
    press("BankruptMenu_OKButton");
    EXPECT_FALSE(shown(menu->popups.bankruptMenu));
    EXPECT_FALSE(tycoon::TimerUtil::paused());

    robot(2).declareBankrupt();
    EXPECT_TRUE(shown(menu->popups.winLooseMenu));
    EXPECT_TRUE(tycoon::WinLooseMenuScript::getIsWin());
    EXPECT_FALSE(shown(menu->popups.bankruptMenu));
}

TEST_F(RobotTurn, WithoutAHumanNoNoticeIsShownAndTheGameStopsWithOneSeatLeft) {
    seatRobotsOnly(3);
    robot(1).declareBankrupt();
    EXPECT_FALSE(shown(menu->popups.bankruptMenu));
    EXPECT_FALSE(tycoon::TimerUtil::paused());
    EXPECT_FALSE(tycoon::isRobotGameOver());
    hb.runFor(1);
    robot(2).declareBankrupt();
    EXPECT_TRUE(tycoon::isRobotGameOver());
    EXPECT_TRUE(shown(menu->popups.winLooseMenu));
    hb.runFor(3);
    auto& end = *menu->popups.winLooseMenu->getComponent<tycoon::WinLooseMenuScript>();
    EXPECT_EQ(end.getOrdering(), (std::vector<int>{0, 2, 1}));  // the later bankruptcy ranks higher

    // Old lines are dropped, so a turn or roll found below could only come after the game was
    // over.
    lines.clear();
    pc->setCurrentPlayerId(2);
    // Even an explicit turn end must not start another turn once a single seat is left.
    robot(2).finishTurn(0);  // the last turn end of the game
    hb.runFor(5);
    EXPECT_TRUE(linesOf("turn").empty());
    EXPECT_TRUE(linesOf("roll").empty());
}
