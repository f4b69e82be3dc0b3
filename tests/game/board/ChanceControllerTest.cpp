/*
 * Exercises the chance and chest decks from two sides: what the cards hold and in what order they
 * are dealt, and what using one does to cash, jail state, pawns and outgoing messages. Both suite
 * names are aliases of one fixture, so they share its helpers. The decks belong to a controller
 * object, while the two deal positions are static and shared between controllers. A controller
 * shuffles its decks in its first frame, so a test that picks cards by index has to restore the
 * authored order first. The tests that use cards seat the players, note the cash, call useCard and
 * compare the cash afterwards.
 */
#include "game/board/ChanceController.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../players/TableFixture.h"

using testing_support::TableFixture;
using tycoon::ChanceController;
using Card = ChanceController::Card;
using DeckType = ChanceController::DeckType;

namespace {

// Joins both English lines with a bar, so two cards that share a first line but differ in the
// second still get different keys. A whole deck order can then be compared as a list of strings.
std::vector<std::string> titles(const std::vector<Card>& deck) {
    std::vector<std::string> out;
    for (const Card& c : deck) out.push_back(c.textEnglish + "|" + c.text2English);
    return out;
}

// The search resumes one byte after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". Pass a non-empty part, because an empty one matches at every position.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Helpers over the live controller and the seated players. Because both suites are aliases of this
// one struct, a change here reaches all the tests below.
struct Cards : TableFixture {
    // Looks the controller up on each call instead of storing it. Adding another controller moves
    // instance() to the new one, so in such a test this no longer returns the fixture's own.
    ChanceController& cc() { return *ChanceController::instance(); }

    // The decks back in their authored order, so cards can be found by position.
    void authored() {
        // Each setup call replaces its deck instead of adding to it, which is why calling this
        // again still leaves 29 chance and 27 chest cards.
        cc().setupChanceCards();
        cc().setupChestCards();
    }

    // Matches the first English line only; a text that ends in a comma is the first half of a
    // two-line card. The card is returned by copy, so it stays valid after the decks are rebuilt
    // or reordered.
    Card find(const std::vector<Card>& deck, const std::string& english) {
        for (const Card& c : deck)
            if (c.textEnglish == english) return c;
        // ADD_FAILURE marks the test as failed but does not stop it, so a mistyped text carries on
        // with a blank card and may cause further failures after this one.
        ADD_FAILURE() << "no card " << english;
        return {};
    }
    Card chance(const std::string& english) { return find(cc().chances, english); }
    Card chest(const std::string& english) { return find(cc().chests, english); }

    // The result has four entries whatever the number of players. A seat without a pawn or a model
    // counts as 0, so its difference before and after a card is 0 as well.
    std::vector<int> cash() {
        std::vector<int> out;
        for (int s = 0; s < 4; ++s) {
            tycoon::PawnScript* p = tycoon::PawnController::getPlayer(s);
            out.push_back(p && p->getModel() ? p->getModel()->getCash() : 0);
        }
        return out;
    }
};

using ChanceDecks = Cards;
using ChanceUse = Cards;

}  // namespace

