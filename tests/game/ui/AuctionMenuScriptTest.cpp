#include "../robot/RobotFixture.h"

#include "game/ui/MoneyInputScript.h"

using testing_support::RobotFixture;
using tycoon::PawnController;

namespace {

struct Auction : RobotFixture {
    // Seat s on turn on square 6 with exactly its price in cash: the square goes to auction.
    void robotCannotAfford(int s) {
        onTurn(s, 6);
        robot(s).setInitialCash(land(6).price);
        robot(s).doLandAction(6);
        ASSERT_TRUE(shown(menu->popups.auctionMenu));
    }
    bool popupOpen() const { return shown(menu->popups.auctionMenu); }
};

}  // namespace

TEST_F(Auction, WithoutAHumanBiddingStartsAtOnceAndTheOutcomeFinishesItself) {
    seatRobotsOnly();
    robot(3).declareBankrupt();  // a bankrupt seat is never asked
    lines.clear();
    robotCannotAfford(1);
    EXPECT_FALSE(shown(auction().page1));
    EXPECT_TRUE(shown(auction().page2));
    ASSERT_TRUE(hb.runUntil([&] { return !popupOpen(); }, 120));
    const auto bids = linesOf("auction_bid");
    ASSERT_FALSE(bids.empty());
    EXPECT_EQ(bids.front().seat, 1);  // the seat on turn bids first
    for (const auto& b : bids) EXPECT_NE(b.seat, 3);
    const auto end = linesOf("auction_end");
    ASSERT_EQ(end.size(), 1u);
    ASSERT_TRUE(end[0].flag("sold"));
    const int winner = end[0].seat;
    EXPECT_EQ(land(6).ownerId, winner);
    EXPECT_EQ(end[0].num("price"), bids.back().num("best"));
    // The purchase line right after the end carries the winner's payment.
    const auto buys = linesOf("buy");
    ASSERT_FALSE(buys.empty());
    EXPECT_EQ(buys.back().changes[static_cast<size_t>(winner)], -end[0].num("price"));
    // And the turn is completed: the next seat is on turn.
    ASSERT_TRUE(hb.runUntil([] { return PawnController::getCurrentPlayerIndex() == 2; }, 5));
}

TEST_F(Auction, ASeatedHumanDecidesOnTheFirstPageAndFinishesTheAuction) {
    seat();
    robotCannotAfford(1);
    hb.runFor(60);  // nothing happens until the human answers
    EXPECT_TRUE(shown(auction().page1));
    EXPECT_TRUE(linesOf("auction_bid").empty());
    EXPECT_EQ(auction().getMaxBids(), (std::array<int, 4>{0, 0, 0, 0}));

    press("AuctionMenu_SubmitButton");
    EXPECT_FALSE(shown(auction().page1));
    ASSERT_TRUE(hb.runUntil([&] { return shown(auction().inputPanel); }, 30));  // the human's turn to bid
    // Preset to the best bid + 100, as far as the keypad can show it (tens).
    EXPECT_NEAR(auction().moneyInput->getInputMoney(), auction().getCurrentMaxBidValue() + 100, 9);
    // A bid above the human's cash is refused.
    player(0).setInitialCash(500);
    auction().moneyInput->setup(600);
    press("AuctionMenu_BidButton");
    EXPECT_TRUE(shown(auction().inputPanel));
    press("AuctionMenu_DeclinePage2Button");
    EXPECT_FALSE(shown(auction().inputPanel));

    ASSERT_TRUE(hb.runUntil([&] { return shown(auction().finishButton); }, 60));
    hb.runFor(30);  // the outcome waits for the finish button
    EXPECT_TRUE(popupOpen());
    EXPECT_TRUE(linesOf("auction_end").empty());
    const int winner = auction().getCurrentMaxBidderId();
    const int price = auction().getCurrentMaxBidValue();
    ASSERT_GE(winner, 1);
    const int cash = player(winner).getCash();
    press("AuctionMenu_FinishButton");
    EXPECT_FALSE(popupOpen());
    EXPECT_EQ(land(6).ownerId, winner);
    EXPECT_EQ(player(winner).getCash(), cash - price);
    EXPECT_TRUE(pc->isInvoking("turnCompleted"));
}

TEST_F(Auction, TheFirstPageCountdownPassesForTheHumanAndTellsTheOtherDevices) {
    seat(3, true);
    robotCannotAfford(1);
    sender.sent.clear();
    auction().page1TimerFinished();
    ASSERT_FALSE(sender.sent.empty());
    EXPECT_EQ(sender.sent[0].name, "auctionStarted");
    EXPECT_EQ(sender.sent[0].args, (std::vector<tycoon::MessageArg>{1, 6}));
    EXPECT_EQ(auction().getMaxBids()[0], -1);
}
