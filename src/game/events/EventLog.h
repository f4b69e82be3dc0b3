#pragma once
// One line per change of game state, for robot-game logs, replays and the listeners of the game
// path (game/session/GamePath.h), which keeps the sink. The operation that makes a change calls
// emit() right after it.
//
// Cash is accounted apart from the lines: every change of a seat's cash is noted (noteCash, from
// the player model), and the next emit carries all changes noted since the previous one. So an
// operation that moves money emits after moving it, and the line that describes it (rent, tax,
// a card) carries exactly the amounts it moved, for every seat concerned; summing the carried
// changes of a seat gives its cash at any line.
//
// Line types and their fields (seat is the seat the change concerns):
//   turn         the turn passes to seat
//   roll         d1, d2, double, doubles (in a row this turn), in_jail (before the roll)
//   move         from, to, steps, how ("walk", "fly", "jail")
//   start_bonus  amount, landing
//   buy          land, price, from (previous owner, -1 the bank)
//   sell         land, price (the square goes back to the bank, or on to a buyer)
//   rent         land, owner, kind, houses, group_complete (one owner, nothing mortgaged), held
//                (transports or companies of the owner that count), last_roll, double_rent, rent,
//                paid (false when a jailed owner collects nothing)
//   tax          land, amount
//   parking      land, amount
//   card         deck ("chance", "chest"), text, text2 (English), effect
//   house        land, change (+ built, - sold), houses (after), unit (cash per house)
//   mortgage     land, value
//   unmortgage   land, cost
//   jail         in (true: sent, false: freed), why
//   bankrupt     lands (squares returned to the bank)
//   auction_bid  land, bid, accepted, best, best_bidder (timeout when a seat did not answer)
//   auction_end  land, sold, price, starter; seat is the buyer (-1 none); the purchase follows
//                as a "buy" line
//   trade        step "answer": by, to, answer ("YES", "NO", "WAITING"), a, b, a_cash, b_cash,
//                a_cards, b_cards; step "apply": the trade's cash (its squares follow as "buy"
//                lines at price 0); step "refused": a, b, a_cash, b_cash, a_cards, b_cards,
//                land (a square its giver no longer holds), holder (its owner now; nothing moved)
//   state        turn (turns ended in this game), hash (16 hex digits: GamePath::stateHash),
//                online also device (the seat of the device's human); written when a turn
//                ends, before the "turn" line of the next seat
//   online_left  (online) seat's human left: robot, driven_here (this device plays it now)
//   online_master (online) this device became the master and plays seat's robot: driven_here
//   online_refused (online) a remote call ignored: call, why; seat is the sender's (-1 none)
//   quick_message (online) seat sent a quick message: to, text
// The robot-game summary counts auctions from "auction_end" lines and trades from "trade"
// answers (accepted when the answer is "YES").
#include <array>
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
    std::string_view key;  ///< always a literal
    Value value;

    EventField(std::string_view k, int v) : key(k), value(static_cast<std::int64_t>(v)) {}
    EventField(std::string_view k, std::int64_t v) : key(k), value(v) {}
    EventField(std::string_view k, double v) : key(k), value(v) {}
    EventField(std::string_view k, bool v) : key(k), value(v) {}
    EventField(std::string_view k, std::string v) : key(k), value(std::move(v)) {}
    EventField(std::string_view k, const char* v) : key(k), value(std::string(v)) {}
};

class EventLog {
public:
    /// Cash changes per seat carried by one line.
    using CashChanges = std::array<std::int64_t, 4>;
    /// type: "roll", "move", "buy", "rent", ...; seat: the seat it concerns, -1 for none.
    using Sink = std::function<void(std::string_view type, int seat, const std::vector<EventField>& fields,
                                    const CashChanges& changes)>;

    // The sink is the game session's, so games on several threads log apart.
    static void install(Sink sink);
    /// Removes the sink and forgets unclaimed cash changes.
    static void clear();
    static bool active();
    static void emit(std::string_view type, int seat, std::initializer_list<EventField> fields = {});
    /// A seat's cash changed by delta; the next line carries it.
    static void noteCash(int seat, std::int64_t delta);
    /// Cash changes noted and not yet carried by a line.
    static const CashChanges& pendingCash();
    static bool hasPendingCash();
};

}  // namespace tycoon
