#pragma once
// One line per change of game state, for robot-game logs and replays. The game calls emit() at the
// moment a change happens; with no sink installed (the normal game) it costs one branch.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tycoon {

struct EventField {
    using Value = std::variant<std::int64_t, double, bool, std::string>;
    std::string key;
    Value value;

    EventField(std::string k, int v) : key(std::move(k)), value(static_cast<std::int64_t>(v)) {}
    EventField(std::string k, std::int64_t v) : key(std::move(k)), value(v) {}
    EventField(std::string k, double v) : key(std::move(k)), value(v) {}
    EventField(std::string k, bool v) : key(std::move(k)), value(v) {}
    EventField(std::string k, std::string v) : key(std::move(k)), value(std::move(v)) {}
    EventField(std::string k, const char* v) : key(std::move(k)), value(std::string(v)) {}
};

class EventLog {
public:
    // type: "roll", "move", "buy", "rent", ...; seat: the seat it concerns, -1 for none.
    using Sink = std::function<void(std::string_view type, int seat, const std::vector<EventField>& fields)>;

    // The sink is per thread, so games on several threads log apart.
    static void install(Sink sink);
    static void clear();
    static bool active();
    static void emit(std::string_view type, int seat, std::initializer_list<EventField> fields = {});
};

}  // namespace tycoon
