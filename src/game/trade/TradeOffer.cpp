#include "game/trade/TradeOffer.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>
#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/events/EventLog.h"
#include "game/session/GamePath.h"
#include "game/session/GameScreens.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/setup/GameManager.h"
#include "game/setup/TimerUtil.h"
#include "game/turn/PawnController.h"

namespace tycoon {
namespace {

AbstractPlayer* modelOf(int seat) {
    PawnScript* p = PawnController::getPlayer(seat);
    return p ? p->getModel() : nullptr;
}

void appendIds(std::string& out, const TradeOffer::Cards& cards) {
    for (int id : cards) out += std::to_string(id) + "-";
}

}  // namespace

void TradeOffer::Cards::add(int landId) {
    if (!contains(landId)) ids.push_back(landId);
}

void TradeOffer::Cards::remove(int landId) { std::erase(ids, landId); }

bool TradeOffer::Cards::contains(int landId) const { return std::find(ids.begin(), ids.end(), landId) != ids.end(); }

TradeOffer::TradeOffer(int aId, int bId) : aId(aId), bId(bId) {}

TradeOffer::TradeOffer(int aId, int bId, int aCash, int bCash, const std::string& aCards, const std::string& bCards)
    : aId(aId), bId(bId), aCash(aCash), bCash(bCash), aCards(parseCards(aCards)), bCards(parseCards(bCards)) {}

int TradeOffer::getCash(int playerId) const {
    if (playerId == aId) return aCash;
    if (playerId == bId) return bCash;
    return 0;
}

void TradeOffer::setCash(int playerId, int cash) {
    if (playerId == aId) aCash = cash;
    else if (playerId == bId) bCash = cash;
}

TradeOffer::Cards& TradeOffer::getCards(int playerId) { return playerId == aId ? aCards : bCards; }

const TradeOffer::Cards& TradeOffer::getCards(int playerId) const { return playerId == aId ? aCards : bCards; }

std::vector<int> TradeOffer::getCardIdsArray(int playerId) const { return getCards(playerId).keys(); }

int TradeOffer::getTotalValue(int playerId) const {
    int total = getCash(playerId);
    for (int id : getCards(playerId))
        if (const LandScript* land = LandsController::getLand(id)) total += land->isMortgaged ? land->price / 2 : land->price;
    return total;
}

std::string TradeOffer::getCardsString(int id) const { return cardsToString(getCards(id)); }

std::string TradeOffer::getUniqueKey() const {
    std::string key = std::to_string(aId) + "-" + std::to_string(bId) + "-";
    appendIds(key, aCards);
    appendIds(key, bCards);
    return key;
}

std::string TradeOffer::getBigUniqueKey() const {
    return getUniqueKey() + std::to_string(aCash) + "-" + std::to_string(bCash) + "-";
}

std::string TradeOffer::cardsToString(const Cards& cards) {
    std::string out;
    appendIds(out, cards);
    return out;
}

TradeOffer::Cards TradeOffer::parseCards(const std::string& text) {
    Cards cards;
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t hyphen = rest.find('-');
        const std::string_view piece = rest.substr(0, hyphen);
        rest = hyphen == std::string_view::npos ? std::string_view{} : rest.substr(hyphen + 1);
        int id = 0;
        const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
        if (!piece.empty() && ec == std::errc() && end == piece.data() + piece.size()) cards.add(id);
    }
    return cards;
}

std::optional<std::pair<int, int>> TradeOffer::staleCard() const {
    for (const auto& [cards, giverId] : {std::pair{&aCards, aId}, std::pair{&bCards, bId}})
        for (int id : *cards) {
            const LandScript* land = LandsController::getLand(id);
            if (!land || land->ownerId != giverId) return std::pair{id, giverId};
        }
    return std::nullopt;
}

