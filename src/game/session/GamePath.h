#pragma once
// The one road every change of the game's state takes. An operation of the player model, the
// turn controller, the board, the cards, the auction or a trade opens a Change, which
//   (a) sends the operation's remote call to the other devices first, when this device drives
//       the seat (checked against the table of remote calls),
//   (b) lets the operation apply the change,
//   (c) keeps every saved-game write of the change, nested operations included, in one
//       transaction of the store, committed when the outermost change ends,
//   (d) writes the change's event-log lines (EventLog),
//   (e) leaves the state that the per-turn state hash folds (stateHash, the "state" line when a
//       turn passes), and
//   (f) tells the listeners: the screens, the panels, the sounds and the pieces on the board
//       follow the game through GameListener and never are called by the rules.
// A call received from another device is applied through the same operations; there the seat is
// driven elsewhere, so nothing is sent again.
//
//   void AbstractPlayer::mortgage(int landId) {
//       const GamePath::Change change(RemoteCall::mortgage, *this, {id, landId});
//       ... apply, save, EventLog::emit("mortgage", ...), GamePath::current().squareChanged(...)
//   }
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/events/EventLog.h"
#include "game/online/RemoteCall.h"

namespace tycoon {

class AbstractPlayer;
class LandScript;

/// What changed on a square.
enum class SquareChange { Owner, Mortgage, Houses, Cleared };

/// One event line as the listeners and the log see it.
struct GameEvent {
    std::string_view type;
    int seat = -1;
    const std::vector<EventField>& fields;
    const EventLog::CashChanges& changes;  ///< cash moved since the previous line, per seat
};

/// Whoever follows the game. Every callback comes right after the change, on the game's thread,
/// while the change's operation is still running, so a listener must not change the game.
class GameListener {
public:
    virtual ~GameListener() = default;
    /// An event line, as written to the event log.
    virtual void onGameEvent(const GameEvent& /*event*/) {}
    /// A seat's cash, owned value, jail or bankruptcy changed; cashDelta is the cash moved (0 for
    /// the other values).
    virtual void onSeatChanged(int /*seat*/, int /*cashDelta*/) {}
    /// A square changed: its owner (previousOwner says from whom), its mortgage, its houses
    /// (houseChange built or sold) or everything at once (back to the bank with nothing on it).
    virtual void onSquareChanged(LandScript& /*land*/, SquareChange /*what*/, int /*previousOwner*/, int /*houseChange*/) {}
    /// A seat left the game (bankrupt): its pawn leaves the board.
    virtual void onSeatLeft(int /*seat*/) {}
    /// The turn passed from previousSeat to seat.
    virtual void onTurnPassed(int /*previousSeat*/, int /*seat*/) {}
    /// The seats of a new or continued game are set and their pawns shown.
    virtual void onTableSet() {}
};

class GamePath {
public:
    /// The path of the calling thread's game session.
    static GamePath& current();

    /// One change, open from its construction to its destruction. Changes nest: the store
    /// commits when the outermost one ends.
    class Change {
    public:
        /// A change made by seat: its call is sent first when this device drives the seat.
        Change(RemoteCall call, const AbstractPlayer& seat, std::vector<MessageArg> args);
        /// A change whose call is sent when send is true (the turn controller decides itself).
        Change(RemoteCall call, bool send, std::vector<MessageArg> args);
        /// A change the other devices make for themselves (each device applies it on its own).
        Change();
        ~Change();
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;

    private:
        GamePath& path_;
    };

    void addListener(GameListener& listener);
    void removeListener(GameListener& listener);

    // ---- Used by the operations, inside a change ----
    /// An event line: to the log's sink, then to the listeners.
    void event(std::string_view type, int seat, std::vector<EventField> fields);
    void seatChanged(int seat, int cashDelta);
    void squareChanged(LandScript& land, SquareChange what, int previousOwner = -1, int houseChange = 0);
    void seatLeft(int seat);
    /// The turn passes: writes the "state" line of the turn that ended, then tells the listeners.
    void turnPassed(int previousSeat, int seat);
    void tableSet();

    /// A digest of the game as it stands: the seats (cash, owned value, square, jail, cards,
    /// bankruptcy), the squares (owner, houses, mortgage), the current seat and, in a game on
    /// one device, both decks. Two devices, or two runs of one seed, that agree on the game
    /// agree on it.
    std::uint64_t stateHash() const;

    // ---- The event log (EventLog forwards here) ----
    void installSink(EventLog::Sink sink);
    bool hasSink() const { return static_cast<bool>(sink_); }
    void noteCash(int seat, std::int64_t delta);
    const EventLog::CashChanges& pendingCash() const { return pending_; }

private:
    void open();
    void close();
    void send(RemoteCall call, const std::vector<MessageArg>& args);

    std::vector<GameListener*> listeners_;
    EventLog::Sink sink_;
    EventLog::CashChanges pending_{};
    int turnsEnded_ = 0;
};

}  // namespace tycoon