TEST_F(ChanceDecks, SizesAndTheExactBytesOfTheOddTexts) {
    authored();
    ASSERT_EQ(cc().chances.size(), 29u);
    ASSERT_EQ(cc().chests.size(), 27u);
    const auto& ch = cc().chances;
    const auto& st = cc().chests;

    // Trailing spaces: only these two lines have one.
    EXPECT_EQ(ch[8].textRussian, "\xd0\x9f\xd1\x80\xd0\xbe\xd0\xb9\xd0\xb4\xd0\xb8\xd1\x82\xd0\xb5 \xd0\xb2 "
                                 "\xd0\xa1\xd1\x82\xd0\xb0\xd1\x80\xd1\x82 ");
    // The same words as chance 8 but without the trailing space, so the two cards cannot share one
    // string.
    EXPECT_EQ(st[12].textRussian, "\xd0\x9f\xd1\x80\xd0\xbe\xd0\xb9\xd0\xb4\xd0\xb8\xd1\x82\xd0\xb5 \xd0\xb2 "
                                  "\xd0\xa1\xd1\x82\xd0\xb0\xd1\x80\xd1\x82");
    EXPECT_EQ(st[1].textRussian.back(), ' ');
    EXPECT_EQ(st[1].textRussian, "Вы обвиняетесь в криминальной деятельности ");
    // Counts leading as well as trailing spaces over all four texts of every card in both decks.
    // The total of 2 is chance 8 and chest 1, so a stray space added to any other line shows up
    // here.
    int trailing = 0;
    for (const auto* deck : {&ch, &st})
        for (const Card& c : *deck)
            for (const std::string* t : {&c.textEnglish, &c.text2English, &c.textRussian, &c.text2Russian})
                if (!t->empty() && (t->back() == ' ' || t->front() == ' ')) ++trailing;
    EXPECT_EQ(trailing, 2);

    // Two zero-width spaces (E2 80 8B) stand before the word after "Вам", and nowhere else.
    EXPECT_EQ(st[24].textRussian, "Банк выплачивает Вам \u200b\u200bдивиденд2 1.00M");
    // The same line again as raw bytes, so the check does not depend on how an editor shows or
    // saves the invisible characters. The digit 2 is written as \x32 because a plain 2 right after
    // \xb4 would be read as part of that hex escape.
    EXPECT_EQ(st[24].textRussian,
              "\xd0\x91\xd0\xb0\xd0\xbd\xd0\xba \xd0\xb2\xd1\x8b\xd0\xbf\xd0\xbb\xd0\xb0\xd1\x87\xd0\xb8\xd0\xb2"
              "\xd0\xb0\xd0\xb5\xd1\x82 \xd0\x92\xd0\xb0\xd0\xbc \xe2\x80\x8b\xe2\x80\x8b\xd0\xb4\xd0\xb8\xd0\xb2"
              "\xd0\xb8\xd0\xb4\xd0\xb5\xd0\xbd\xd0\xb4\x32 1.00M");
    EXPECT_EQ(st[24].textEnglish, "Bank pays dividend 2.00M");
    int zeroWidth = 0;
    for (const auto* deck : {&ch, &st})
        for (const Card& c : *deck)
            for (const std::string* t : {&c.textEnglish, &c.text2English, &c.textRussian, &c.text2Russian})
                zeroWidth += static_cast<int>(count(*t, "\xe2\x80\x8b"));
    EXPECT_EQ(zeroWidth, 2);

    // Amounts written with a Cyrillic em (U+041C D0 9C, lower case U+043C D0 BC) next to the usual
    // Latin M.
    struct Odd {
        // Both references point into the live decks, so the decks must not be rebuilt or reordered
        // while the list below is in use.
        const Card& card;
        const std::string& line;
        const char* ending;
    };
    const std::vector<Odd> odd = {
        {ch[25], ch[25].text2Russian, "2.00\xd0\xbc"}, {ch[26], ch[26].textRussian, "2.50\xd0\x9c"},
        {ch[28], ch[28].textRussian, "0.25\xd0\x9c"},  {st[19], st[19].textRussian, "1.50\xd0\x9c"},
        {st[25], st[25].textRussian, "1.50\xd0\x9c"},  {st[26], st[26].textRussian, "0.10\xd0\x9c"},
    };
    for (const Odd& o : odd) {
        SCOPED_TRACE(o.card.textEnglish);
        // Guards the subtraction in the next check. With a line shorter than its ending the
        // unsigned difference would wrap round and substr would throw. Each ending here is six
        // bytes: four for the number and two for the Cyrillic letter.
        ASSERT_GE(o.line.size(), std::string(o.ending).size());
        EXPECT_EQ(o.line.substr(o.line.size() - std::string(o.ending).size()), o.ending);
        // Both the capital and the small Cyrillic em start with byte D0, so finding none shows
        // that the English line uses the Latin M.
        EXPECT_EQ(o.card.textEnglish.find('\xd0'), std::string::npos);  // the English stays Latin
    }
    EXPECT_EQ(ch[0].textRussian, "Заплатите 0.25M каждому игроку");
    EXPECT_EQ(ch[0].textRussian.find("\xd0\x9c"), std::string::npos);
    // The second Russian line of chance 25 has no English counterpart.
    EXPECT_EQ(ch[25].textRussian, "Удачный день!");
    EXPECT_TRUE(ch[25].text2English.empty());
    EXPECT_EQ(ch[25].text2Russian, "Новые инвесторы сделали вклад в Ваш бизнес 2.00м");
    // Slips kept as written.
    EXPECT_EQ(ch[22].textRussian, "Банковсая ошибка в Вашу пользу. Получите 0.50M");
    EXPECT_EQ(st[15].textRussian, "Вы обвиняетесь в корупции");
}

