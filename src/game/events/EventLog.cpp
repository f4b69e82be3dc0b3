#include "game/events/EventLog.h"

namespace tycoon {
namespace {
thread_local EventLog::Sink t_sink;
thread_local EventLog::CashChanges t_pending{};
}  // namespace

void EventLog::install(Sink sink) {
    t_sink = std::move(sink);
    t_pending = {};
}

void EventLog::clear() {
    t_sink = nullptr;
    t_pending = {};
}

bool EventLog::active() { return static_cast<bool>(t_sink); }

void EventLog::emit(std::string_view type, int seat, std::initializer_list<EventField> fields) {
    if (!t_sink) return;
    // Cleared before the sink runs, so a sink that reads the game cannot see a change twice.
    const CashChanges changes = t_pending;
    t_pending = {};
    t_sink(type, seat, std::vector<EventField>(fields), changes);
}

void EventLog::noteCash(int seat, std::int64_t delta) {
    if (!t_sink || seat < 0 || seat >= static_cast<int>(t_pending.size())) return;
    t_pending[static_cast<size_t>(seat)] += delta;
}

const EventLog::CashChanges& EventLog::pendingCash() { return t_pending; }

bool EventLog::hasPendingCash() {
    for (std::int64_t d : t_pending)
        if (d != 0) return true;
    return false;
}

}  // namespace tycoon
