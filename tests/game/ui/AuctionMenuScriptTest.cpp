#include "HumanTurnFixture.h"

#include "engine/input/Input.h"
#include "engine/render/TextMesh.h"
#include "game/ui/TimerScript.h"

#include "game/ui/MoneyInputScript.h"

using testing_support::HumanTurnFixture;
using testing_support::RobotFixture;
using tycoon::SoundEffects;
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
    hb.runFor(8);  // nothing happens until the human answers (or the page's countdown ends)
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

namespace {

// The human on turn at the game's popups, with sounds: square 1 goes to auction from the buy
// offer, and the robots bid as their cash lets them.
struct HumanAuction : HumanTurnFixture {
    tycoon::AuctionMenuScript& open(const std::array<int, 4>& cash) {
        for (int s = 0; s < 4; ++s) player(s).setInitialCash(cash[static_cast<size_t>(s)]);
        landOn(1);
        press("BuyMenu_AuctionButton");
        return auction();
    }
    bool keypadShown() { return shown(auction().inputPanel) && auction().inputPanel->activeInHierarchy(); }
    // A key of the keyboard, through the keys of the keypad's buttons.
    void key(char k) {
        engine::Input::of(e).pressKey(k);
        hb.runFrames(3);
    }
    std::string typed() { return auction().moneyInput->getInputString(); }
    static std::string countdownText(engine::GameObject& page) {
        for (engine::Transform* c : page.transform().children())
            if (c->gameObject().getComponent<tycoon::TimerScript>()) return c->gameObject().getComponent<engine::TextMesh>()->text;
        return "(none)";
    }
};

}  // namespace

// The keypad takes the keyboard's digits, point, Backspace and Enter as presses of its buttons:
// a bid above the human's cash is refused with the fail sound and the keypad stays; a bid the
// robots cannot top wins, and the square and the cash move exactly.
TEST_F(HumanAuction, TheHumanBidsWithTheKeyboardAndWins) {
    tycoon::AuctionMenuScript& a = open({6000, 0, 0, 0});  // the robots' limits stay below 30
    ASSERT_TRUE(shown(a.page1));
    press("AuctionMenu_SubmitButton");
    ASSERT_TRUE(keypadShown()) << "the human's seat, on turn, is asked first";
    EXPECT_EQ(typed(), "0.10") << "preset to the best bid + 100";
    for (int i = 0; i < 3; ++i) key('\b');
    EXPECT_EQ(typed(), "0");
    key('\b');
    EXPECT_EQ(typed(), "0") << "the last character gives 0";
    key('7');
    EXPECT_EQ(typed(), "7");
    key('\n');  // 7000 is above the human's 6000
    EXPECT_TRUE(keypadShown());
    EXPECT_EQ(a.getMaxBids()[0], 0);
    const auto refused = [&] {
        hb.runFor(3.0);
        engine::Input::of(e).pressKey('\n');
        hb.runFrames(2);
        auto heard = engine::Audio::of(e).playingClips();
        hb.runFrames(1);
        return heard;
    }();
    EXPECT_TRUE(has(refused, &SoundEffects::buttonClickFail));
    EXPECT_TRUE(keypadShown());
    // Another popup over the auction covers its keys.
    engine::GameObject& rules = e.createObject("RulesMenu");
    popups().rulesMenu = &rules;
    key('\b');
    EXPECT_EQ(typed(), "7");
    rules.setActive(false);
    key('\b');
    for (char k : std::string("5.55")) key(k);
    EXPECT_EQ(typed(), "5.55");
    press("MoneyInput_DeleteButton");  // a touch on the keypad takes the same road
    press("MoneyInput_0Button");
    EXPECT_EQ(typed(), "5.50");
    key('\n');
    EXPECT_FALSE(keypadShown());
    EXPECT_EQ(a.getMaxBids()[0], 5500);

    ASSERT_TRUE(hb.runUntil([&] { return shown(a.finishButton); }, 30));
    EXPECT_EQ(a.getCurrentMaxBidderId(), 0);
    EXPECT_EQ(a.winnerName->text, player(0).playerName);
    const std::array<int, 4> before{player(0).getCash(), player(1).getCash(), player(2).getCash(), player(3).getCash()};
    press("AuctionMenu_FinishButton");
    EXPECT_FALSE(shown(menu->popups.auctionMenu));
    EXPECT_EQ(land(1).ownerId, 0);
    EXPECT_EQ(player(0).getCash(), before[0] - 5500);
    for (int s = 1; s < 4; ++s) EXPECT_EQ(player(s).getCash(), before[static_cast<size_t>(s)]) << "seat " << s;
    ASSERT_TRUE(hb.runUntil([&] { return menu->endTurnButton->activeSelf(); }, 5)) << "the auction completes the turn";
}