bool TradeOffer::applyWith(bool forRPC) {
    const GamePath::Change change;
    AbstractPlayer* a = modelOf(aId);
    AbstractPlayer* b = modelOf(bId);
    if (!a || !b) {
        engine::log::error("trade between seats that are not in the game: " + getBigUniqueKey());
        return false;
    }
    // An offer may have been made while its squares were held by others: one that waited for a
    // remote answer, or one accepted unchanged after the board moved on. The cash was agreed for
    // all of its squares, so without one of them there is no trade at all: nothing moves, and
    // whoever sees this device's screen is told.
    if (const auto stale = staleCard()) {
        const auto [landId, giverId] = *stale;
        const LandScript* land = LandsController::getLand(landId);
        engine::log::warning("trade refused: square " + std::to_string(landId) + " is not held by seat " +
                             std::to_string(giverId));
        EventLog::emit("trade", aId, {{"step", "refused"}, {"a", aId}, {"b", bId}, {"a_cash", aCash}, {"b_cash", bCash},
                                      {"a_cards", getCardsString(aId)}, {"b_cards", getCardsString(bId)}, {"land", landId},
                                      {"holder", land ? land->ownerId : -1}});
        GameScreens::current().showMessage(kRefusedMessage, 3.0f);
        return false;
    }
    // Nor is there a trade when a side no longer holds the cash it agreed to pay: a robot may
    // spend it (on houses, later in the same turn-end plan) before its offer is answered or its
    // announced trade is closed, and paying from cash it lacks would run a debt it never chose.
    for (const auto& [payer, amount] : {std::pair{a, aCash}, std::pair{b, bCash}})
        if (payer->getCash() < amount) {
            engine::log::warning("trade refused: seat " + std::to_string(payer->getId()) + " holds " +
                                 std::to_string(payer->getCash()) + " of the " + std::to_string(amount) + " it pays");
            EventLog::emit("trade", aId, {{"step", "refused"}, {"a", aId}, {"b", bId}, {"a_cash", aCash}, {"b_cash", bCash},
                                          {"a_cards", getCardsString(aId)}, {"b_cards", getCardsString(bId)},
                                          {"payer", payer->getId()}, {"holds", payer->getCash()}});
            GameScreens::current().showMessage(kUnpaidMessage, 3.0f);
            return false;
        }
    a->addCash(-aCash);
    b->addCash(aCash);
    b->addCash(-bCash);
    a->addCash(bCash);
    // After the cash and before the squares: this line carries the trade's money, the purchase
    // lines that follow carry the squares (at price 0).
    EventLog::emit("trade", aId, {{"step", "apply"}, {"a", aId}, {"b", bId}, {"a_cash", aCash}, {"b_cash", bCash},
                                  {"a_cards", getCardsString(aId)}, {"b_cards", getCardsString(bId)}});
    for (int id : aCards) {
        if (forRPC) b->buyForRPC(0, id);
        else b->buy(0, id);
    }
    for (int id : bCards) {
        if (forRPC) a->buyForRPC(0, id);
        else a->buy(0, id);
    }
    return true;
}

bool TradeOffer::apply() { return applyWith(false); }

bool TradeOffer::applyForRPC() { return applyWith(true); }

void TradeOffer::showInfoMenuForRPC() {
    const bool online = GameManager::instance().isOnline;
    // Where no announcement is shown (no local human to close it), a solo trade would never be
    // applied and the clock would stay paused: it is applied at once instead.
    if (!GameScreens::current().announceTrade(*this)) {
        if (!online) apply();
        return;
    }
    if (!online) TimerUtil::pause();
}

void TradeOffer::announcementClosed() {
    TimerUtil::release();
    if (!GameManager::instance().isOnline) apply();
}

void TradeOffer::logAnswer(int proposerId, Answer answer) const {
    const char* said = answer == Answer::YES ? "YES" : answer == Answer::NO ? "NO" : "WAITING";
    EventLog::emit("trade", proposerId, {{"step", "answer"}, {"by", proposerId}, {"to", proposerId == aId ? bId : aId},
                                         {"answer", said}, {"a", aId}, {"b", bId}, {"a_cash", aCash}, {"b_cash", bCash},
                                         {"a_cards", getCardsString(aId)}, {"b_cards", getCardsString(bId)}});
}

void TradeOffer::showInfoMenu() {
    showInfoMenuForRPC();
    if (!GameManager::instance().isOnline) return;
    doRPC(RemoteCall::tradeOfferApplied, 0, aId, bId, aCash, getCash(bId), getCardsString(aId), getCardsString(bId));
    applyForRPC();
}

void TradeOffer::doRPC(RemoteCall call, int playerId, int aId, int bId, int aCash, int bCash, const std::string& aCards,
                       const std::string& bCards) {
    const GamePath::Change sent(call, true, {playerId, aId, bId, aCash, bCash, aCards, bCards});
}

}  // namespace tycoon
