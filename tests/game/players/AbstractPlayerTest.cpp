/*
 * Exercises the rules for a seat's money, squares and jail time, together with what follows a
 * change: messages in online games, stored preferences in solo games, and the texts on the info
 * panel. A typical test seats the players, hands out squares without charging for them, empties
 * the record of sent messages, makes a change and compares cash, net worth, the square and the
 * record. Net worth is cash plus owned value, so many checks follow both numbers. Manager flags
 * and registry values are shared, so tests that loop over cases put the table back between them.
 */
#include "TableFixture.h"

#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/progress/GameStateSaver.h"

using testing_support::TableFixture;
using tycoon::GameStateSaver;
using tycoon::MessageArg;

using PlayerRules = TableFixture;

// Square 6 shows how the factors combine: 110 alone, 220 with its group complete and unbuilt, and
// 440 when the double-rent card is added. Transports start at 250 and double with each further one
// that is not mortgaged, so three with one mortgaged give 500, the rent of two. Companies differ:
// a mortgaged one still counts towards the pair, so a 7 costs 40 x 2 x 7 = 560, while a single
// company after a 4 costs 40 x 4 = 160.
TEST_F(PlayerRules, RentTable) {
    seat();
    struct Case {
        const char* what;
        // Runs on an empty board, and sets the last roll or the double-rent flag where the case
        // depends on it.
        std::function<void()> arrange;
        int landId;
        int expected;
    };
    const std::vector<Case> cases = {
        {"plain colour square", [&] { give(1, 6); }, 6, 110},
        {"complete unbuilt group doubles", [&] { for (int id : {6, 8, 9}) give(1, id); }, 6, 220},
        {"complete group with a mortgage: plain rent", [&] { for (int id : {6, 8, 9}) give(1, id); player(1).mortgage(9); }, 6, 110},
        {"two houses", [&] { for (int id : {6, 8, 9}) give(1, id); player(1).changeHouseCount(6, 2); }, 6, 900},
        {"hotel", [&] { for (int id : {6, 8, 9}) give(1, id); player(1).changeHouseCount(6, 5); }, 6, 5500},
        {"double-rent card on a complete group", [&] { for (int id : {6, 8, 9}) give(1, id); tycoon::ChanceController::instance()->doubleRent = true; }, 6, 440},
        {"one transport", [&] { give(1, 5); }, 5, 250},
        {"three transports, one mortgaged", [&] { for (int id : {5, 15, 25}) give(1, id); player(1).mortgage(25); }, 5, 500},
        {"four transports", [&] { for (int id : {5, 15, 25, 35}) give(1, id); }, 35, 2000},
        {"both companies after a 7, one mortgaged", [&] { give(1, 12); give(1, 29); player(1).mortgage(29); tycoon::Registry::setInt("lastRoll", 7); }, 12, 40 * 2 * 7},
        {"one company after a 4", [&] { give(1, 12); tycoon::Registry::setInt("lastRoll", 4); }, 12, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int id = 0; id < 40; ++id) land(id).clear();
        tycoon::ChanceController::instance()->doubleRent = false;
        // The squares were cleared directly, without a sale, so net worth (the second value) has
        // to be set back to the bare cash as well.
        for (int s = 0; s < 4; ++s) player(s).forceSetMoneyData(15000, 15000);
        c.arrange();
        // Read after the arrangement, because building houses and mortgaging have already moved
        // the owner's cash by then.
        const int owner = player(1).getCash(), payer = player(0).getCash();
        player(0).payRent(land(c.landId));
        EXPECT_EQ(player(1).getCash() - owner, c.expected);
        EXPECT_EQ(payer - player(0).getCash(), c.expected);
    }
}