TEST_F(ChanceDecks, FlagsAndAmountsOfKeyCards) {
    authored();
    // Amounts are in thousands, so 0.25M is 250. The sign of own is seen from the drawer, that of
    // others from each opponent: 250 means every opponent receives 250 from the drawer, and -250
    // means every opponent pays it.
    struct Row {
        Card card;
        bool jailCard, toJail, move;
        int steps, landId;
        bool payDouble;
        int own, others;
    };
    // "Go to Start" has 0 for both the steps and the target square, the same as a card that does
    // not move at all. Only the move flag tells them apart, so 0 must not be read as "no target".
    const std::vector<Row> rows = {
        {chance("Pay 0.25M to each player"), false, false, false, 0, 0, false, 0, 250},
        {chance("Get 0.25M from each player"), false, false, false, 0, 0, false, 0, -250},
        {chance("Use this card to escape from jail"), true, false, false, 0, 0, false, 0, 0},
        {chance("You are accused in crime,"), false, true, false, 0, 0, false, 0, 0},
        {chance("Travel To USA"), false, false, true, 0, 39, false, 0, 0},
        {chance("Move 6 steps forward"), false, false, true, 6, 0, false, 0, 0},
        {chance("Move 8 steps forward"), false, false, true, 8, 0, false, 0, 0},
        {chance("Go to Start"), false, false, true, 0, 0, false, 0, 0},
        {chance("Take a trip to France"), false, false, true, 0, 28, false, 0, 0},
        {chest("Get 0.3M from each player"), false, false, false, 0, 0, false, 0, -300},
        {chest("You are accused in criminal activities,"), false, true, false, 0, 0, false, 0, 0},
        {chest("Go To Railway,"), false, false, true, 0, 5, true, 0, 0},
        {chest("Go to Brazil"), false, false, true, 0, 11, false, 0, 0},
        {chest("Bank pays dividend 2.00M"), false, false, false, 0, 0, false, 2000, 0},
        {chest("You lent 0.10M to a friend"), false, false, false, 0, 0, false, -100, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.card.textEnglish);
        EXPECT_EQ(r.card.outOfJailCard, r.jailCard);
        EXPECT_EQ(r.card.goToJailCard, r.toJail);
        EXPECT_EQ(r.card.moveCard, r.move);
        EXPECT_EQ(r.card.moveSteps, r.steps);
        EXPECT_EQ(r.card.moveToLand, r.landId);
        EXPECT_EQ(r.card.payDouble, r.payDouble);
        EXPECT_EQ(r.card.ownMoney, r.own);
        EXPECT_EQ(r.card.othersMoney, r.others);
    }
    // Every card carries at most one tone; the neutral ones are the four flights to a place.
    int neutral = 0;
    for (const auto* deck : {&cc().chances, &cc().chests})
        for (const Card& c : *deck) {
            EXPECT_FALSE(c.isPositive && c.isNegative) << c.textEnglish;
            if (!c.isPositive && !c.isNegative) ++neutral;
        }
    EXPECT_EQ(neutral, 6);  // USA, 6 steps, 8 steps, France, Railway, Brazil
    // This card also moves the pawn, but it has a positive tone and so is not among the six
    // neutral ones.
    EXPECT_TRUE(chance("Go to Start").isPositive);
    EXPECT_TRUE(chance("Pay 0.25M to each player").isNegative);
}

