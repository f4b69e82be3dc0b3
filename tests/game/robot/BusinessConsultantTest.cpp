/*
 * Exercises the consultant's money decisions one by one: raising cash, picking squares to court,
 * proposing and answering trades, limiting auction bids, building and buying back mortgages.
 * Ownership is arranged first and refreshData() called before buying, building or buying back,
 * since the property counter gathers its candidates there. A proposal to the human opens the trade
 * menu and waits, while one to a robot is answered at once and shows up in the recorded trade
 * lines.
 */
#include "RobotFixture.h"

#include <set>

#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "game/trade/TradeOffer.h"
#include "game/ui/TradeMenuScript.h"

using testing_support::kGroups;
using testing_support::RobotFixture;
using tycoon::PawnController;
using tycoon::TradeOffer;

using Consultant = RobotFixture;

// Positive cash and debt take different routes: with money in hand at most the first owned square
// is mortgaged, while a debt is worked off pass by pass until cash is no longer negative.
TEST_F(Consultant, TryToMortgageGoesPassByPassAndStopsOnceCashIsAbovePositive) {
    seat();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int cash;
        std::set<int> mortgaged;  // afterwards
        bool bankrupt;
    };
    // In the third case the transport's mortgage leaves part of the 1500 unpaid, square 1 covers
    // the rest, and square 3 is therefore spared.
    const std::vector<Case> cases = {
        {"positive cash: the first owned square is in a complete group, nothing happens",
         [&] { give(1, 1); give(1, 3); give(1, 6); }, 500, {}, false},
        {"positive cash: only the first square is looked at", [&] { give(1, 6); give(1, 11); }, 500, {6}, false},
        {"debt: the single transport in pass 1, then the group's squares one by one",
         [&] { give(1, 1); give(1, 3); give(1, 5); }, -1500, {1, 5}, false},
        {"debt paid by pass 1 exactly: cash 0 stops without bankruptcy", [&] { give(1, 6); }, -800, {6}, false},
        {"houses are sold before built squares are mortgaged",
         [&] { give(1, 1); give(1, 3); player(1).changeHouseCount(1, 2); }, -100, {}, false},
        {"everything mortgaged and still in debt: bankrupt, squares back to the bank",
         [&] { give(1, 1); give(1, 3); give(1, 5); give(1, 12); }, -100000, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int id = 0; id < 40; ++id) land(id).clear();
        c.arrange();
        // Set after arrange(), so that houses added there cannot shift the starting cash.
        robot(1).forceSetMoneyData(c.cash, c.cash);
        consultant(1).tryToMortgage();
        std::set<int> mortgaged;
        // Scans the whole board, not just the robot's squares: after a bankruptcy the empty set
        // shows that squares returned to the bank lose their mortgage as well.
        for (int id = 0; id < 40; ++id)
            if (land(id).isMortgaged) mortgaged.insert(id);
        EXPECT_EQ(mortgaged, c.mortgaged);
        EXPECT_EQ(robot(1).getIsBankrupt(), c.bankrupt);
        if (c.bankrupt) {
            EXPECT_TRUE(robot(1).getOwnedLands().empty());
        } else if (c.cash < 0) {
            EXPECT_GE(robot(1).getCash(), 0);
        }
    }
}

TEST_F(Consultant, HousesAreSoldInPass4) {
    seat();
    give(1, 1);
    give(1, 3);
    player(1).changeHouseCount(1, 2);
    // This house is the control: square 1 alone lifts the cash above zero, so the pass has to stop
    // before it gets here.
    player(1).changeHouseCount(3, 1);
    robot(1).forceSetMoneyData(-100, 0);
    consultant(1).tryToMortgage();
    EXPECT_EQ(land(1).houseCount, 0);  // 2 x 77 = 154 pays the debt
    EXPECT_EQ(land(3).houseCount, 1);
    EXPECT_EQ(robot(1).getCash(), 54);
    EXPECT_FALSE(land(1).isMortgaged);
}