TEST_F(PlayerRules, NoRentOnOwnOrMortgagedSquaresAndNoneToAJailedOwnerWithoutRentInJail) {
    seat(4, true);  // online, so the message is visible
    give(1, 5);
    give(0, 6);
    sender.sent.clear();
    const int cash = player(0).getCash();
    player(0).payRent(land(6));
    player(1).mortgage(5);
    // Mortgaging announces itself, so the record is emptied once more. The empty record checked
    // below therefore speaks for the visit to square 5.
    sender.sent.clear();
    player(0).payRent(land(5));
    EXPECT_EQ(player(0).getCash(), cash);
    EXPECT_TRUE(sender.sent.empty());

    player(1).unmortgage(5);
    player(1).setInJail(true);
    tycoon::GameManager::instance().rentInJail = false;
    sender.sent.clear();
    const int ownerCash = player(1).getCash();
    player(0).payRent(land(5));
    // The visit is announced even though no money moves: the jailed owner's rent is dropped after
    // the message goes out.
    ASSERT_EQ(sender.names(), (std::vector<std::string>{"payRent"}));
    EXPECT_EQ(sender.sent[0].args, (std::vector<MessageArg>{0, 5}));
    EXPECT_EQ(player(0).getCash(), cash);
    EXPECT_EQ(player(1).getCash(), ownerCash);
    tycoon::GameManager::instance().rentInJail = true;
    player(0).payRent(land(5));
    // With rent in jail allowed, the same visit costs the 250 of a single transport, although the
    // owner is still in jail.
    EXPECT_EQ(player(0).getCash(), cash - 250);
}

TEST_F(PlayerRules, HousesSellAtHalfPriceWithIntegerDivision) {
    seat();
    for (int id : {6, 8, 9}) give(0, id);
    const int cash0 = player(0).getCash(), worth0 = player(0).getNetWorth();
    player(0).changeHouseCount(6, 3);
    // Three houses at 155 each. Net worth stays the same, because the houses enter the owned value
    // at their full price.
    EXPECT_EQ(player(0).getCash(), cash0 - 465);
    EXPECT_EQ(player(0).getNetWorth(), worth0);
    // The sign follows the player's cash: a sale gives a positive amount and building a negative
    // one. The halving is done per house, 155 / 2 = 77, so three houses bring 231, not the 232 of
    // halving 465 at once.
    EXPECT_EQ(player(0).getChangeHouseCountPrice(6, -3), 231);
    EXPECT_EQ(player(0).getChangeHouseCountPrice(6, 2), -310);
    EXPECT_EQ(player(0).getChangeHouseCountPrice(6, 0), 0);
    player(0).changeHouseCount(6, -3);
    EXPECT_EQ(player(0).getCash(), cash0 - 465 + 231);  // 3 x 77
    // The sale takes 465 out of the owned value and brings 231 in cash, so net worth falls by 234.
    EXPECT_EQ(player(0).getNetWorth(), worth0 - 465 + 231);
    EXPECT_EQ(land(6).houseCount, 0);
}

TEST_F(PlayerRules, MortgageAndUnmortgageMoveTheMortgageValueAndRefuseBelowCost) {
    seat(4, true);
    give(0, 13);  // price 2300: mortgage value 1150, cost 1265
    const int worth = player(0).getNetWorth();
    player(0).mortgage(13);
    EXPECT_TRUE(land(13).isMortgaged);
    EXPECT_EQ(player(0).getNetWorth(), worth);  // cash up, owned value down by the same

    // One short of the 1265 needed. The second value lowers net worth by the same amount as cash,
    // which leaves the owned value alone.
    player(0).forceSetMoneyData(1264, 1264 + player(0).getNetWorth() - player(0).getCash());
    sender.sent.clear();
    const float timeBefore = tycoon::TimeController::instance()->currentTurnRemainingTime;
    tycoon::TimeController::instance()->isTimeAdjusted = false;
    player(0).unmortgage(13);
    EXPECT_TRUE(land(13).isMortgaged);
    EXPECT_EQ(player(0).getCash(), 1264);
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_EQ(tycoon::TimeController::instance()->currentTurnRemainingTime, timeBefore);  // no timer bonus either

    // Now the cash is exactly 1265, which is enough and leaves 0. The owned value regains 1150 for
    // the 1265 paid, so net worth drops by 115.
    player(0).addCash(1);
    const int worthBefore = player(0).getNetWorth();
    player(0).unmortgage(13);
    EXPECT_FALSE(land(13).isMortgaged);
    EXPECT_EQ(player(0).getCash(), 0);
    EXPECT_EQ(player(0).getNetWorth(), worthBefore - 115);  // the tenth is lost
    EXPECT_EQ(sender.names(), (std::vector<std::string>{"unmortgage"}));
}

