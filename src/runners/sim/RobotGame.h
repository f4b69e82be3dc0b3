#pragma once
// One game of robots only, played headless on the virtual clock in an engine of its own: the game
// scene, every seat a robot (no local human), physical dice as in a solo game or drawn values as
// in an online game, until one seat is left or a round limit is reached. Every change of game
// state becomes one JSON line and, if asked, one readable line.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/events/EventLog.h"
#include "runners/sim/HumanDriver.h"

namespace runners::sim {

enum class DiceMode { Physical, Drawn };

const char* diceModeName(DiceMode mode);

struct GameSettings {
    int players = 4;
    std::uint64_t seed = 1;  ///< game number i plays with seed + i
    int cash = 15000;
    std::array<int, 4> hardness{1, 1, 1, 1};  ///< per seat
    int maxRounds = 500;
    DiceMode dice = DiceMode::Physical;
    bool log = false;      ///< keep the JSON lines
    bool verbose = false;  ///< keep the readable lines
    /// Virtual seconds without any change of game state after which a game counts as stuck.
    double stallSeconds = 600;
    /// Folder of the preferences file the game's saved game is written through to, as a solo
    /// game's is; empty: the game keeps its preferences in memory and touches no saved game.
    std::string dataDir;
    /// Continue the robot game saved in dataDir instead of starting a new one.
    bool continueSaved = false;
    /// None: robots in every seat. Otherwise the local human sits in seat 0, played through the
    /// screens by a HumanDriver of this policy; the game ends when the human wins or goes
    /// bankrupt.
    HumanPolicy human = HumanPolicy::None;
    /// 0: a game on one device. 2..4: an online game of that many devices, each with its human
    /// driven by the human policy (sensible when none is given), through a room service on the
    /// loopback interface.
    int online = 0;
    /// Online: the chance that a device leaves the game at a random turn (its seat becomes a
    /// robot driven by the master).
    double leave = 0;
    /// Online, when not empty: after which turn each device leaves (-1: it stays), in place of
    /// the drawn departures.
    std::vector<int> leaveAt;
};

/// One line of the game as it is written, handed to an observer on the game's own thread right
/// after the change, while the game's objects can still be inspected.
struct LoggedEvent {
    int game = 0;
    int round = 0;
    int seat = -1;
    std::string_view type;
    const std::vector<tycoon::EventField>* fields = nullptr;
    const tycoon::EventLog::CashChanges* changes = nullptr;
    std::string_view json;  ///< the line as written, without its newline
};
using Observer = std::function<void(const LoggedEvent&)>;

/// Text produced by a game while it plays; sinks may be called from any game's thread.
struct GameOutput {
    std::function<void(int game, std::string_view text)> log;
    std::function<void(int game, std::string_view text)> verbose;
};

struct GameResult {
    int game = 0;
    std::uint64_t seed = 0;
    bool finished = false;       ///< one seat is left
    std::string reason;          ///< "last seat standing", "human bankrupt", "round limit", "stuck", "no board"
    int rounds = 0;              ///< rounds begun
    std::vector<int> ranking;    ///< seats, best first, as the end screen ranks them
    int winner = -1;             ///< the last seat standing, -1 when unfinished
    std::vector<std::string> behaviour;  ///< per seat: "BuyerBehaviour", "ExchangerBehaviour", ...
    std::vector<int> hardness;           ///< per seat
    int tradesProposed = 0;
    int tradesAccepted = 0;
    int auctions = 0;
    double gameSeconds = 0;  ///< virtual seconds played
    double cpuSeconds = 0;   ///< CPU time of the game's thread
    std::size_t lines = 0;   ///< event lines written
    int humanSeat = -1;      ///< the driven human's seat, -1 without one
    int humanPresses = 0;    ///< presses the driver made
    std::vector<std::string> humanFaults;  ///< what the driver found wrong on the screens
    // Online games.
    int devices = 0;              ///< devices that played
    int devicesLeft = 0;          ///< of those, devices that left before the end
    int turnsCompared = 0;        ///< turns whose state hashes two or more devices wrote
    int disagreements = 0;        ///< of those, turns where the hashes differed
    std::string firstDisagreement;  ///< "turn T: devices a=HASH, b=HASH"
    std::int64_t callsRefused = 0;  ///< remote calls the receivers refused
    int seatsTakenOver = 0;         ///< seats a device began to play as a robot for a departed human
};

/// Plays game number `game` (seed settings.seed + game) on the calling thread, which must have
/// no engine of its own and no game state left from an earlier game: run each game on a fresh
/// thread (playGames does). Lines go to output as the game produces them, in order.
GameResult playGame(const GameSettings& settings, int game, const GameOutput& output = {}, const Observer& observer = {});

}  // namespace runners::sim