// Groups 1 and 2 each lack two squares at first, which only hardness 2 accepts; group 0, where the
// robot holds nothing, is left out at each level.
TEST_F(Consultant, HardRobotsAlsoCourtGroupsOfWhichTheyHoldOneSquare) {
    seat();
    give(1, 6);   // group 1: 6, 8, 9
    give(2, 8);
    give(3, 9);
    give(2, 1);   // group 0: 1, 3, none of it the robot's
    give(3, 3);
    give(1, 11);  // group 2: 11, 13, 14, one left with the bank
    give(2, 13);
    for (int h : {0, 1, 2}) {
        SCOPED_TRACE(h);
        robot(1).hardness = h;
        tycoon::PropertyCounter& counter = consultant(1).propertyCounter();
        counter.refreshData();
        std::vector<int> candidates;
        for (const auto& [id, square] : counter.remainingLandsForKarvony) candidates.push_back(id);
        // 14 is still the bank's: never a candidate.
        EXPECT_EQ(candidates, h == 2 ? (std::vector<int>{8, 9, 13}) : std::vector<int>{});
    }
    // Now group 2 lacks 13 alone, which is enough at hardness 0; group 1 still lacks 8 and 9.
    give(1, 14);
    robot(1).hardness = 0;
    consultant(1).propertyCounter().refreshData();
    EXPECT_EQ(consultant(1).propertyCounter().remainingLandsForKarvony.size(), 1u);  // 13, one square missing
}

TEST_F(Consultant, TheRobotNeverAgreesToPayAllItsCash) {
    seat();
    give(2, 6);
    robot(1).setInitialCash(1000);
    for (int pays : {1000, 990}) {
        SCOPED_TRACE(pays);
        // Seat 2 proposes to seat 1, and setCash(1, ...) is what seat 1 pays. Both amounts are
        // below what the square is worth to it, so the cash left over decides: 0 is refused, 10 is
        // accepted.
        TradeOffer offer(2, 1);
        offer.setCash(1, pays);
        offer.getCards(2).add(6);  // worth 0.75 x 1600 = 1200 to the robot
        EXPECT_EQ(robot(1).reviewOffer(offer), pays == 1000 ? TradeOffer::Answer::NO : TradeOffer::Answer::YES);
    }
    TradeOffer nothing(2, 1);  // gives nothing, gets nothing: agreed while it has cash
    EXPECT_EQ(robot(1).reviewOffer(nothing), TradeOffer::Answer::YES);
}

TEST_F(Consultant, ADeclinedOfferIsMadeAgainOnlyOnOneDrawInTenAt13TimesTheEstimate) {
    seat();
    give(1, 1);  // group 0 needs square 3, held by the human
    give(0, 3);
    robot(1).setInitialCash(20000);
    const int estimate = consultant(1).behaviour().estimateOpponentsLand(3, 0);
    auto propose = [&] {
        // A fresh consultant per turn end: one proposal a turn.
        auto& c = consultant(1);
        c.doTurnFinishActions();  // resets the turn's count; no proposal below 13 owned squares
        c.propertyCounter().refreshData();
        menu->popups.tradeMenu->setActive(false);
        // With the old offer gone, a value after tryBuyKarvonies() proves that this very call
        // proposed.
        tycoon::TradeMenuScript::offer().reset();
        c.tryBuyKarvonies();
        return tycoon::TradeMenuScript::offer();
    };
    const auto first = propose();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->getCash(1), estimate);
    EXPECT_EQ(first->getCards(0).keys(), std::vector<int>{3});
    EXPECT_TRUE(shown(menu->popups.tradeMenu));
    press("TradeMenu_DeclineButton");
    EXPECT_FALSE(shown(menu->popups.tradeMenu));
    ASSERT_TRUE(tycoon::TradeWatcher::getInstance().isDeclined(*first));

    int again = 0;
    for (int turn = 0; turn < 200; ++turn) {
        // A copy of the generator tells the next draw without using it up. The match with
        // propose() holds only while nothing in there draws before the one-in-ten check.
        engine::Random peek = e.random();
        const bool six = peek.range(0, 10) == 6;
        const auto offer = propose();
        EXPECT_EQ(offer.has_value(), six);
        if (!offer) continue;
        ++again;
        EXPECT_EQ(offer->getCash(1), engine::roundToInt(static_cast<float>(estimate) * 1.3f));
        menu->popups.tradeMenu->setActive(false);
    }
    // 200 turns at one in ten give about 20 repeats; the wide bounds leave room for chance.
    EXPECT_GT(again, 5);
    EXPECT_LT(again, 45);

    // Not even a six brings it back when 1.3 times the estimate is not below the cash.
    robot(1).setInitialCash(estimate + 10);
    for (int turn = 0; turn < 50; ++turn) EXPECT_FALSE(propose().has_value());
}

