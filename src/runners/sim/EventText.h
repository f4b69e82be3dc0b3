#pragma once
// The two written forms of an event-log line: a JSON object (one line of a JSON Lines log) and
// a sentence a person can follow.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/events/EventLog.h"

namespace runners::sim {

/// Appends s as a JSON string (quoted and escaped) to out.
void appendJsonString(std::string& out, std::string_view s);
void appendJsonNumber(std::string& out, std::int64_t value);
/// Appends a field value in JSON.
void appendJsonValue(std::string& out, const tycoon::EventField::Value& value);

/// The JSON line of an event, without a newline: game, round, seat, the seat's cash after the
/// change (when the line concerns a seat), the event type, its fields, and the cash changes it
/// carries per seat ("changes", only when some seat's cash changed). extra is appended raw
/// before the closing brace (already formatted ,"key":value pairs).
void appendJsonLine(std::string& out, int game, int round, int seat, std::optional<std::int64_t> cash, std::string_view type,
                    const std::vector<tycoon::EventField>& fields, const tycoon::EventLog::CashChanges& changes,
                    std::string_view extra = {});

/// Names of seats and squares for the readable form.
struct Names {
    std::vector<std::string> seats;    ///< per seat
    std::vector<std::string> squares;  ///< per square id
    std::string seat(std::int64_t id) const;
    std::string square(std::int64_t id) const;
};

/// A sentence for the event, without a newline, e.g. "JOHN buys India (6) for 1000 from the bank".
std::string describe(std::string_view type, int seat, const std::vector<tycoon::EventField>& fields, const Names& names);

}  // namespace runners::sim
