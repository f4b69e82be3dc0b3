#pragma once
// One online game played by several devices in this process: each device a whole engine with
// the game scene, headless on its own virtual clock, its human's seat played by a HumanDriver,
// all of them in one room of a real room service on the loopback interface. The engines are
// stepped in lock-step on the calling thread: every device runs one frame, then every remote
// call sent in it is waited for until it has reached its receivers, and only then are the
// receivers told, each in turn, so a seed plays the same game again whatever the network's
// timing. Devices may leave during the game, and robots driven by the master take their seats.
//
// Every device writes the state hash of the game after every turn (the "state" line of the game
// path, with its seat as "device"); the game's result lists the turns where two devices did not
// agree.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runners/sim/RobotGame.h"

namespace engine {
class Engine;
class HeadlessBackend;
class RoomClient;
class RoomServer;
}  // namespace engine
namespace tycoon {
class OnlineController;
}

namespace runners::sim {

/// One device of an online game: its engine, its game's room controller and client, and the
/// state hashes it wrote.
struct OnlineDevice {
    int index = 0;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessBackend> backend;
    tycoon::OnlineController* online = nullptr;  ///< null once its game scene is gone
    engine::RoomClient* client = nullptr;
    int number = 0;  ///< the player number the service gave
    bool present = true;
    int leaveTurn = -1;  ///< -1: stays to the end
    bool humanOut = false;  ///< its human went bankrupt
    int turns = 0;       ///< state lines written
    int turnsBefore = 0;  ///< state lines written before the last frame
    std::map<int, std::string> hashes;  ///< turn -> state hash
    // Calls counted so far, for the lock-step.
    std::int64_t sentOthers = 0, sentAll = 0;
    std::uint64_t expected = 0;  ///< calls that must have reached this device
    std::int64_t refused = 0;    ///< calls it refused, as last read
    double lastChange = 0;
};

/// The devices of one online game and the room service they meet in, stepped in lock-step.
class OnlineTable {
public:
    /// settings.online devices (at least 2), game number `game` (seed settings.seed + game);
    /// settings.leaveAt, when given, says after which turn each device leaves.
    OnlineTable(const GameSettings& settings, int game, const GameOutput& output = {});
    ~OnlineTable();
    OnlineTable(const OnlineTable&) = delete;
    OnlineTable& operator=(const OnlineTable&) = delete;

    /// The service, the devices joined in order, the game started on every one; false (and the
    /// result's reason says why) when that failed.
    bool open();
    /// One frame of every device still present, every call sent in it delivered, departures
    /// seen by the others; false once the game is over (the result says how).
    bool step();
    /// Every call sent so far delivered and applied; false when the network stalled.
    bool deliver();
    /// The device leaves the room; true once every other device has heard of it.
    bool depart(int device);
    /// The game's result, with the devices' hashes compared (call once, at the end).
    GameResult finish();

    int devices() const { return static_cast<int>(devices_.size()); }
    OnlineDevice& device(int i) { return devices_[static_cast<size_t>(i)]; }

private:
    bool account();
    bool pollUntil(const std::function<bool()>& done);
    int presentCount() const;
    static bool listens(const OnlineDevice& d);
    void onEvent(int device, std::string_view type, int seat, const std::vector<tycoon::EventField>& fields,
                 const tycoon::EventLog::CashChanges& changes);
    void stop(bool finished, const char* reason);
    void compare();
    std::string verboseEnd() const;

    const GameSettings settings_;
    const GameOutput output_;
    GameResult result_;
    double cpuStart_ = 0;
    std::unique_ptr<engine::RoomServer> server_;
    std::string address_;
    std::string log_;
    std::vector<OnlineDevice> devices_;
    bool over_ = false;
};

/// Plays game number `game` on settings.online devices (seed settings.seed + game), on the
/// calling thread, which must have no engine of its own.
GameResult playOnlineGame(const GameSettings& settings, int game, const GameOutput& output = {});

}  // namespace runners::sim