// A change that makes no sense is refused and logged: nothing is sent, charged or saved.
TEST_F(PlayerRules, ChangesThatMakeNoSenseAreRefusedNeverCharged) {
    const struct {
        const char* what;
        int houses;      // on square 6 before
        bool mortgaged;  // square 6 before
        // A plain function pointer, so the lambdas below cannot capture anything and get their
        // player as an argument.
        void (*change)(tycoon::AbstractPlayer&);
    } cases[] = {
        {"a sale below no house", 0, false, [](tycoon::AbstractPlayer& p) { p.changeHouseCount(6, -1); }},
        {"a house on a hotel", 5, false, [](tycoon::AbstractPlayer& p) { p.changeHouseCount(6, 1); }},
        {"more than a hotel at once", 2, false, [](tycoon::AbstractPlayer& p) { p.changeHouseCount(6, 4); }},
        {"a second mortgage", 0, true, [](tycoon::AbstractPlayer& p) { p.mortgage(6); }},
        {"unmortgaging a square that is not mortgaged", 0, false, [](tycoon::AbstractPlayer& p) { p.unmortgage(6); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seat(4, true);
        // The whole group and plenty of cash are given so that neither an incomplete group nor a
        // lack of money can be the reason for the refusal.
        for (int id : testing_support::kGroups[1]) give(0, id);
        // Written straight to the square, so the starting state costs nothing, sends nothing and
        // passes through none of the rules under test.
        land(6).houseCount = c.houses;
        land(6).isMortgaged = c.mortgaged;
        player(0).addCash(100000);
        const int cash = player(0).getCash(), worth = player(0).getNetWorth();
        sender.sent.clear();
        std::vector<std::string> errors;
        // The sink holds a reference to the local list of errors, which ends with this pass of the
        // loop. It has to be removed before then, or a later log line would write to a dead
        // object.
        engine::log::setSink([&](engine::LogLevel level, std::string_view line) {
            if (level >= engine::LogLevel::Error) errors.emplace_back(line);
        });
        c.change(player(0));
        engine::log::setSink(nullptr);
        EXPECT_EQ(player(0).getCash(), cash);
        EXPECT_EQ(player(0).getNetWorth(), worth);
        EXPECT_EQ(land(6).houseCount, c.houses);
        EXPECT_EQ(land(6).isMortgaged, c.mortgaged);
        EXPECT_TRUE(sender.sent.empty());
        EXPECT_EQ(errors.size(), 1u);
    }
}

TEST_F(PlayerRules, BuyingFromAnotherPlayerPaysHimAndMovesTheListPrice) {
    seat(4, true);
    // Bought for 0, so seat 2 keeps its cash while its owned value rises by the list price of
    // 2600.
    player(2).buy(0, 16);  // price 2600
    sender.sent.clear();
    const int sellerCash = player(2).getCash(), sellerWorth = player(2).getNetWorth();
    const int buyerCash = player(0).getCash(), buyerWorth = player(0).getNetWorth();
    player(0).buy(700, 16);
    EXPECT_EQ(land(16).ownerId, 0);
    EXPECT_EQ(player(2).getCash(), sellerCash + 700);
    // The owned value moves by the list price and not by the price paid. The seller gains 700 and
    // gives up 2600, a change of -1900, and the buyer's net worth rises by the same 1900.
    EXPECT_EQ(player(2).getNetWorth(), sellerWorth + 700 - 2600);
    EXPECT_EQ(player(0).getCash(), buyerCash - 700);
    EXPECT_EQ(player(0).getNetWorth(), buyerWorth - 700 + 2600);
    // Seat 2 is a robot run on this device, so its side of the sale is announced too.
    ASSERT_EQ(sender.names(), (std::vector<std::string>{"buyLand", "sellLand"}));
    EXPECT_EQ(sender.sent[0].args, (std::vector<MessageArg>{0, 16, 700}));
    EXPECT_EQ(sender.sent[1].args, (std::vector<MessageArg>{2, 16, 700}));

    // Buying one's own square again moves nothing, after announcing it.
    player(0).buy(700, 16);
    EXPECT_EQ(player(0).getCash(), buyerCash - 700);
    // A replayed purchase moves the same money and sends nothing.
    sender.sent.clear();
    player(3).buyForRPC(100, 16);
    EXPECT_EQ(land(16).ownerId, 3);
    // Seat 0 is now the seller and receives the 100, which takes it from 700 below its starting
    // cash to 600 below.
    EXPECT_EQ(player(0).getCash(), buyerCash - 600);
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(PlayerRules, JailCardsTurnsAndFee) {
    seat(4, true);
    auto& p = player(0);
    p.addJailCard();
    p.addJailCard();
    // A seat holds two cards at most, which is why the third attempt to use one below finds none.
    p.addJailCard();  // the third is lost
    p.setInJail(true);
    p.useJailCard();
    p.setInJail(true);
    p.useJailCard();
    EXPECT_FALSE(p.getIsInJail());
    sender.sent.clear();
    p.setInJail(true);
    p.useJailCard();  // none left: nothing happens, nothing is sent beyond the jailing
    EXPECT_TRUE(p.getIsInJail());
    EXPECT_EQ(sender.names(), (std::vector<std::string>{"setInJail"}));

    // Three jail turns, then the fourth roll frees the seat without a fee.
    for (int turn = 1; turn <= 3; ++turn) {
        p.addJailTurn();
        EXPECT_TRUE(p.getIsInJail()) << turn;
        EXPECT_EQ(p.getJailTurnsCount(), turn);
    }
    const int cash = p.getCash();
    // Release also sets the count back to 0, so a later stay in jail is counted from its
    // beginning.
    p.addJailTurn();
    EXPECT_FALSE(p.getIsInJail());
    EXPECT_EQ(p.getJailTurnsCount(), 0);
    EXPECT_EQ(p.getCash(), cash);

    tycoon::Registry::setInt("isDouble", 1);
    p.setInJail(true);
    // Going to jail cancels a double that was just rolled, so it cannot earn the seat another
    // roll.
    EXPECT_EQ(tycoon::Registry::getInt("isDouble"), 0);
    sender.sent.clear();
    p.payJail();
    EXPECT_EQ(p.getCash(), cash - 500);
    EXPECT_FALSE(p.getIsInJail());
    // Paying is announced first, and the release that follows sends its own message, so one call
    // produces two.
    EXPECT_EQ(sender.names(), (std::vector<std::string>{"payJail", "setInJail"}));
}

TEST_F(PlayerRules, BankruptcyReturnsEverySquareToTheBankClearedAndHidesThePawn) {
    seat();
    for (int id : {6, 8, 9}) give(2, id);
    give(2, 5);
    player(2).changeHouseCount(6, 5);
    player(2).changeHouseCount(8, 2);
    player(2).mortgage(5);
    // Pushes the seat into debt, to show that bankruptcy does not need the cash to be raised
    // first.
    player(2).addCash(-20000);
    const int cash = player(2).getCash();
    player(2).declareBankrupt();
    EXPECT_TRUE(player(2).getIsBankrupt());
    for (int id : {5, 6, 8, 9}) {
        EXPECT_EQ(land(id).ownerId, -1) << id;
        EXPECT_EQ(land(id).houseCount, 0) << id;
        EXPECT_FALSE(land(id).isMortgaged) << id;
    }
    // The houses and squares are taken back without payment, so bankruptcy itself leaves the cash
    // as it was.
    EXPECT_EQ(player(2).getCash(), cash);  // the debt stays on the panel
    EXPECT_FALSE(tycoon::PawnController::getPlayer(2)->gameObject().activeSelf());
    tycoon::InfoPanelScript* panel = tycoon::PawnController::getPlayer(2)->infoPanel;
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->bankruptMarker->activeSelf());
    // Seven houses at 155 cost 1085 and the mortgage of square 5 brings 1000, which gives 15000 -
    // 1085 + 1000 - 20000 = -5085. The panel shows millions with two decimals, hence "-5.09M".
    EXPECT_EQ(cash, 15000 - 7 * 155 + 1000 - 20000);
    EXPECT_EQ(panel->cashValue->text, "-5.09M");
}

TEST_F(PlayerRules, SendsOfEachOperation) {
    seat(4, true);
    auto& p = player(0);
    for (int id : {6, 8, 9}) give(0, id);
    // Drops anything sent during the setup, since the lists below are compared position by
    // position.
    sender.sent.clear();
    p.changeHouseCount(6, 1);
    p.mortgage(8);
    p.unmortgage(8);
    p.sellLand(land(9), 300);
    p.setInJail(true);
    p.payJail();
    // Gaining a card sends nothing. In the expected list the release after payJail is therefore
    // followed directly by the next jailing.
    p.addJailCard();
    p.setInJail(true);
    p.useJailCard();
    using V = std::vector<MessageArg>;
    const std::vector<std::pair<std::string, V>> expected = {
        {"changeHouseCount", V{0, 6, 1}}, {"mortgage", V{0, 8}}, {"unmortgage", V{0, 8}}, {"sellLand", V{0, 9, 300}},
        {"setInJail", V{0, true}},        {"payJail", V{0}},     {"setInJail", V{0, false}}, {"setInJail", V{0, true}},
        {"jailCardUsed", V{0}},           {"setInJail", V{0, false}},
    };
    // The counts must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(sender.sent.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sender.sent[i].name, expected[i].first) << i;
        EXPECT_EQ(sender.sent[i].args, expected[i].second) << i;
    }
}

TEST_F(PlayerRules, OnlyTheDeviceThatDrivesASeatSendsItsChanges) {
    seat(4, true);
    player(1).isConnected = true;  // another device plays seat 1
    player(1).mortgage(5);
    EXPECT_TRUE(sender.sent.empty());
    player(2).mortgage(15);  // a robot run here
    player(0).mortgage(25);  // the local human, even if marked connected
    player(0).isConnected = true;
    player(0).mortgage(35);
    // One message from the robot in seat 2 and two from the local human. Being marked connected
    // silences seat 1 but not the local seat.
    EXPECT_EQ(sender.sent.size(), 3u);
    tycoon::GameManager::instance().isOnline = false;
    sender.sent.clear();
    player(2).mortgage(12);
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(PlayerRules, SoloGamesWriteEveryChangeThroughAndOnlineGamesWriteNothing) {
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "solo");
        // Starts each mode with empty preferences, so that values written by the solo pass cannot
        // be mistaken for writes of the online pass.
        e.prefs().deleteAll();
        seat(4, online);
        auto& p = player(3);
        p.buy(500, 16);
        p.addCash(-100);
        p.setInJail(true);
        p.setBankrupt();
        auto& prefs = e.prefs();
        const auto key = [](GameStateSaver::PlayerMemoryKeys k) { return GameStateSaver::key(k, 3); };
        using K = GameStateSaver::PlayerMemoryKeys;
        if (!online) {
            EXPECT_EQ(prefs.getInt(key(K::PLAYER_CASH), -1), p.getCash());
            // The stored value is the list price of square 16, not the 500 that was paid for it.
            EXPECT_EQ(prefs.getInt(key(K::PLAYER_OWNED_VALUE), -1), 2600);
            EXPECT_EQ(prefs.getInt(key(K::PLAYER_IS_IN_JAIL), -1), 1);
            EXPECT_EQ(prefs.getInt(key(K::PLAYER_IS_BANKRUPT), -1), 1);
            // The time of bankruptcy is checked for presence only, because its value depends on
            // the game clock.
            EXPECT_TRUE(prefs.hasKey(key(K::PLAYER_BANKRUPTED_AT)));
            EXPECT_EQ(prefs.getInt("LAND_OWNER_ID16", -5), 3);
        } else {
            for (int k = 0; k <= 5; ++k) EXPECT_FALSE(prefs.hasKey(GameStateSaver::key(static_cast<K>(k), 3))) << k;
            EXPECT_FALSE(prefs.hasKey("LAND_OWNER_ID16"));
        }
        // Seat 3 still owns square 16 here, so the board is emptied before the next mode is set
        // up.
        for (int id = 0; id < 40; ++id) land(id).clear();
    }
}

