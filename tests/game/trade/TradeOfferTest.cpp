/*
 * Checks trade offers from their text form to their effect on the table. An offer holds two
 * parties, each with cash and a set of squares; its keys identify it, and applying it moves both
 * sides at once or refuses the whole. The watcher remembers declined offers. Offers store only ids
 * and amounts, so ownership is checked against the table when they are applied.
 */
#include "../robot/RobotFixture.h"

#include "game/trade/TradeOffer.h"

using testing_support::RobotFixture;
using tycoon::TradeOffer;

using TradeOffers = RobotFixture;

TEST(TradeOfferText, CardListsReadAndWrite) {
    struct Case {
        const char* text;
        std::vector<int> cards;
    };
    // A dash separates and is never a minus sign, so -4-- gives 4. Empty pieces, repeats and
    // pieces that are not whole numbers, such as x or 1a, are dropped, and the final dash is
    // optional when reading.
    for (const Case& c : {Case{"", {}}, Case{"-", {}}, Case{"3-x-", {3}}, Case{"5-12-", {5, 12}}, Case{"5-12", {5, 12}},
                         Case{"7-7-", {7}}, Case{"-4--", {4}}, Case{"1a-2-", {2}}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TradeOffer::parseCards(c.text).keys(), c.cards);
    }
    TradeOffer offer(0, 2, 100, 1200, "", "5-12-");
    EXPECT_EQ(offer.getCardsString(0), "");
    EXPECT_EQ(offer.getCardsString(2), "5-12-");
    EXPECT_EQ(offer.getCardsString(3), "5-12-");  // any other id reads B's side
}

TEST(TradeOfferText, SidesKeysAndCopies) {
    TradeOffer offer(0, 2);
    offer.getCards(2).add(5);
    offer.setCash(2, 1200);
    offer.setCash(3, 999);  // neither party: nothing changes
    // Cash for a stranger reads as 0, unlike the card list, which falls back to B's side.
    EXPECT_EQ(offer.getCash(3), 0);
    EXPECT_EQ(offer.getCash(0), 0);
    EXPECT_EQ(offer.getCash(2), 1200);
    // The short key is both party ids followed by the squares; A gives none, so 5 comes straight
    // after the ids. The big key adds A's cash and B's cash, 0 and 1200.
    EXPECT_EQ(offer.getUniqueKey(), "0-2-5-");
    EXPECT_EQ(offer.getBigUniqueKey(), "0-2-5-0-1200-");
    TradeOffer cheaper(offer);
    cheaper.setCash(2, 500);
    EXPECT_EQ(cheaper.getUniqueKey(), offer.getUniqueKey());
    EXPECT_NE(cheaper.getBigUniqueKey(), offer.getBigUniqueKey());
    cheaper.getCards(2).add(15);
    EXPECT_EQ(offer.getBCardIdsArray(), std::vector<int>{5});  // the copy has its own cards
}

TEST_F(TradeOffers, TotalValueCountsAMortgagedSquareAtHalf) {
    seat();
    land(3).price = 350;
    give(1, 3);
    player(1).mortgage(3);
    TradeOffer offer(1, 2);
    offer.setCash(1, 100);
    offer.getCards(1).add(3);
    // Half of 350 is 175, and the 100 in cash makes 275.
    EXPECT_EQ(offer.getTotalValue(1), 275);
}

TEST_F(TradeOffers, ApplyMovesCashBothWaysAndSquaresWithTheirHousesAndMortgages) {
    seat();
    for (int id : {1, 3}) give(1, id);
    player(1).changeHouseCount(1, 1);
    give(2, 5);
    player(2).mortgage(5);
    // Read after the house and the mortgage, which may change cash themselves, so that the
    // differences below come from the trade alone.
    const int c1 = player(1).getCash(), c2 = player(2).getCash();
    TradeOffer offer(1, 2, 300, 50, "1-", "5-");
    offer.apply();
    EXPECT_EQ(player(1).getCash(), c1 - 300 + 50);
    EXPECT_EQ(player(2).getCash(), c2 + 300 - 50);
    EXPECT_EQ(land(1).ownerId, 2);
    EXPECT_EQ(land(1).houseCount, 1);
    EXPECT_EQ(land(5).ownerId, 1);
    EXPECT_TRUE(land(5).isMortgaged);

    // Both sides giving nothing: four zero cash changes and nothing else.
    lines.clear();
    TradeOffer(1, 2).apply();
    // Still the 300 paid less the 50 received by the first trade.
    EXPECT_EQ(player(1).getCash(), c1 - 250);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].str("step"), "apply");
}

TEST_F(TradeOffers, AStaleOfferIsRefusedWholeCashIncluded) {
    seat();
    // A square of A's side now held by another seat, or one of B's side back with the bank: the
    // cash was agreed for every square, so nothing at all changes hands.
    struct Case {
        const char* aCards;
        const char* bCards;
        int stale, holder;
    };
    // In the first case seat 3 holds one of A's two squares. In the second A's side is sound, but
    // B's square 9 is back with the bank, shown as holder -1.
    for (const Case& c : {Case{"6-8-", "", 8, 3}, Case{"6-", "9-", 9, -1}}) {
        SCOPED_TRACE(std::string(c.aCards) + " / " + c.bCards);
        // Clears what the previous case left, so both start from the same owners.
        for (int id : {6, 8, 9}) land(id).clear();
        give(1, 6);
        give(1, 8);
        give(2, 9);
        TradeOffer offer(1, 2, 300, 2000, c.aCards, c.bCards);
        land(c.stale).clear();
        if (c.holder >= 0) give(c.holder, c.stale);
        const int c1 = player(1).getCash(), c2 = player(2).getCash();
        // Drops the lines logged while setting up, so the two counted below are one refusal from
        // each way of applying.
        lines.clear();
        EXPECT_FALSE(offer.apply());
        EXPECT_FALSE(offer.applyForRPC());
        EXPECT_EQ(land(6).ownerId, 1) << "the square still held stays too";
        EXPECT_EQ(land(c.stale).ownerId, c.holder);
        EXPECT_EQ(player(1).getCash(), c1);
        EXPECT_EQ(player(2).getCash(), c2);
        ASSERT_EQ(lines.size(), 2u) << "one line each, nothing bought or paid";
        EXPECT_EQ(lines[0].str("step"), "refused");
        EXPECT_EQ(lines[0].num("land"), c.stale);
        EXPECT_EQ(lines[0].num("holder"), c.holder);
    }
}

TEST_F(TradeOffers, TheWatcherKnowsAnOfferByItsPartiesAndSquaresNotItsCash) {
    TradeOffer offer(0, 2);
    offer.getCards(0).add(3);
    auto& watcher = tycoon::TradeWatcher::getInstance();
    // Asked before the decline is added, so that a match left over from earlier would show up
    // here.
    EXPECT_FALSE(watcher.isDeclined(offer));
    watcher.addDeclinedOffer(offer);
    TradeOffer dearer(offer);
    // The cash differs but the parties and squares do not, so this still counts as the declined
    // offer. Square 6 in place of 3 below makes a different one.
    dearer.setCash(2, 5000);
    EXPECT_TRUE(watcher.isDeclined(dearer));
    TradeOffer other(0, 2);
    other.getCards(0).add(6);
    EXPECT_FALSE(watcher.isDeclined(other));
}