// Outbid, the human is asked again above the new best bid, passes on the keypad and the robot
// buys the square for its bid.
TEST_F(HumanAuction, TheHumanIsOutbidAndPasses) {
    tycoon::AuctionMenuScript& a = open({15000, 100000, 0, 0});
    press("AuctionMenu_SubmitButton");
    ASSERT_TRUE(keypadShown());
    press("AuctionMenu_BidButton");  // the preset 100
    ASSERT_TRUE(hb.runUntil([&] { return keypadShown(); }, 30)) << "asked again after the robot's bid";
    const int robotBid = a.getCurrentMaxBidValue();
    EXPECT_EQ(a.getCurrentMaxBidderId(), 1);
    EXPECT_GT(robotBid, 100);
    EXPECT_NEAR(a.moneyInput->getInputMoney(), robotBid + 100, 9);
    // The old bid is not above the best one: refused.
    a.moneyInput->setup(robotBid);
    press("AuctionMenu_BidButton");
    EXPECT_TRUE(keypadShown());
    press("AuctionMenu_DeclinePage2Button");
    EXPECT_EQ(a.getMaxBids()[0], -1);
    ASSERT_TRUE(hb.runUntil([&] { return shown(a.finishButton); }, 30));
    const int humanCash = player(0).getCash(), robotCash = player(1).getCash();
    press("AuctionMenu_FinishButton");
    EXPECT_EQ(land(1).ownerId, 1);
    EXPECT_EQ(player(1).getCash(), robotCash - robotBid);
    EXPECT_EQ(player(0).getCash(), humanCash);
}

// Declining on the first page: the human is never asked, and nobody who cannot bid buys.
TEST_F(HumanAuction, ADeclineOnTheFirstPageLeavesTheHumanOut) {
    tycoon::AuctionMenuScript& a = open({15000, 0, 0, 0});
    press("AuctionMenu_DeclineButton");
    EXPECT_EQ(a.getMaxBids()[0], -1);
    ASSERT_TRUE(hb.runUntil([&] { return shown(a.finishButton) || keypadShown(); }, 30));
    EXPECT_FALSE(keypadShown());
    const int price = a.getCurrentMaxBidValue();
    const int buyer = a.getCurrentMaxBidderId();
    press("AuctionMenu_FinishButton");
    if (price > 0) {
        EXPECT_EQ(land(1).ownerId, buyer);
    } else {
        EXPECT_EQ(land(1).ownerId, -1);
    }
    EXPECT_EQ(player(0).getCash(), 15000);
}

// Each countdown starts when its page shows, ticks red through its last five seconds, and at
// zero passes for the human once.
TEST_F(HumanAuction, BothCountdownsPassForTheHumanWhenTheyRunOut) {
    tycoon::AuctionMenuScript& a = open({15000, 100000, 0, 0});
    tycoon::TimerScript* page1Timer = nullptr;
    for (engine::Transform* c : a.page1->transform().children())
        if (auto* t = c->gameObject().getComponent<tycoon::TimerScript>()) page1Timer = t;
    ASSERT_NE(page1Timer, nullptr);
    EXPECT_GT(page1Timer->remainingTime(), 9.5f) << "started with the page";
    EXPECT_EQ(countdownText(*a.page1).substr(0, 3), "00:");
    hb.runFor(6.0);
    const glm::vec4 red{1, 0, 0, 1};
    EXPECT_EQ(page1Timer->gameObject().getComponent<engine::TextMesh>()->color, red);
    EXPECT_TRUE(shown(a.page1));
    ASSERT_TRUE(hb.runUntil([&] { return !shown(a.page1); }, 5.0)) << "the first page's countdown";
    EXPECT_EQ(a.getMaxBids()[0], -1);
    EXPECT_TRUE(shown(a.page2));
    ASSERT_TRUE(hb.runUntil([&] { return shown(a.finishButton); }, 60));
    press("AuctionMenu_FinishButton");
    ASSERT_TRUE(hb.runUntil([&] { return menu->endTurnButton->activeSelf(); }, 5));

    // The keypad's own countdown, from the next auction.
    land(1).clear();
    menu->endTurnButton->setActive(false);
    pc->setCurrentPlayerId(0);
    open({15000, 100000, 0, 0});
    press("AuctionMenu_SubmitButton");
    ASSERT_TRUE(keypadShown());
    EXPECT_NE(countdownText(*a.inputPanel), "(none)");
    hb.runFor(10.0);
    EXPECT_TRUE(keypadShown());
    ASSERT_TRUE(hb.runUntil([&] { return !keypadShown(); }, 6.0)) << "the keypad's countdown";
    EXPECT_EQ(a.getMaxBids()[0], -1);
    EXPECT_FALSE(a.isInvoking("cancelWaiting") && a.getActivePlayerId() == 0) << "no 12-s timeout on the human";
}

// An online device that is not the room's master shows only the close button, which buys
// nothing here.
TEST_F(Auction, ADeviceThatIsNotTheMasterOnlyCloses) {
    seat(3, true);
    tycoon::AuctionMenuScript::isMasterClient() = [] { return false; };
    robotCannotAfford(1);
    press("AuctionMenu_DeclineButton");
    ASSERT_TRUE(hb.runUntil([&] { return shown(auction().closeButton) || shown(auction().finishButton); }, 60));
    EXPECT_FALSE(shown(auction().finishButton));
    press("AuctionMenu_CloseButton");
    EXPECT_FALSE(popupOpen());
    EXPECT_EQ(land(6).ownerId, -1);
    tycoon::AuctionMenuScript::isMasterClient() = nullptr;
}