TEST_F(PlayerRules, LoadRestoresASeatAndFallsBackToTheStartingCash) {
    seat();
    auto& prefs = e.prefs();
    // The names are spelled out instead of built by the key helper, so a renamed key, which would
    // orphan existing saves, fails here.
    prefs.setInt("PLAYER_POSITION1", 12);
    prefs.setInt("PLAYER_CASH1", 4321);
    prefs.setInt("PLAYER_OWNED_VALUE1", 999);
    prefs.setInt("PLAYER_IS_IN_JAIL1", 1);
    prefs.setInt("PLAYER_IS_BANKRUPT1", 1);
    prefs.setFloat("PLAYER_BANKRUPTED_AT1", 81.5f);
    player(1).load();
    EXPECT_EQ(tycoon::PawnController::getPlayer(1)->getCurrentPosition(), 12);
    EXPECT_EQ(player(1).getCash(), 4321);
    EXPECT_EQ(player(1).getNetWorth(), 4321 + 999);
    EXPECT_TRUE(player(1).getIsInJail());
    EXPECT_TRUE(player(1).getIsBankrupt());
    EXPECT_FLOAT_EQ(player(1).getBankruptedAt(), 81.5f);

    // Seat 2 has no stored cash, so loading takes "initialCash" from the preferences. Once that
    // key is gone too, the manager's own starting cash applies.
    prefs.setInt("initialCash", 20000);
    player(2).load();
    EXPECT_EQ(player(2).getCash(), 20000);
    prefs.deleteKey("initialCash");
    player(2).load();
    EXPECT_EQ(player(2).getCash(), tycoon::GameManager::instance().initialCash);
}

