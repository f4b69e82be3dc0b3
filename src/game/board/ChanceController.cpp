/*
 * Builds the two card decks in code, deals from them by position and carries out the effect of a
 * drawn card. awake fills the decks and publishes the instance, and start then rewinds both
 * positions and shuffles, so dealing needs both to have run. The two draw methods share deal,
 * which hands out copies and keeps the position inside the deck. useCard takes such a copy and
 * either changes player models at once or starts a coroutine on the drawer's pawn. Amounts are in
 * thousands, so a text saying 0.25M goes with the number 250.
 */
#include "game/board/ChanceController.h"

#include <algorithm>
#include <any>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/events/EventLog.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/session/GamePath.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"

namespace tycoon {
namespace {

using Card = ChanceController::Card;

// One value instead of two flags, so a card built here can never be both good and bad news.
enum class Tone { Neutral, Positive, Negative };

// Base of the other builders: it fills the texts and colour flags and leaves every effect at its
// default. Neutral sets neither flag.
Card texts(std::string en, std::string en2, std::string ru, std::string ru2, Tone tone) {
    Card c;
    c.textEnglish = std::move(en);
    c.text2English = std::move(en2);
    c.textRussian = std::move(ru);
    c.text2Russian = std::move(ru2);
    c.isPositive = tone == Tone::Positive;
    c.isNegative = tone == Tone::Negative;
    return c;
}

// The signs differ in meaning: a positive own pays the drawer, while a positive others is taken
// from the drawer for each other player. So (0, 250) is "pay 250 to each" and (0, -250) is "get
// 250 from each".
Card money(std::string en, std::string en2, std::string ru, std::string ru2, int own, int others, Tone tone) {
    Card c = texts(std::move(en), std::move(en2), std::move(ru), std::move(ru2), tone);
    c.ownMoney = own;
    c.othersMoney = others;
    return c;
}

// Sets only the flag that useCard tests first, so money or move fields added to such a card would
// have no effect.
Card jailCard(std::string en, std::string en2, std::string ru, std::string ru2, Tone tone) {
    Card c = texts(std::move(en), std::move(en2), std::move(ru), std::move(ru2), tone);
    c.outOfJailCard = true;
    return c;
}

// The destination is not stored in the card; the flag makes useCard start the pawn's own jail
// routine.
Card toJail(std::string en, std::string en2, std::string ru, std::string ru2, Tone tone) {
    Card c = texts(std::move(en), std::move(en2), std::move(ru), std::move(ru2), tone);
    c.goToJailCard = true;
    return c;
}

// Give either steps or land: useCard looks at land only when steps is 0 or less. Land 0 is a real
// target, used by the "Go to Start" cards, and not a sign for "no target".
Card flight(std::string en, std::string en2, std::string ru, std::string ru2, int steps, int land, bool payDouble,
            Tone tone) {
    Card c = texts(std::move(en), std::move(en2), std::move(ru), std::move(ru2), tone);
    c.moveCard = true;
    c.moveSteps = steps;
    c.moveToLand = land;
    c.payDouble = payDouble;
    return c;
}

// Returns a reference to one of its arguments, so both strings must outlive the result; don't pass
// temporaries.
const std::string& pick(const std::string& english, const std::string& russian) {
    if (!russian.empty() && TranslatorUtil::getLanguage() == engine::SystemLanguage::Russian) return russian;
    return english;
}

// The next card of a controller's deck; the deck is reshuffled as soon as its last card has gone.
Card deal(std::vector<Card> ChanceController::*deck, int& position, void (ChanceController::*reshuffle)()) {
    ChanceController* controller = ChanceController::instance();
    // The default card returned here has all flags off and both amounts 0, so applying it moves
    // neither money nor pawn.
    if (!controller || (controller->*deck).empty()) {
        engine::log::error("card dealt without a deck");
        return {};
    }
    std::vector<Card>& cards = controller->*deck;
    const int length = static_cast<int>(cards.size());
    // The position lives in the game session and not in the deck, so it is checked against the
    // present deck size before it is used as an index.
    if (position < 0 || position >= length) position = 0;
    // This must be a copy taken before the reshuffle below, which swaps cards inside this same
    // vector; a reference could end up showing another card.
    Card card = cards[static_cast<size_t>(position)];
    ++position;
    // With 29 chance cards, dealing index 28 makes the position 29, so it returns to 0 and the
    // deck is shuffled at once. The stored position therefore names a card that can be dealt next,
    // and the card just dealt may come up again straight away.
    if (position >= length) {
        position = 0;
        (controller->*reshuffle)();
    }
    return card;
}

}  // namespace

// Both accessors return references into the card itself, so a dealt copy must be kept alive while
// its text is in use.
const std::string& Card::text() const { return pick(textEnglish, textRussian); }
const std::string& Card::text2() const { return pick(text2English, text2Russian); }

// The instance is published last, so whoever finds the controller through it finds both decks
// filled.
void ChanceController::awake() {
    setupChanceCards();
    setupChestCards();
    instance() = this;
}

// The positions are session values that can outlast a controller, so they are rewound here. Both
// shuffles draw from the engine's generator, chest first; swapping the calls would give other deck
// orders for the same generator state.
void ChanceController::start() {
    currentChanceIndex() = 0;
    currentChestIndex() = 0;
    shuffleChestCards();
    shuffleChanceCards();
}

// The check keeps a newer controller registered when its awake ran before this one was destroyed.
void ChanceController::onDestroy() {
    if (instance() == this) instance() = nullptr;
}

// Passes the deck and its shuffle as member pointers and the position by reference, so that deal
// can advance the session's own counter.
Card ChanceController::takeRandomChanceCard() {
    return deal(&ChanceController::chances, currentChanceIndex(), &ChanceController::shuffleChanceCards);
}

Card ChanceController::takeRandomChestCard() {
    return deal(&ChanceController::chests, currentChestIndex(), &ChanceController::shuffleChestCards);
}

// Applies one kind of effect, tested in the order jail card, jail, flight, money; the first match
// wins. Flights and jail only start here and go on in the pawn's coroutines, while money and jail
// cards reach the models before the return.
void ChanceController::useCard(const Card& card, int playerId) {
    const int seats = std::clamp(GameManager::instance().numberOfPlayers, 0, 4);
    PawnScript* pawn = playerId < seats ? PawnController::getPlayer(playerId) : nullptr;
    AbstractPlayer* drawer = pawn ? pawn->getModel() : nullptr;
    if (!drawer) {
        engine::log::error("card used by a seat that is not in play: " + std::to_string(playerId));
        return;
    }
    // Created before any model is touched and alive until the function returns, so it spans the
    // whole effect. The flag comes from the current player's model, which need not be the
    // drawer's, and the card is named by its English text whatever the language.
    const PawnScript* current = PawnController::getCurrentPlayer();
    const GamePath::Change change(RemoteCall::cardTaken, current && current->getModel() && current->getModel()->isNeededToDoRPC(),
                                  {playerId, card.textEnglish});

    if (card.outOfJailCard) {
        drawer->addJailCard();
    } else if (card.goToJailCard) {
        // The model is marked first, so the coroutine already finds the player in jail when it
        // runs.
        drawer->setInJail(true);
        pawn->startCoroutine("goToJail");
    } else if (card.moveCard) {
        // Set before the flight starts, so the flag is in place by the time the pawn arrives. The
        // chest card to the railway on square 5 is the one that uses it.
        if (card.payDouble && instance()) instance()->doubleRent = true;
        // "Move 6 steps forward" starts flySteps with 6, and "Travel To USA" starts flyTo with 39.
        // Both values travel as an int inside std::any, so the receiving coroutine must read an
        // int. No money is handled in this branch: the 3.00M named on "Go to Start" is not paid
        // here.
        if (card.moveSteps > 0) pawn->startCoroutine("flySteps", std::any(card.moveSteps));
        else pawn->startCoroutine("flyTo", std::any(card.moveToLand));
    } else {
        if (card.othersMoney != 0) {
            // Counts the seats that really took part, since the drawer's share depends on it. With
            // four seats, one other bankrupt and othersMoney 250, two players get 250 and the
            // drawer loses 500; with -300, those two lose 300 each and the drawer gains 600.
            int paid = 0;
            for (int seat = 0; seat < seats; ++seat) {
                if (seat == playerId) continue;
                PawnScript* other = PawnController::getPlayer(seat);
                AbstractPlayer* model = other ? other->getModel() : nullptr;
                // Bankrupt seats neither pay nor receive, and because they are skipped before the
                // count, the drawer is not charged for them.
                if (!model || model->getIsBankrupt()) continue;
                model->addCash(card.othersMoney);
                ++paid;
            }
            // Settled in one call after the loop; the amounts passed to addCash across all seats
            // add up to zero.
            drawer->addCash(-(paid * card.othersMoney));
        }
        if (card.ownMoney != 0) drawer->addCash(card.ownMoney);
    }
    if (EventLog::active()) {
        // The deck is the one of the square the card was drawn on.
        const LandScript* square = LandsController::getLand(pawn->getCurrentPosition());
        // A card does not record its deck, so the deck is worked out from the square. Anything but
        // a Chest square, or no square at all, is logged as "chance".
        const bool chest = square && square->type == LandType::Chest;
        // The tests follow the same order as the branches above, so the logged effect is the one
        // applied; keep the two in step.
        const char* effect = card.outOfJailCard ? "jail card" : card.goToJailCard ? "jail" : card.moveCard ? "move" : "money";
        EventLog::emit("card", playerId, {{"deck", chest ? "chest" : "chance"}, {"text", card.textEnglish},
                                          {"text2", card.text2English}, {"effect", effect}});
        if (card.goToJailCard) EventLog::emit("jail", playerId, {{"in", true}, {"why", "card"}});
    }
}

// The position itself is not advanced, because the following card slides into it. With cards A B C
// D, position 1 and index 2, the result is A C D B and the next deal gives C. A position past
// index leaves the deck as it is.
void ChanceController::moveCardToEndIfNeeded(DeckType type, int index) {
    std::vector<Card>& deck = type == DeckType::Chance ? chances : chests;
    const int position = type == DeckType::Chance ? currentChanceIndex() : currentChestIndex();
    if (position > index || position < 0) return;
    // Comparing i + 1 with the size, and not i with size() - 1, keeps an empty deck from wrapping
    // the unsigned value round.
    for (size_t i = static_cast<size_t>(position); i + 1 < deck.size(); ++i) std::swap(deck[i], deck[i + 1]);
}

void ChanceController::shuffleChanceCards() { shuffle(chances); }
void ChanceController::shuffleChestCards() { shuffle(chests); }

// Fisher-Yates shuffle: each place takes a random card from those not yet placed, itself included.
// It relies on range leaving out its upper bound, as length is not a valid index. An empty deck
// makes no draws, and the deal position is left alone.
void ChanceController::shuffle(std::vector<Card>& deck) {
    const int length = static_cast<int>(deck.size());
    for (int i = 0; i < length; ++i) {
        const int j = engine().random().range(i, length);
        std::swap(deck[static_cast<size_t>(i)], deck[static_cast<size_t>(j)]);
    }
}

// The texts are kept exactly as written for the game, slips and all: the Cyrillic letters after
// some amounts, the trailing spaces and the zero-width spaces are part of what the card shows.
void ChanceController::setupChanceCards() {
    // Replaces the whole deck. The trailing numbers give the authored order, which holds only
    // until the first shuffle. What is paid comes from the numbers in each call and not from the
    // text, so change both together. The English first line also names the card in the cardTaken
    // call, so keep it distinct within the deck.
    chances = {
        money("Pay 0.25M to each player", "", "Заплатите 0.25M каждому игроку", "", 0, 250, Tone::Negative),  // 0
        money("Get 0.25M from each player", "", "Получите 0.25M от каждого игрока", "", 0, -250, Tone::Positive),  // 1
        jailCard("Use this card to escape from jail", "", "Эта карта позволит Вам выйти из тюрьмы", "", Tone::Positive),  // 2
        flight("Travel To USA", "", "Путешествие В США", "", 0, 39, false, Tone::Neutral),  // 3
        toJail("You are accused in crime,", "Go to Jail", "Вы обвиняетесь в криминальной сделке,", "Отправляйтесь в тюрьму", Tone::Negative),  // 4
        money("Repair your properties.", "Pay 1.00M", "Вы должны отремонтировать свою недвижимость.", "Заплатите 1.00M", -1000, 0, Tone::Negative),  // 5
        flight("Move 6 steps forward", "", "Пройдите 6 шагов вперед", "", 6, 0, false, Tone::Neutral),  // 6
        money("Pay Taxes 2.50M", "", "Заплатите налоги 2.50M", "", -2500, 0, Tone::Negative),  // 7
        flight("Go to Start", "Get 3.00M", "Пройдите в Старт ", "Получите 3.00M", 0, 0, false, Tone::Positive),  // 8
        money("Congrats!", "You have received a 2.50M inheritance", "Поздравляем!", "Вы получили наследство 2.50M", 2500, 0, Tone::Positive),  // 9
        money("Get 0.25M as a gift", "", "Получите в подарок 0.25M", "", 250, 0, Tone::Positive),  // 10
        money("You are late from work.", "Pay 0.50M penalty", "Вы опоздали на работу", "Заплатите штраф 0.50M", -500, 0, Tone::Negative),  // 11
        money("You are lucky today.", "Receive 1.00M from the bank", "Вам сегодня везет!", "Получите 1.00M из банка", 1000, 0, Tone::Positive),  // 12
        money("Pay taxes 0.50M", "", "Заплатите налоги 0.50M", "", -500, 0, Tone::Negative),  // 13
        flight("Move 8 steps forward", "", "Пройдите 8 шагов вперед", "", 8, 0, false, Tone::Neutral),  // 14
        money("You have been accused of fraud.", "Pay 0.25M to each player", "Вы обвиняетесь в мошенничестве", "Заплатите 0.25M каждому игроку", 0, 250, Tone::Negative),  // 15
        money("You are participating in charity.", "Donate 0.50M", "Вы участвуете в благотворительной акции", "Пожертвуйте 0.50M", -500, 0, Tone::Negative),  // 16
        money("You are announced as the best Businessman", "Get 0.25M from each player", "Вы признаны лучшим бизнесменом", "Получите 0.25M с каждого игрока", 0, -250, Tone::Positive),  // 17
        money("You won the lottery! Get 1.00M", "", "Вы выиграли в лоторее! Получите 1.00M", "", 1000, 0, Tone::Positive),  // 18
        money("Police caught you. Pay 0.50M fee", "", "Полиция поймала Вас. Заплатите 0.50M штраф", "", -500, 0, Tone::Negative),  // 19
        flight("Take a trip to France", "", "Путешествие во Францию", "", 0, 28, false, Tone::Neutral),  // 20
        money("Bad luck! You lost 1.00M in gambling", "", "Невезение! Вы проиграли 1.00M в азартных играх", "", -1000, 0, Tone::Negative),  // 21
        money("Bank error in your favour. Collect 0.50M", "", "Банковсая ошибка в Вашу пользу. Получите 0.50M", "", 500, 0, Tone::Positive),  // 22
        money("You were robbed", "The damage is 1.00M", "Вас ограбили.", "Вы потеряли 1.00M", -1000, 0, Tone::Negative),  // 23
        money("There was fire in your Hotels. Pay 1.00M", "", "Пожар в одном из Ваших Отелей. Заплатите 1.00M", "", -1000, 0, Tone::Negative),  // 24
        money("Lucky day! New investors give you 2.00M", "", "Удачный день!", "Новые инвесторы сделали вклад в Ваш бизнес 2.00\u043c", 2000, 0, Tone::Positive),  // 25
        money("You sold your house in Miami. Get 2.50M", "", "Вы продали свой дом в Майами. Получите 2.50\u041c", "", 2500, 0, Tone::Positive),  // 26
        money("Pay your debts 0.50M", "", "Оплатите долги 0.50M", "", -500, 0, Tone::Negative),  // 27
        money("You went to doctor. Pay 0.25M", "", "Вы посетили врача. Заплатите 0.25\u041c", "", -250, 0, Tone::Negative),  // 28
    };
}

void ChanceController::setupChestCards() {
    // The same rules as for the chance deck. "Go to Start" has the same English first line in both
    // decks, so that line alone does not tell which deck a card came from.
    chests = {
        money("Get 0.3M from each player", "as your Birthday gift", "Сегодня у Вас День Рождения!", "Получите в подарок по 0.3M с каждого игрока", 0, -300, Tone::Positive),  // 0
        toJail("You are accused in criminal activities,", "Go to Jail", "Вы обвиняетесь в криминальной деятельности ", "Отправляйтесь в тюрьму", Tone::Negative),  // 1
        flight("Go To Railway,", "pay double rent if owned", "Отправляйтесь в Железную дорогу", "Платите двойную плату, если это чья-то собственность", 0, 5, true, Tone::Neutral),  // 2
        money("You have received a 2.00M salary", "", "Вы получили зарплату 2.00M", "", 2000, 0, Tone::Positive),  // 3
        flight("Go to Brazil", "", "Отправляйтесь в Бразилию", "", 0, 11, false, Tone::Neutral),  // 4
        money("Receive a 1.00M insurance", "", "Получите страховку 1.00M", "", 1000, 0, Tone::Positive),  // 5
        money("Pay 0.75M", "for accounting services", "Заплатите 0.75M", "за бухгалтерское обслуживание", -750, 0, Tone::Negative),  // 6
        money("Get 0.50M from Government as an investment", "", "Получите 0.50M инвестиции от государства", "", 500, 0, Tone::Positive),  // 7
        money("Pay 0.50M to the bank", "", "Заплатите банку 0.50M", "", -500, 0, Tone::Negative),  // 8
        money("Get 1.00M award", "for your honest game", "Получите 1.00M вознаграждение", "за Вашу честную игру", 1000, 0, Tone::Positive),  // 9
        money("Pay 1.00M", "for your studies", "Заплатите 1.00M", "за Вашу учебу", -1000, 0, Tone::Negative),  // 10
        money("You have won the Bingo", "Get 2.00M", "Вы выиграли в Бинго", "Получите 2.00M", 2000, 0, Tone::Positive),  // 11
        flight("Go to Start", "Get 3.00M", "Пройдите в Старт", "Получите 3.00M", 0, 0, false, Tone::Positive),  // 12
        money("You have lost 1.00M in trades", "", "Вы потеряли 1.00M на торговли акциями", "", -1000, 0, Tone::Negative),  // 13
        money("Get 0.50M for your good service", "", "Получите 0.50M за Ваши хорошее обслуживание", "", 500, 0, Tone::Positive),  // 14
        money("You are accused in corruption", "Pay 2.00M", "Вы обвиняетесь в корупции", "Заплатите 2.00M", -2000, 0, Tone::Negative),  // 15
        money("You repaired your car", "Pay 0.50M", "Вы отремонтировали машину.", "Заплатите 0.50M", -500, 0, Tone::Negative),  // 16
        money("You are participating in charity", "Donate 1.00M", "Вы участвуете в благотворительной акции", "Пожертвуйте 1.00M", -1000, 0, Tone::Negative),  // 17
        money("Pay taxes 0.75M", "", "Заплатите налоги 0.75M", "", -750, 0, Tone::Negative),  // 18
        money("Your houses and hotels brings you 1.50M income", "", "Ваши дома и отели приносит Вам доход 1.50\u041c", "", 1500, 0, Tone::Positive),  // 19
        money("Pay phone bill 0.50M", "", "Оплатите счет за телефон 0.50M", "", -500, 0, Tone::Negative),  // 20
        money("You get 1.50M from sales of your stocks", "", "От продажи ваших акций Вы получаете 1.50M", "", 1500, 0, Tone::Positive),  // 21
        money("Pay for health insurance 0.50M", "", "Платите за медицинскую страховку 0.50M", "", -500, 0, Tone::Negative),  // 22
        money("You bought a luxury car. Pay 0.75M", "", "Вы купили дорогую машину. Заплатите 0.75M", "", -750, 0, Tone::Negative),  // 23
        money("Bank pays dividend 2.00M", "", "Банк выплачивает Вам \u200b\u200bдивиденд2 1.00M", "", 2000, 0, Tone::Positive),  // 24
        money("You bought new yacht. Pay 1.50M", "", "Вы купили новую яхту. Заплатите 1.50\u041c", "", -1500, 0, Tone::Negative),  // 25
        money("You lent 0.10M to a friend", "", "Вы дали в долг другу 0.10\u041c", "", -100, 0, Tone::Negative),  // 26
    };
}

}  // namespace tycoon