TEST_F(Consultant, AProposalAnotherRobotAgreesToIsAnnouncedAndAppliedOnOK) {
    seat();
    give(1, 1);
    for (int id : {3, 11, 13, 14, 16}) give(2, id);  // five countries: it holds each of them loosely
    robot(1).setInitialCash(20000);
    robot(2).setInitialCash(500);  // and it is short of cash
    auto& c = consultant(1);
    // Called for its side effect: seat 2 gets the standard character, so its answer does not hang
    // on a drawn one.
    consultant(2);
    c.propertyCounter().refreshData();
    const int price = c.behaviour().estimateOpponentsLand(3, 2);  // 1300 x 3.5
    EXPECT_EQ(price, 4550);
    c.tryBuyKarvonies();
    auto trades = linesOf("trade");
    ASSERT_EQ(trades.size(), 1u);
    EXPECT_EQ(trades[0].str("step"), "answer");
    EXPECT_EQ(trades[0].str("answer"), "YES");
    EXPECT_EQ(trades[0].num("by"), 1);
    EXPECT_EQ(trades[0].num("to"), 2);
    EXPECT_EQ(trades[0].num("b_cash"), price);
    EXPECT_EQ(trades[0].str("a_cards"), "3-");
    // The human sees the announcement; the trade is applied when it is closed.
    EXPECT_TRUE(shown(menu->popups.tradeInfoMenu));
    EXPECT_TRUE(tycoon::TimerUtil::paused());
    // Agreement moves nothing yet: the square stays with seat 2 while the announcement holds the
    // timers.
    EXPECT_EQ(land(3).ownerId, 2);
    press("TradeInfoMenu_OKButton");
    EXPECT_FALSE(tycoon::TimerUtil::paused());
    EXPECT_EQ(land(3).ownerId, 1);
    EXPECT_EQ(robot(1).getCash(), 20000 - price);
    EXPECT_EQ(robot(2).getCash(), 500 + price);
    // linesOf() returns copies, so the list has to be fetched again to see the apply line.
    trades = linesOf("trade");
    ASSERT_EQ(trades.size(), 2u);
    EXPECT_EQ(trades[1].str("step"), "apply");
    EXPECT_EQ(trades[1].changes[1], -price);  // the line carries the trade's money
    EXPECT_EQ(trades[1].changes[2], price);
}

TEST_F(Consultant, WithoutAHumanAnAgreedTradeIsAppliedAtOnce) {
    // Same holdings and cash as in the test before, hence the same price of 4550; with nobody to
    // read an announcement, nothing is shown or paused.
    seatRobotsOnly();
    give(1, 1);
    for (int id : {3, 11, 13, 14, 16}) give(2, id);
    robot(1).setInitialCash(20000);
    robot(2).setInitialCash(500);
    auto& c = consultant(1);
    consultant(2);
    c.propertyCounter().refreshData();
    c.tryBuyKarvonies();
    EXPECT_FALSE(shown(menu->popups.tradeInfoMenu));
    EXPECT_FALSE(tycoon::TimerUtil::paused());
    EXPECT_EQ(land(3).ownerId, 1);
    EXPECT_EQ(robot(1).getCash(), 20000 - 4550);
}

