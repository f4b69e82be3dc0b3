/*
 * Renders one event, given as a type name, a seat and a list of keyed fields, either as a JSON
 * object or as an English sentence. The JSON functions append to the caller's string without
 * clearing it, so output can build up in one buffer. The sentence side looks fields up by key,
 * puts a default in place of a missing one, and turns seat and square ids into names through the
 * tables the caller fills in. It borrows the JSON value writer for values that are not strings.
 * Nothing is kept between calls, so they may come in whatever order suits the caller.
 */
#include "runners/sim/EventText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <type_traits>

namespace runners::sim {
namespace {

using tycoon::EventField;

// A linear search in which the first match wins if a key occurs twice. The pointer leads into the
// caller's vector, so it must not outlive it.
const EventField* field(const std::vector<EventField>& fields, std::string_view key) {
    for (const EventField& f : fields)
        if (f.key == key) return &f;
    return nullptr;
}

// The fallback covers a missing field and also one that holds a double or a string. A bool reads
// as 1 or 0, which is what lets boolOf go through here.
std::int64_t intOf(const std::vector<EventField>& fields, std::string_view key, std::int64_t fallback = 0) {
    const EventField* f = field(fields, key);
    if (!f) return fallback;
    if (const auto* v = std::get_if<std::int64_t>(&f->value)) return *v;
    if (const auto* b = std::get_if<bool>(&f->value)) return *b ? 1 : 0;
    return fallback;
}

// A missing field counts as false, and so does a string, even one that reads "true"; a non-zero
// integer counts as true.
bool boolOf(const std::vector<EventField>& fields, std::string_view key) { return intOf(fields, key) != 0; }

// A string comes back without quotes or escapes, other values in their JSON form, and a missing
// field as empty text.
std::string textOf(const std::vector<EventField>& fields, std::string_view key) {
    const EventField* f = field(fields, key);
    if (!f) return {};
    if (const auto* s = std::get_if<std::string>(&f->value)) return *s;
    std::string out;
    appendJsonValue(out, f->value);
    return out;
}

std::string plain(const EventField::Value& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    std::string out;
    appendJsonValue(out, value);
    return out;
}

std::string num(std::int64_t v) { return std::to_string(v); }

// Both 1 and -1 take the singular; 0 takes the plural, as in "0 houses".
std::string plural(std::int64_t n, const char* one, const char* many) { return num(n) + " " + (n == 1 || n == -1 ? one : many); }

}  // namespace

void appendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (const char ch : s) {
        // Where char is signed, the bytes of a multi-byte UTF-8 character are negative. Without
        // this cast they would pass the c < 0x20 test below and be escaped as control characters.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;  // UTF-8 passes through as it is
                }
        }
    }
    out += '"';
}

void appendJsonNumber(std::string& out, std::int64_t value) {
    // The longest 64-bit value, the minimum, has 20 characters with its sign, so the conversion
    // always fits and its error code needs no check. to_chars writes no terminator, hence the
    // append up to r.ptr.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void appendJsonValue(std::string& out, const EventField::Value& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int64_t>) {
                appendJsonNumber(out, v);
            } else if constexpr (std::is_same_v<T, double>) {
                char buf[32];
                // Without a precision this gives the shortest text that reads back as the same
                // double: 0.1 stays "0.1".
                const auto r = std::to_chars(buf, buf + sizeof buf, v);
                out.append(buf, r.ptr);
            } else if constexpr (std::is_same_v<T, bool>) {
                out += v ? "true" : "false";
            } else {
                // Whatever type is left must convert to string_view, so adding an alternative to
                // the variant that doesn't will stop the build here.
                appendJsonString(out, v);
            }
        },
        value);
}

