#include "game/events/EventLog.h"

#include "game/session/GameSession.h"

namespace tycoon {
namespace {
struct LogState {
    EventLog::Sink sink;
    EventLog::CashChanges pending{};
};
LogState& state() { return GameSession::current().part<LogState>(); }
}  // namespace

void EventLog::install(Sink sink) {
    state().sink = std::move(sink);
    state().pending = {};
}

void EventLog::clear() {
    state().sink = nullptr;
    state().pending = {};
}

bool EventLog::active() { return static_cast<bool>(state().sink); }

void EventLog::emit(std::string_view type, int seat, std::initializer_list<EventField> fields) {
    if (!state().sink) return;
    // Cleared before the sink runs, so a sink that reads the game cannot see a change twice.
    const CashChanges changes = state().pending;
    state().pending = {};
    state().sink(type, seat, std::vector<EventField>(fields), changes);
}

void EventLog::noteCash(int seat, std::int64_t delta) {
    if (!state().sink || seat < 0 || seat >= static_cast<int>(state().pending.size())) return;
    state().pending[static_cast<size_t>(seat)] += delta;
}

const EventLog::CashChanges& EventLog::pendingCash() { return state().pending; }

bool EventLog::hasPendingCash() {
    for (std::int64_t d : state().pending)
        if (d != 0) return true;
    return false;
}

}  // namespace tycoon