TEST_F(Consultant, AuctionLimitByCash) {
    seat();
    onTurn(1, 6);
    auto& c = consultant(1);
    const int a = c.behaviour().estimateOwnLand(6);
    struct Case {
        int cash;
        int low, high;  // the limit lies in [low, high)
    };
    const int t = engine::roundToInt(static_cast<float>(a) / 10.0f);
    // t and h are a tenth and a half of the estimate a. Were a 1600, they would be 160 and 800:
    // cash 1761 then has to give a limit in [1600, 1760), and cash 801 one in [530, 800), since
    // 1600 / 3 = 533 is cut down to tens.
    const int h = engine::roundToInt(static_cast<float>(a) * 0.5f);
    for (const Case k : {Case{35, 10, 21}, Case{40, 10, 21}, Case{41, 30, 41}, Case{a + t + 1, a, a + t},
                         Case{h + 1, engine::roundToInt(static_cast<float>(a) / 3.0f) / 10 * 10, h}}) {
        SCOPED_TRACE(k.cash);
        robot(1).setInitialCash(k.cash);
        std::set<int> seen;
        // The limit is drawn at random, so one call proves little; with 35 in cash, 100 draws
        // should meet both 10 and 20.
        for (int i = 0; i < 100; ++i) {
            const int limit = c.getAuctionMaxBid();
            EXPECT_GE(limit, k.low);
            EXPECT_LT(limit, k.high);
            EXPECT_EQ(limit % 10, 0);
            seen.insert(limit);
        }
        if (k.cash == 35) {
            EXPECT_EQ(seen, (std::set<int>{10, 20}));
        }
    }
    robot(1).declareBankrupt();
    EXPECT_EQ(c.getAuctionMaxBid(), 0);
}

TEST_F(Consultant, BuildingTakesOneOrTwoHousesPerSquareFromTheHighestIdDown) {
    seat();
    for (int id : kGroups[1]) give(1, id);
    robot(1).setInitialCash(100000);
    auto& c = consultant(1);
    c.propertyCounter().refreshData();
    c.buyMoreHouses();
    for (int id : kGroups[1]) {
        EXPECT_GE(land(id).houseCount, 1) << id;
        EXPECT_LE(land(id).houseCount, 2) << id;
    }
    // With one house's price in cash nothing is built: k x price must stay below the cash.
    for (int id : kGroups[1]) player(1).changeHouseCount(id, -land(id).houseCount);
    robot(1).setInitialCash(155);
    c.propertyCounter().refreshData();
    c.buyMoreHouses();
    for (int id : kGroups[1]) EXPECT_EQ(land(id).houseCount, 0);
    // A mortgaged square holds the whole group back.
    robot(1).setInitialCash(100000);
    player(1).mortgage(9);
    c.propertyCounter().refreshData();
    c.buyMoreHouses();
    for (int id : kGroups[1]) EXPECT_EQ(land(id).houseCount, 0);
}

TEST_F(Consultant, UnmortgagingStopsAtTheFirstSquareItCannotAffordOrBelowTheLoweredBar) {
    seat();
    for (int id : {5, 15, 6}) {
        give(1, id);
        player(1).mortgage(id);  // transports cost 1100 to buy back, square 6 880
    }
    struct Case {
        int cash;
        std::set<int> stillMortgaged;
    };
    // Wanted 3000 left: below it nothing happens; the transports are bought back while the
    // cash is at least 2000; square 6 needs the cash to stay at 2000 too.
    for (const Case& c : {Case{2999, {5, 15, 6}}, Case{3100, {6}}, Case{5000, {}}, Case{2200, {5, 15, 6}}}) {
        SCOPED_TRACE(c.cash);
        // The cases share one board, so squares bought back in the previous round are mortgaged
        // again. That pays cash, which is why the cash is set after it.
        for (int id : {5, 15, 6})
            if (!land(id).isMortgaged) player(1).mortgage(id);
        robot(1).forceSetMoneyData(c.cash, c.cash);
        consultant(1).propertyCounter().refreshData();
        // With 5000 the cash before the three purchases is 5000, 3900 and 2800, so all go through.
        // With 3100 it is 3100 and 2000 for the transports, then 900, which is too little for
        // square 6.
        consultant(1).tryToUnmortgage(3000);
        std::set<int> mortgaged;
        for (int id : {5, 15, 6})
            if (land(id).isMortgaged) mortgaged.insert(id);
        EXPECT_EQ(mortgaged, c.stillMortgaged);
    }
}
