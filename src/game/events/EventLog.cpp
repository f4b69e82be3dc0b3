#include "game/events/EventLog.h"

namespace tycoon {
namespace {
thread_local EventLog::Sink t_sink;
}

void EventLog::install(Sink sink) { t_sink = std::move(sink); }
void EventLog::clear() { t_sink = nullptr; }
bool EventLog::active() { return static_cast<bool>(t_sink); }

void EventLog::emit(std::string_view type, int seat, std::initializer_list<EventField> fields) {
    if (!t_sink) return;
    t_sink(type, seat, std::vector<EventField>(fields));
}

}  // namespace tycoon
