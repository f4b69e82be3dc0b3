/*
 * Forwards to the current GamePath, which holds the sink and the noted cash, so this class has no
 * state of its own.
 */
#include "game/events/EventLog.h"

#include "game/session/GamePath.h"

namespace tycoon {

void EventLog::install(Sink sink) { GamePath::current().installSink(std::move(sink)); }

void EventLog::clear() { GamePath::current().installSink(nullptr); }

bool EventLog::active() { return GamePath::current().hasSink(); }

void EventLog::emit(std::string_view type, int seat, std::initializer_list<EventField> fields) {
    GamePath::current().event(type, seat, std::vector<EventField>(fields));
}

void EventLog::noteCash(int seat, std::int64_t delta) { GamePath::current().noteCash(seat, delta); }

const EventLog::CashChanges& EventLog::pendingCash() { return GamePath::current().pendingCash(); }

bool EventLog::hasPendingCash() {
    // Seats are tested one by one because a sum could cancel out: a payment of 50 between two
    // seats notes -50 and +50.
    for (std::int64_t d : pendingCash())
        if (d != 0) return true;
    return false;
}

}  // namespace tycoon