TEST_F(PlayerRules, CountingQueries) {
    seat();
    for (int id : {6, 8, 12, 29, 5, 15, 1}) give(1, id);
    player(1).mortgage(15);
    auto& p = player(1);
    EXPECT_EQ(p.getOwnedCompaniesCount(), 2);
    // Transports 5 and 15 both count although 15 is mortgaged: ownership is counted here, unlike
    // in the rent.
    EXPECT_EQ(p.getOwnedTransportsCount(), 2);
    EXPECT_EQ(p.getOwnedCountriesCount(), 3);
    EXPECT_EQ(p.getOwnedLandsCount(1), 2);
    EXPECT_EQ(p.getRemainingCountForKarvony(1), 1);
    EXPECT_EQ(p.getRemainingCountForKarvony(0), 1);
    const auto remaining = p.getRemainingCountsForKarvony();
    // One entry per colour group, giving the squares still needed to complete it. Groups 0 and 1
    // each lack one, and the untouched groups show their full size of three or two.
    EXPECT_EQ(remaining, (std::array<int, 8>{1, 1, 3, 3, 3, 3, 3, 2}));
    std::vector<int> owned;
    for (auto& [id, land] : p.getOwnedLands()) owned.push_back(id);
    // The squares come back in ascending order, whatever the order in which they were given.
    EXPECT_EQ(owned, (std::vector<int>{1, 5, 6, 8, 12, 15, 29}));
}

TEST_F(PlayerRules, PanelShowsCashNetWorthAndTheChange) {
    seat();
    player(0).addCash(200);
    auto* panel = tycoon::PawnController::getPlayer(0)->infoPanel;
    ASSERT_EQ(panel, panels[0]);  // the human's panel comes first
    EXPECT_EQ(panel->cashValue->text, "15.20M");
    auto* mini = panel->miniInfo->gameObject().getComponent<engine::TextMesh>();
    // The small text shows the last change with its sign, and its colour follows that sign. An
    // amount of 200 reads as 0.20M.
    EXPECT_EQ(mini->text, "+0.20M");
    EXPECT_EQ(mini->color.g, tycoon::MiniInfoScript::GREEN.g);
    player(0).addCash(-200);
    EXPECT_EQ(mini->text, "-0.20M");
    EXPECT_EQ(mini->color.r, tycoon::MiniInfoScript::RED.r);
    // Bought for 0, so cash stays at 15000 and only the list price of 1600 is added: 16600 reads
    // as "16.60M".
    player(0).buy(0, 6);
    EXPECT_EQ(panel->netWorthValue->text, "16.60M");
}
