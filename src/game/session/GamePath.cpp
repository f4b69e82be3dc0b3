#include "game/session/GamePath.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/board/ChanceController.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/session/GameSession.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"

namespace tycoon {
namespace {

// FNV-1a, 64 bits: the same digest on every machine and standard library.
class Digest {
public:
    void add(std::int64_t v) {
        for (int i = 0; i < 8; ++i) byte(static_cast<unsigned char>(static_cast<std::uint64_t>(v) >> (8 * i)));
    }
    void add(std::string_view s) {
        add(static_cast<std::int64_t>(s.size()));
        for (char c : s) byte(static_cast<unsigned char>(c));
    }
    std::uint64_t value() const { return h_; }

private:
    void byte(unsigned char b) {
        h_ ^= b;
        h_ *= 1099511628211ull;
    }
    std::uint64_t h_ = 14695981039346656037ull;
};

void addDeck(Digest& d, const std::vector<ChanceController::Card>& deck, int next) {
    d.add(next);
    d.add(static_cast<std::int64_t>(deck.size()));
    for (const ChanceController::Card& card : deck) d.add(card.textEnglish);
}

}  // namespace

GamePath& GamePath::current() { return GameSession::current().part<GamePath>(); }

GamePath::Change::Change(RemoteCall call, const AbstractPlayer& seat, std::vector<MessageArg> args)
    : path_(GamePath::current()) {
    if (seat.isNeededToDoRPC()) path_.send(call, args);
    path_.open();
}

GamePath::Change::Change(RemoteCall call, bool send, std::vector<MessageArg> args) : path_(GamePath::current()) {
    if (send) path_.send(call, args);
    path_.open();
}

GamePath::Change::Change() : path_(GamePath::current()) { path_.open(); }

GamePath::Change::~Change() { path_.close(); }

void GamePath::send(RemoteCall call, const std::vector<MessageArg>& args) {
    // A call the table does not allow would be misread by every other device: it is not sent.
    if (const std::string problem = checkRemoteArguments(call, args); !problem.empty()) {
        engine::log::error("remote call not sent: " + problem);
        return;
    }
    const RemoteCallInfo& info = remoteCallInfo(call);
    const std::string name(info.name);
    if (info.toAll) MessageSender::current().sendToAll(name, args);
    else MessageSender::current().sendToOthers(name, args);
}

// The store's change nests the same way, so the writes of the outermost change are one
// transaction: a kill leaves the game as it was before the change or after it, never between.
void GamePath::open() { GameSession::current().engine().prefs().beginChange(); }

void GamePath::close() { GameSession::current().engine().prefs().endChange(); }

void GamePath::addListener(GameListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) listeners_.push_back(&listener);
}

void GamePath::removeListener(GameListener& listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

void GamePath::installSink(EventLog::Sink sink) {
    sink_ = std::move(sink);
    pending_ = {};
}

void GamePath::noteCash(int seat, std::int64_t delta) {
    if (!sink_ || seat < 0 || seat >= static_cast<int>(pending_.size())) return;
    pending_[static_cast<size_t>(seat)] += delta;
}

void GamePath::event(std::string_view type, int seat, std::vector<EventField> fields) {
    // Cleared before anyone hears of it, so a sink that reads the game cannot see a change twice.
    const EventLog::CashChanges changes = pending_;
    pending_ = {};
    if (sink_) sink_(type, seat, fields, changes);
    if (listeners_.empty()) return;
    const GameEvent e{type, seat, fields, changes};
    for (GameListener* l : std::vector<GameListener*>(listeners_)) l->onGameEvent(e);
}

void GamePath::seatChanged(int seat, int cashDelta) {
    for (GameListener* l : std::vector<GameListener*>(listeners_)) l->onSeatChanged(seat, cashDelta);
}

void GamePath::squareChanged(LandScript& land, SquareChange what, int previousOwner, int houseChange) {
    for (GameListener* l : std::vector<GameListener*>(listeners_)) l->onSquareChanged(land, what, previousOwner, houseChange);
}

void GamePath::seatLeft(int seat) {
    for (GameListener* l : std::vector<GameListener*>(listeners_)) l->onSeatLeft(seat);
}

void GamePath::turnPassed(int previousSeat, int seat) {
    ++turnsEnded_;
    if (sink_) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(stateHash()));
        // Online, each device says whose it is, so the devices' lines can be compared.
        if (GameManager::instance().isOnline)
            event("state", -1, {{"turn", turnsEnded_}, {"hash", std::string(hex)}, {"device", PawnController::humanId()}});
        else
            event("state", -1, {{"turn", turnsEnded_}, {"hash", std::string(hex)}});
    }
    for (GameListener* l : std::vector<GameListener*>(listeners_)) l->onTurnPassed(previousSeat, seat);
}

void GamePath::tableSet() {
    for (GameListener* l : std::vector<GameListener*>(listeners_)) l->onTableSet();
}

std::uint64_t GamePath::stateHash() const {
    Digest d;
    const int players = GameManager::instance().numberOfPlayers;
    d.add(players);
    d.add(PawnController::getCurrentPlayerIndex());
    for (int seat = 0; seat < players; ++seat) {
        const PawnScript* pawn = PawnController::getPlayer(seat);
        const AbstractPlayer* m = pawn ? pawn->getModel() : nullptr;
        if (!m) {
            d.add(-1);
            continue;
        }
        d.add(m->getCash());
        d.add(m->getNetWorth());
        d.add(pawn->getCurrentPosition());
        d.add(m->getIsInJail());
        d.add(m->getJailTurnsCount());
        d.add(m->getJailCardsCount());
        d.add(m->getIsBankrupt());
    }
    for (const LandScript* land : LandsController::getLands()) {
        if (!land) continue;
        d.add(land->ownerId);
        d.add(land->houseCount);
        d.add(land->isMortgaged);
    }
    // Online, each device deals only the cards of the seats it plays and finds the others' cards
    // by their titles, so the decks' orders are each device's own and are left out.
    const ChanceController* cards = GameManager::instance().isOnline ? nullptr : ChanceController::instance();
    if (cards) {
        addDeck(d, cards->chances, ChanceController::currentChanceIndex());
        addDeck(d, cards->chests, ChanceController::currentChestIndex());
    }
    return d.value();
}

}  // namespace tycoon