TEST_F(ChanceDecks, FirstFrameShufflesChestThenChanceAndResetsPositions) {
    // Both positions start away from 0, so the zeros expected after the frame prove a reset.
    ChanceController::currentChanceIndex() = 5;
    ChanceController::currentChestIndex() = 7;
    // The frame below must take its shuffle draws from the start of this seed's sequence. Anything
    // else that drew from the engine's random numbers before or between the two shuffles would
    // break the comparison with the hand-made order.
    e.random().setSeed(42);
    engine::GameObject& obj = e.createObject("Chances2");
    auto& fresh = obj.addComponent<ChanceController>();
    EXPECT_EQ(ChanceController::instance(), &fresh);  // instance is set once both decks exist
    ASSERT_EQ(fresh.chances.size(), 29u);
    ASSERT_EQ(fresh.chests.size(), 27u);
    EXPECT_EQ(fresh.chances[0].textEnglish, "Pay 0.25M to each player");  // authored until the first frame
    hb.runFrames(1);
    EXPECT_EQ(ChanceController::currentChanceIndex(), 0);
    EXPECT_EQ(ChanceController::currentChestIndex(), 0);

    // The same draws by hand, chest first.
    engine::GameObject& ref = e.createObject("Reference");
    // No frame runs after this controller is added, so its decks are still in authored order and
    // only the explicit shuffles below change them.
    auto& expected = ref.addComponent<ChanceController>();
    e.random().setSeed(42);
    // Both shuffles draw from one sequence, so their order matters: with chance first, each deck
    // would get the numbers meant for the other.
    expected.shuffleChestCards();
    expected.shuffleChanceCards();
    EXPECT_EQ(titles(fresh.chests), titles(expected.chests));
    EXPECT_EQ(titles(fresh.chances), titles(expected.chances));

    // The same seed gives the same order; another seed another one; always a permutation.
    auto orderFor = [&](std::uint64_t seed) {
        // Back to the authored order before each shuffle; otherwise the result would depend on the
        // previous shuffle as well as on the seed.
        expected.setupChanceCards();
        e.random().setSeed(seed);
        expected.shuffleChanceCards();
        return titles(expected.chances);
    };
    const auto a = orderFor(3), b = orderFor(3), c = orderFor(4);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    expected.setupChanceCards();
    // Once sorted, the two lists are equal only if the shuffle neither lost nor doubled a card.
    auto sortedA = a, sortedAuthored = titles(expected.chances);
    std::sort(sortedA.begin(), sortedA.end());
    std::sort(sortedAuthored.begin(), sortedAuthored.end());
    EXPECT_EQ(sortedA, sortedAuthored);
}