void appendJsonLine(std::string& out, int game, int round, int seat, std::optional<std::int64_t> cash, std::string_view type,
                    const std::vector<EventField>& fields, const tycoon::EventLog::CashChanges& changes, std::string_view extra) {
    out += "{\"game\":";
    appendJsonNumber(out, game);
    out += ",\"round\":";
    appendJsonNumber(out, round);
    out += ",\"seat\":";
    appendJsonNumber(out, seat);
    // A missing cash leaves the key out altogether, so a reader can tell it from a cash of 0.
    if (cash) {
        out += ",\"cash\":";
        appendJsonNumber(out, *cash);
    }
    out += ",\"event\":";
    appendJsonString(out, type);
    for (const EventField& f : fields) {
        out += ',';
        appendJsonString(out, f.key);
        out += ':';
        appendJsonValue(out, f.value);
    }
    bool any = false;
    for (size_t s = 0; s < changes.size(); ++s) {
        if (changes[s] == 0) continue;
        // The first seat with a change opens the object, later ones add a comma, and the brace
        // after the loop closes it only if it was opened. Changes of 0, -200 and 200 give
        // ,"changes":{"1":-200,"2":200}; all zeros give nothing.
        out += any ? ",\"" : ",\"changes\":{\"";
        appendJsonNumber(out, static_cast<std::int64_t>(s));
        out += "\":";
        appendJsonNumber(out, changes[s]);
        any = true;
    }
    if (any) out += '}';
    out += extra;
    out += '}';
}

// A negative id means the bank; an id past the table, such as 7 with four names, becomes "seat 7".
std::string Names::seat(std::int64_t id) const {
    if (id >= 0 && id < static_cast<std::int64_t>(seats.size())) return seats[static_cast<size_t>(id)];
    return id < 0 ? "the bank" : "seat " + num(id);
}

std::string Names::square(std::int64_t id) const {
    if (id >= 0 && id < static_cast<std::int64_t>(squares.size())) return squares[static_cast<size_t>(id)] + " (" + num(id) + ")";
    return "square " + num(id);
}