TEST_F(ChanceDecks, DealingTheWholeDeckGivesEachCardOnceThenReshuffles) {
    ASSERT_EQ(ChanceController::currentChanceIndex(), 0);
    const auto before = titles(cc().chances);
    std::set<std::string> seen;
    for (int i = 0; i < 29; ++i) {
        const Card c = ChanceController::takeRandomChanceCard();
        EXPECT_EQ(c.textEnglish + "|" + c.text2English, before[static_cast<size_t>(i)]) << i;
        seen.insert(c.textEnglish + "|" + c.text2English);
        // Deals 0 to 27 just advance the position. The last one, i = 28, still returns the final
        // card of the old order, then sets the position back to 0 and reshuffles, so these two
        // checks no longer apply to it.
        if (i < 28) {
            EXPECT_EQ(ChanceController::currentChanceIndex(), i + 1);
            EXPECT_EQ(titles(cc().chances), before);  // no reshuffle before the deck runs out
        }
    }
    EXPECT_EQ(seen.size(), 29u);
    EXPECT_EQ(ChanceController::currentChanceIndex(), 0);
    const auto after = titles(cc().chances);
    EXPECT_NE(after, before);
    const Card thirtieth = ChanceController::takeRandomChanceCard();
    EXPECT_EQ(thirtieth.textEnglish + "|" + thirtieth.text2English, after[0]);
    EXPECT_EQ(cc().chances.size(), 29u);  // nothing leaves the deck

    // The chest deck runs on its own position.
    EXPECT_EQ(ChanceController::currentChestIndex(), 0);
    const auto chestsBefore = titles(cc().chests);
    for (int i = 0; i < 27; ++i) {
        const Card c = ChanceController::takeRandomChestCard();
        EXPECT_EQ(c.textEnglish + "|" + c.text2English, chestsBefore[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(ChanceController::currentChestIndex(), 0);
    // The 1 comes from the thirtieth chance card dealt above. Running through the whole chest deck
    // has not touched it.
    EXPECT_EQ(ChanceController::currentChanceIndex(), 1);
}

TEST_F(ChanceDecks, MoveCardToEndIfNeeded) {
    struct Case {
        const char* what;
        DeckType type;
        int position, index;
        bool moves;
    };
    // In these cases a card moves when the index is at or past the deck's position, unless the
    // position is already on the last card. The card that moves is the one at the position, not
    // the one at the index: with position 3 and index 5, card 3 goes to the end and cards 4 to 28
    // each step down by one.
    const std::vector<Case> cases = {
        {"chance at 0, index 0", DeckType::Chance, 0, 0, true},
        {"chance past the index", DeckType::Chance, 3, 0, false},
        {"chance at the index", DeckType::Chance, 3, 3, true},
        {"chance before the index", DeckType::Chance, 3, 5, true},
        {"chance at its last card", DeckType::Chance, 28, 28, false},
        {"chest at 0, index 0", DeckType::Chest, 0, 0, true},
        {"chest past the index", DeckType::Chest, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        authored();
        ChanceController::currentChanceIndex() = c.type == DeckType::Chance ? c.position : 0;
        ChanceController::currentChestIndex() = c.type == DeckType::Chest ? c.position : 0;
        // Both decks are noted, since the call must change the one it is given and leave the other
        // as it was.
        const auto chances = titles(cc().chances), chests = titles(cc().chests);
        cc().moveCardToEndIfNeeded(c.type, c.index);
        const auto& before = c.type == DeckType::Chance ? chances : chests;
        const auto after = titles(c.type == DeckType::Chance ? cc().chances : cc().chests);
        EXPECT_EQ(titles(c.type == DeckType::Chance ? cc().chests : cc().chances),
                  c.type == DeckType::Chance ? chests : chances);  // the other deck is left alone
        auto expected = before;
        if (c.moves)
            std::rotate(expected.begin() + c.position, expected.begin() + c.position + 1, expected.end());
        EXPECT_EQ(after, expected);
        if (c.moves && c.position < static_cast<int>(before.size()) - 1) {
            EXPECT_NE(after, before);
        }
        // The position stays put when a card moves away, so it now points at the card that used to
        // follow: with position 3, the former card 4 is next.
        EXPECT_EQ(c.type == DeckType::Chance ? ChanceController::currentChanceIndex()
                                             : ChanceController::currentChestIndex(),
                  c.position);
    }
}

TEST_F(ChanceDecks, TextsFollowTheLanguageLineByLine) {
    Card c;
    c.textEnglish = "first";
    c.text2English = "second";
    c.textRussian = "первая";
    c.text2Russian = "";
    // The language is looked up on each call to text() and text2(), so the same card object
    // answers differently as the setting changes below.
    auto& tr = tycoon::TranslatorUtil::getInstance();
    tr.currentLanguage = engine::SystemLanguage::English;
    EXPECT_EQ(c.text(), "first");
    EXPECT_EQ(c.text2(), "second");
    tr.currentLanguage = engine::SystemLanguage::Other;
    EXPECT_EQ(c.text(), "first");
    tr.currentLanguage = engine::SystemLanguage::Russian;
    EXPECT_EQ(c.text(), "первая");
    EXPECT_EQ(c.text2(), "second");  // no Russian second line: the English one
    c.textRussian = "";
    c.text2Russian = "вторая";
    EXPECT_EQ(c.text(), "first");
    EXPECT_EQ(c.text2(), "вторая");
    // A Russian line without an English one shows in Russian only.
    authored();
    EXPECT_EQ(cc().chances[25].text2(), "Новые инвесторы сделали вклад в Ваш бизнес 2.00м");
    tr.currentLanguage = engine::SystemLanguage::English;
    // The fallback goes one way: an empty Russian line shows the English one, but an empty English
    // line stays empty even when there is a Russian text.
    EXPECT_EQ(cc().chances[25].text2(), "");
}

TEST_F(ChanceUse, MoneyCards) {
    struct Case {
        const char* what;
        int players;
        int drawer;
        std::vector<int> bankrupt;
        int opponentsCash;  // set before the card, to show cash may go below zero
        bool fromChest;
        const char* card;
        std::vector<int> change;  // per seat
    };
    // Bankrupt opponents neither pay nor receive. In the first case seats 1 and 3 get 250 each, so
    // the drawer loses 500 instead of 750. In the two-seat game seat 0 alone pays the 300, and the
    // empty seats 2 and 3 read as 0.
    const std::vector<Case> cases = {
        {"pay each, one opponent bankrupt", 4, 0, {2}, 15000, false, "Pay 0.25M to each player", {-500, 250, 0, 250}},
        {"pay each from another seat", 4, 2, {}, 15000, false, "You have been accused of fraud.", {250, 250, -750, 250}},
        {"get from three opponents, below zero", 4, 0, {}, 100, false, "Get 0.25M from each player", {750, -250, -250, -250}},
        {"birthday in a two-seat game", 2, 1, {}, 15000, true, "Get 0.3M from each player", {-300, 300, 0, 0}},
        {"pay the bank", 4, 0, {}, 15000, false, "Pay Taxes 2.50M", {-2500, 0, 0, 0}},
        {"from the bank", 3, 1, {}, 15000, true, "Bank pays dividend 2.00M", {0, 2000, 0, 0}},
        {"every opponent bankrupt", 3, 0, {1, 2}, 15000, false, "Get 0.25M from each player", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seat(c.players);  // fresh models with the starting cash
        authored();
        for (int s = 0; s < c.players; ++s) player(s).forceSetMoneyData(s == c.drawer ? 15000 : c.opponentsCash, 0);
        for (int s : c.bankrupt) player(s).setBankrupt();
        // Taken after the bankruptcies are set, so whatever those do to the cash stays out of the
        // differences.
        const auto before = cash();
        ChanceController::useCard(c.fromChest ? chest(c.card) : chance(c.card), c.drawer);
        const auto after = cash();
        for (int s = 0; s < 4; ++s) EXPECT_EQ(after[static_cast<size_t>(s)] - before[static_cast<size_t>(s)], c.change[static_cast<size_t>(s)]) << "seat " << s;
        // Picks out the case where opponents hold only 100. They pay the full 250 and end at 100 -
        // 250 = -150; the payment is not cut to what they have.
        if (c.opponentsCash == 100) {
            EXPECT_EQ(player(1).getCash(), -150);
        }
        EXPECT_FALSE(cc().doubleRent);
    }
}

TEST_F(ChanceUse, AThirdJailCardIsLostAndTheCardStaysInTheDeck) {
    seat();
    authored();
    const Card card = chance("Use this card to escape from jail");
    const int cash = player(0).getCash();
    // A player holds at most two of these cards, so the third use adds nothing. The two uses below
    // prove it: one card is left after the first and none after the second.
    for (int i = 0; i < 3; ++i) ChanceController::useCard(card, 0);
    EXPECT_EQ(player(0).getCash(), cash);
    player(0).setInJail(true);
    player(0).useJailCard();
    EXPECT_TRUE(player(0).hasJailCard());
    player(0).setInJail(true);
    player(0).useJailCard();
    EXPECT_FALSE(player(0).hasJailCard());
    // Using the card did not take it out of the deck, so it can be drawn again.
    EXPECT_EQ(cc().chances.size(), 29u);
    EXPECT_FALSE(player(1).hasJailCard());
}

TEST_F(ChanceUse, CardTakenIsSentOnlyWhenTheCurrentSeatMustAnnounce) {
    struct Case {
        const char* what;
        bool online;
        int current;
        bool currentConnected;
        int drawer;
        bool sent;
    };
    // What decides is the current seat, not the drawer: a message goes out in an online game when
    // the current seat is not marked as connected, that is, when it is driven here. A solo game
    // sends nothing.
    const std::vector<Case> cases = {
        {"online, the local human draws", true, 0, false, 0, true},
        {"online, a robot driven here", true, 2, false, 2, true},
        {"online, replay for a seat driven elsewhere", true, 1, true, 1, false},
        {"solo", false, 0, false, 0, false},
        {"online, the current seat announces another seat's card", true, 0, false, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seat(4, c.online);
        authored();
        // Has to follow the seating, which gives the players fresh models; a connected flag set
        // before it would be lost.
        pc->setCurrentPlayerId(c.current);
        player(c.current).isConnected = c.currentConnected;
        const int cash = player(c.drawer).getCash();
        ChanceController::useCard(chance("Get 0.25M as a gift"), c.drawer);
        // The money moves in all five cases, so a replayed card still takes effect here although
        // it is not announced again.
        EXPECT_EQ(player(c.drawer).getCash(), cash + 250);
        if (c.sent) {
            // Exactly one message per case, so those of earlier rounds must be gone by this point.
            ASSERT_EQ(sender.sent.size(), 1u);
            EXPECT_EQ(sender.sent[0].name, "cardTaken");
            // The first argument is the drawer, not the current seat: in the last case seat 0 is
            // current but the message carries 3.
            EXPECT_EQ(sender.sent[0].args,
                      (std::vector<tycoon::MessageArg>{c.drawer, std::string("Get 0.25M as a gift")}));
        } else {
            EXPECT_TRUE(sender.sent.empty());
        }
    }
    // A seat that does not take part: a logged error, no message and no money moved.
    seat(2, true);
    authored();
    const auto before = cash();
    // Seat 3 is past the end of a two-seat game, and -1 below tries the other side of the range.
    ChanceController::useCard(chance("Get 0.25M as a gift"), 3);
    ChanceController::useCard(chance("Get 0.25M as a gift"), -1);
    EXPECT_EQ(cash(), before);
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(ChanceUse, GoToJailCardJailsAndFliesThePawnWithoutABonus) {
    seat();
    authored();
    auto& pawn = *tycoon::PawnController::getPlayer(0);
    // From 30 the way forward to the jail square 10 is 20 steps and passes Start at 40, which
    // would earn a bonus on an ordinary move.
    pawn.setPosition(30);
    const int cash = player(0).getCash();
    ChanceController::useCard(chance("You are accused in crime,"), 0);
    // The player is in jail at once, while the pawn is still on its way. The check after the
    // flight shows that landing does not undo it.
    EXPECT_TRUE(player(0).getIsInJail());
    EXPECT_TRUE(pawn.isMoving);
    ASSERT_TRUE(hb.runUntil([&] { return !pawn.isMoving; }, 30.0));
    EXPECT_EQ(pawn.getCurrentPosition(), 10);
    EXPECT_EQ(player(0).getCash(), cash);  // crossing Start on the way to jail pays nothing
    EXPECT_TRUE(player(0).getIsInJail());
}

TEST_F(ChanceUse, MovingCardsFlyThePawnAndPayTheStartBonus) {
    struct Case {
        const char* card;
        bool fromChest;
        int from, to, bonus;
        bool doubleRent;
    };
    // Positions wrap at 40, so 8 steps from 36 end at 44 - 40 = 4. Passing Start pays 2000 and
    // ending exactly on it pays 3000, in place of the 2000 and not on top of it. From 10 to 39
    // Start is not crossed, and 11 to 11 is not a lap round the board, so both pay nothing.
    const std::vector<Case> cases = {
        {"Go To Railway,", true, 36, 5, 2000, true},
        {"Move 8 steps forward", false, 36, 4, 2000, false},
        {"Move 6 steps forward", false, 3, 9, 0, false},
        {"Go to Start", false, 22, 0, 3000, false},
        {"Go to Start", true, 39, 0, 3000, false},
        {"Travel To USA", false, 10, 39, 0, false},
        {"Go to Brazil", true, 11, 11, 0, false},  // already there: set down in place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.card) + " from " + std::to_string(c.from));
        seat();
        authored();
        // The railway case turns this on, and the cases after it expect it off.
        cc().doubleRent = false;
        // Start keeps its own type, because the cases that end there check the bonus it pays.
        if (c.to != 0) land(c.to).type = tycoon::LandType::Parking;  // nothing to pay where it lands
        land(c.to).tax = 0;
        auto& pawn = *tycoon::PawnController::getPlayer(0);
        pawn.setPosition(c.from);
        const int cash = player(0).getCash();
        ChanceController::useCard(c.fromChest ? chest(c.card) : chance(c.card), 0);
        // Read while the pawn is still flying, so the check does not depend on what landing does
        // to the flag.
        EXPECT_EQ(cc().doubleRent, c.doubleRent);
        // Also true for the pawn that is already on its target square, so a caller has to wait for
        // the landing in that case too.
        EXPECT_TRUE(pawn.isMoving);
        ASSERT_TRUE(hb.runUntil([&] { return !pawn.isMoving; }, 30.0));
        EXPECT_EQ(pawn.getCurrentPosition(), c.to);
        EXPECT_EQ(player(0).getCash() - cash, c.bonus);
        EXPECT_FALSE(player(0).getIsInJail());
    }
}