// Each known type returns its own sentence, and a type or trade step without one falls through to
// the plain listing at the end. Absent numbers read as 0 unless a call passes another default.
std::string describe(std::string_view type, int seat, const std::vector<EventField>& f, const Names& names) {
    const std::string who = names.seat(seat);
    const auto sq = [&](std::string_view key) { return names.square(intOf(f, key)); };
    if (type == "turn") return "the turn passes to " + who;
    if (type == "state") return "turn " + num(intOf(f, "turn")) + " ends; the game's state hash is " + textOf(f, "hash");
    if (type == "roll") {
        std::string s = who + " rolls " + num(intOf(f, "d1")) + " + " + num(intOf(f, "d2"));
        if (boolOf(f, "double")) s += ", a double (" + num(intOf(f, "doubles")) + " in a row)";
        if (boolOf(f, "in_jail")) s += ", from jail";
        return s;
    }
    if (type == "move") {
        const std::string how = textOf(f, "how");
        const std::string route = " from " + sq("from") + " to " + sq("to");
        if (how == "jail") return who + " is taken to jail" + route;
        return who + (how == "fly" ? " flies " : " walks ") + plural(intOf(f, "steps"), "square", "squares") + route;
    }
    if (type == "start_bonus")
        return who + " gets " + num(intOf(f, "amount")) + (boolOf(f, "landing") ? " for landing on Start" : " for passing Start");
    if (type == "buy") {
        // The default of -1 makes a purchase without this field come from the bank; 0 would name
        // the first seat as the seller.
        const std::int64_t from = intOf(f, "from", -1);
        return who + " buys " + sq("land") + " for " + num(intOf(f, "price")) + " from " + names.seat(from);
    }
    if (type == "sell") return who + " gives up " + sq("land") + " for " + num(intOf(f, "price"));
    if (type == "rent") {
        const std::string owner = names.seat(intOf(f, "owner", -1));
        // The kind is replaced by particulars for the three kinds below; another kind stays in the
        // sentence as its own text.
        std::string detail = textOf(f, "kind");
        if (detail == "Land") {
            detail = plural(intOf(f, "houses"), "house", "houses");
            if (boolOf(f, "group_complete")) detail += ", whole group";
        } else if (detail == "Company") {
            detail = plural(intOf(f, "held"), "company", "companies") + " held, roll " + num(intOf(f, "last_roll"));
        } else if (detail == "Transport") {
            detail = plural(intOf(f, "held"), "transport", "transports") + " held";
        }
        if (boolOf(f, "double_rent")) detail += ", double rent";
        if (!boolOf(f, "paid"))
            return who + " owes " + owner + " " + num(intOf(f, "rent")) + " for " + sq("land") + " (" + detail +
                   ") but pays nothing: the owner is in jail";
        return who + " pays " + owner + " " + num(intOf(f, "rent")) + " rent for " + sq("land") + " (" + detail + ")";
    }
    if (type == "tax") return who + " pays " + num(intOf(f, "amount")) + " tax on " + sq("land");
    if (type == "parking") return who + " collects " + num(intOf(f, "amount")) + " on " + sq("land");
    if (type == "card") {
        std::string s = who + " draws a " + textOf(f, "deck") + " card: \"" + textOf(f, "text");
        if (const std::string t2 = textOf(f, "text2"); !t2.empty()) s += " " + t2;
        return s + "\"";
    }
    if (type == "house") {
        const std::int64_t change = intOf(f, "change");
        // The sign of change picks the verb and is dropped from the count: -2 reads "sells 2
        // houses".
        const std::string n = plural(change < 0 ? -change : change, "house", "houses");
        return who + (change >= 0 ? " builds " : " sells ") + n + " on " + sq("land") + " at " + num(intOf(f, "unit")) +
               " each, now " + num(intOf(f, "houses"));
    }
    if (type == "mortgage") return who + " mortgages " + sq("land") + " for " + num(intOf(f, "value"));
    if (type == "unmortgage") return who + " lifts the mortgage on " + sq("land") + " for " + num(intOf(f, "cost"));
    if (type == "jail") {
        if (boolOf(f, "in")) return who + " goes to jail (" + textOf(f, "why") + ")";
        std::string s = who + " leaves jail (" + textOf(f, "why");
        // This tests that the field is present, not its value, so a fee of 0 is still mentioned.
        if (field(f, "fee")) s += ", pays " + num(intOf(f, "fee"));
        return s + ")";
    }
    if (type == "bankrupt") return who + " goes bankrupt; " + plural(intOf(f, "lands"), "square goes", "squares go") + " back to the bank";
    if (type == "auction_end") {
        if (!boolOf(f, "sold")) return "nobody buys " + sq("land") + " at auction";
        return who + " wins the auction for " + sq("land") + " at " + num(intOf(f, "price"));
    }
    if (type == "auction_bid") {
        // This comes before the accepted test, so a bid that timed out is told as such whatever
        // its accepted field says.
        if (boolOf(f, "timeout")) return who + " does not answer in the auction for " + sq("land") + " and is out";
        if (!boolOf(f, "accepted")) return who + " drops out of the auction for " + sq("land") + " (best bid " + num(intOf(f, "best")) + ")";
        return who + " bids " + num(intOf(f, "bid")) + " for " + sq("land");
    }
    if (type == "trade" && textOf(f, "step") == "answer") {
        // Card lists read "5-12-": square ids, each followed by a dash.
        const auto side = [&](const char* who2, const char* cash, const char* cards) {
            std::string s = names.seat(intOf(f, who2)) + " gives " + num(intOf(f, cash));
            const std::string list = textOf(f, cards);
            for (size_t at = 0, n = 0; at < list.size(); ++n) {
                // With "5-12-", the first pass finds the dash at 1, takes "5" and moves to 2; the
                // second finds the dash at 4, takes "12" and moves to 5, the end. Without a last
                // dash, min turns npos into the length, so the final id is still read.
                const size_t dash = std::min(list.find('-', at), list.size());
                const std::string id = list.substr(at, dash - at);
                // std::stoll throws on text that doesn't start with a number, so empty or
                // non-digit pieces are skipped.
                if (!id.empty() && id.find_first_not_of("0123456789") == std::string::npos)
                    s += (n == 0 ? " and " : ", ") + names.square(std::stoll(id));
                at = dash + 1;
            }
            return s;
        };
        return who + " offers " + names.seat(intOf(f, "to")) + " a trade (" + side("a", "a_cash", "a_cards") + "; " +
               side("b", "b_cash", "b_cards") + "): " + textOf(f, "answer");
    }
    if (type == "trade" && textOf(f, "step") == "apply") return "the trade between " + names.seat(intOf(f, "a")) + " and " +
                                                              names.seat(intOf(f, "b")) + " is carried out";
    // Anything else: the type and its fields as they are.
    std::string s = (seat >= 0 ? who + " " : std::string()) + std::string(type);
    bool first = true;
    for (const EventField& e : f) {
        s += first ? ": " : ", ";
        s += std::string(e.key) + " " + plain(e.value);
        first = false;
    }
    return s;
}

}  // namespace runners::sim
