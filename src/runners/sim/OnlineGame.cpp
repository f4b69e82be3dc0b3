#include "runners/sim/OnlineGame.h"

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <thread>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/net/RoomClient.h"
#include "engine/net/RoomServer.h"
#include "game/online/OnlineController.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/robot/RobotTable.h"
#include "game/session/GamePath.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"
#include "game/ui/WinLooseMenuScript.h"
#include "scenes/Scenes.h"
#include "scenes/Sounds.h"
#include "runners/sim/EventText.h"

namespace runners::sim {
namespace {

using Clock = std::chrono::steady_clock;
using tycoon::EventField;
using tycoon::EventLog;
using tycoon::OnlineController;
using tycoon::PawnController;

// The network is real: a wait for it that takes longer than this is a fault, not a slow run.
constexpr auto kNetworkPatience = std::chrono::seconds(20);
// A device leaves at a turn drawn from this range.
constexpr int kFirstLeaveTurn = 2, kLastLeaveTurn = 120;

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::string_view text(const std::vector<EventField>& fields, std::string_view key) {
    for (const EventField& f : fields)
        if (f.key == key)
            if (const auto* s = std::get_if<std::string>(&f.value)) return *s;
    return {};
}

std::int64_t number(const std::vector<EventField>& fields, std::string_view key) {
    for (const EventField& f : fields)
        if (f.key == key)
            if (const auto* v = std::get_if<std::int64_t>(&f.value)) return *v;
    return -1;
}

}  // namespace


OnlineTable::OnlineTable(const GameSettings& settings, int game, const GameOutput& output) : settings_(settings), output_(output) {
    result_.game = game;
    result_.seed = settings.seed + static_cast<std::uint64_t>(game);
    result_.devices = std::clamp(settings.online, 2, 4);
    result_.humanSeat = 0;
    cpuStart_ = threadCpuSeconds();
}

OnlineTable::~OnlineTable() {
    // The engines go before the service, each with its own engine current.
    while (!devices_.empty()) {
        if (devices_.back().engine) {
            {
                const engine::EngineScope scope(*devices_.back().engine);
                devices_.back().backend.reset();
            }
            // Outside any scope, which would make the engine current again once it is gone.
            devices_.back().engine.reset();
        }
        devices_.pop_back();
    }
    server_.reset();
}

bool OnlineTable::open() {
    try {
        engine::RoomServerOptions options;
        options.address = "127.0.0.1";
        options.port = 0;
        // The devices' clocks are virtual and run many times faster than the wall clock: a
        // minute of play passes in a second, with its calls. The limit of a real service would
        // close them.
        options.maxMessagesPerSecond = 1'000'000;
        server_ = std::make_unique<engine::RoomServer>(options);
    } catch (const std::exception& e) {
        result_.reason = std::string("no room service: ") + e.what();
        return false;
    }
    address_ = "ws://127.0.0.1:" + std::to_string(server_->port());
    engine::Random leaves(result_.seed ^ 0x9e3779b97f4a7c15ull);
    devices_.reserve(static_cast<size_t>(result_.devices));
    for (int i = 0; i < result_.devices; ++i) {
        OnlineDevice& d = devices_.emplace_back();
        d.index = i;
        // A seed of its own for every device, as devices on different machines have: with one
        // seed for all, every seat threw the same dice one after another (seat 0 always came
        // first to every square), and a device that drew differently from the others was never
        // tried. The game's seed is device 0's.
        d.engine = std::make_unique<engine::Engine>(result_.seed + 0x9e3779b97f4a7c15ull * static_cast<std::uint64_t>(i));
        const engine::EngineScope scope(*d.engine);
        scenes::registerAll(*d.engine);
        scenes::buildSilent(*d.engine);
        PawnController::drawnDice() = true;
        tycoon::GameManager& gm = tycoon::GameManager::instance();
        gm.isOnline = true;
        gm.setHumanName("PLAYER" + std::to_string(i + 1));
        d.engine->loadSceneNow(scenes::kGame);
        d.backend = std::make_unique<engine::HeadlessBackend>(*d.engine);
        d.backend->runFrames(1);
        d.online = OnlineController::instance();
        if (!d.online || !scenes::boardError().empty()) {
            result_.reason = "no board";
            return false;
        }
        d.online->serviceAddress = address_;
        EventLog::install([this, i](std::string_view type, int seat, const std::vector<EventField>& fields,
                                    const EventLog::CashChanges& changes) { onEvent(i, type, seat, fields, changes); });
        if (!settings_.leaveAt.empty())
            d.leaveTurn = static_cast<size_t>(i) < settings_.leaveAt.size() ? settings_.leaveAt[static_cast<size_t>(i)] : -1;
        else if (settings_.leave > 0 && leaves.value() < static_cast<float>(settings_.leave))
            d.leaveTurn = leaves.range(kFirstLeaveTurn, kLastLeaveTurn);
    }
    // Joined one after another, so the player numbers (and the seats) follow the devices.
    for (OnlineDevice& d : devices_) {
        {
            const engine::EngineScope scope(*d.engine);
            d.online->connect();
            d.client = &d.engine->subsystem<engine::RoomClient>();
            // Polled only at the lock-step's barriers, never inside a device's frame.
            d.engine->removeEventSource(*d.client);
        }
        const auto joined = [&] {
            if (!d.client->inRoom()) return false;
            for (const OnlineDevice& other : devices_) {
                if (other.index > d.index) break;
                if (other.client->players().size() != static_cast<size_t>(d.index + 1)) return false;
                for (const engine::RoomPlayer& p : other.client->players())
                    if (p.nickname.empty() || !p.property<std::string>("country")) return false;
            }
            return true;
        };
        if (!pollUntil(joined)) {
            result_.reason = "could not join the room";
            return false;
        }
        d.number = d.client->localPlayerNumber();
    }
    {
        const engine::EngineScope scope(*devices_.front().engine);
        devices_.front().online->startButtonPressed();
    }
    if (!pollUntil([&] {
            for (const OnlineDevice& d : devices_)
                if (!d.online->isGameStarted()) return false;
            return true;
        })) {
        result_.reason = "the game did not start";
        return false;
    }
    account();
    for (OnlineDevice& d : devices_) {
        const engine::EngineScope scope(*d.engine);
        const HumanPolicy policy = settings_.human == HumanPolicy::None ? HumanPolicy::Sensible : settings_.human;
        d.engine->createObject("HumanDriver").addComponent<HumanDriver>(policy);
        d.lastChange = d.engine->time().unscaledTime;
    }
    return true;
}

bool OnlineTable::step() {
    if (over_) return false;
    for (OnlineDevice& d : devices_) {
        if (!d.present) continue;
        d.turnsBefore = d.turns;
        const engine::EngineScope scope(*d.engine);
        d.engine->frame(d.backend->frameStep());
    }
    if (!deliver()) {
        stop(false, "the network stalled");
        return false;
    }
    // Devices whose game scene is gone (the end screen's MENU) or whose connection went (a
    // second timed-out turn) have left; so has one whose moment to leave came.
    for (OnlineDevice& d : devices_) {
        if (!d.present) continue;
        bool gone = false;
        {
            const engine::EngineScope scope(*d.engine);
            gone = !OnlineController::instance() || !d.client->inRoom();
            // Its controller goes with its game scene.
            if (gone) d.online = nullptr;
            else d.refused = d.online->counts().refused;
        }
        const bool leaving = d.leaveTurn >= 0 && d.turns >= d.leaveTurn && presentCount() > 1 && !d.humanOut;
        // A device whose human is out leaves by the end screen; it is not counted as leaving.
        if (gone && d.humanOut) --result_.devicesLeft;
        if ((gone || leaving) && !depart(d.index)) {
            stop(false, "a departure was not seen");
            return false;
        }
    }
    if (presentCount() == 0) {
        stop(true, "every device left");
        return false;
    }
    bool over = true, stuck = false;
    int turns = 0;
    for (OnlineDevice& d : devices_) {
        if (!d.present) continue;
        const engine::EngineScope scope(*d.engine);
        if (tycoon::seatsInGame() > 1) over = false;
        turns = std::max(turns, d.turns);
        if (d.engine->time().unscaledTime - d.lastChange > settings_.stallSeconds) stuck = true;
    }
    if (over) stop(true, "last seat standing");
    else if (stuck) stop(false, "stuck");
    else if (turns > settings_.maxRounds * result_.devices) stop(false, "round limit");
    return !over_;
}

int OnlineTable::presentCount() const {
    int n = 0;
    for (const OnlineDevice& d : devices_) n += d.present ? 1 : 0;
    return n;
}

// A device still in the room hears its calls. One that left it in this frame (its human out,
// the end screen's MENU) hears nothing more, though the table sees it go only after delivery.
bool OnlineTable::listens(const OnlineDevice& d) { return d.present && d.client && d.client->inRoom(); }

// Adds the calls sent since the last look to what each receiver must have had; true when any
// was sent.
bool OnlineTable::account() {
    bool sent = false;
    for (OnlineDevice& from : devices_) {
        if (!from.online) continue;
        const engine::EngineScope scope(*from.engine);
        // A scene left in the frame (the end screen's MENU) took its controller with it.
        if (OnlineController::instance() != from.online) {
            from.online = nullptr;
            continue;
        }
        const auto& c = from.online->counts();
        const std::int64_t others = c.sentToOthers - from.sentOthers, all = c.sentToAll - from.sentAll;
        from.sentOthers = c.sentToOthers;
        from.sentAll = c.sentToAll;
        if (others == 0 && all == 0) continue;
        sent = true;
        for (OnlineDevice& to : devices_) {
            if (!listens(to)) continue;
            to.expected += static_cast<std::uint64_t>(all + (to.index == from.index ? 0 : others));
        }
    }
    return sent;
}

// Every call sent reaches its receivers before any of them hears of it; what they send in
// answer goes the same way, until nothing more is sent.
bool OnlineTable::deliver() {
    account();
    for (;;) {
        const auto until = Clock::now() + kNetworkPatience;
        for (;;) {
            bool all = true;
            for (const OnlineDevice& d : devices_)
                if (listens(d) && d.client->callsArrived() < d.expected) all = false;
            if (all) break;
            if (Clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        for (OnlineDevice& d : devices_) {
            if (!d.present) continue;
            const engine::EngineScope scope(*d.engine);
            d.client->pollEvents();
        }
        if (!account()) return true;
    }
}

// Polls every device until done() holds (the room's own messages, outside the lock-step).
bool OnlineTable::pollUntil(const std::function<bool()>& done) {
    const auto until = Clock::now() + kNetworkPatience;
    while (!done()) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        for (OnlineDevice& d : devices_) {
            if (!d.present || !d.client) continue;
            const engine::EngineScope scope(*d.engine);
            d.client->pollEvents();
        }
    }
    return true;
}

bool OnlineTable::depart(int index) {
    OnlineDevice& d = device(index);
    if (!d.present) return true;
    {
        const engine::EngineScope scope(*d.engine);
        if (OnlineController* online = OnlineController::instance()) online->disconnect();
        else d.client->disconnect();
        d.client->pollEvents();
    }
    d.present = false;
    ++result_.devicesLeft;
    // What it wrote in the frame it left in is no longer the room's game (a device that timed
    // out twice passes the turn on by itself after leaving).
    d.hashes.erase(d.hashes.upper_bound(d.turnsBefore), d.hashes.end());
    return pollUntil([&] {
        for (const OnlineDevice& other : devices_) {
            if (!other.present) continue;
            const engine::RoomState* room = other.client->room();
            if (!room || other.client->player(d.number)) return false;
            if (!other.client->player(room->masterNumber)) return false;
        }
        return true;
    });
}

void OnlineTable::onEvent(int device, std::string_view type, int seat, const std::vector<EventField>& fields,
                          const EventLog::CashChanges& changes) {
    OnlineDevice& d = devices_[static_cast<size_t>(device)];
    d.lastChange = d.engine->time().unscaledTime;
    if (settings_.log) {
        // Every device's lines, each marked with the device that wrote it.
        std::optional<std::int64_t> cash;
        if (tycoon::PawnScript* pawn = PawnController::getPlayer(seat); pawn && pawn->getModel()) cash = pawn->getModel()->getCash();
        appendJsonLine(log_, result_.game, d.turns / result_.devices + 1, seat, cash, type, fields, changes,
                       ",\"on_device\":" + std::to_string(device));
        log_ += '\n';
        if (log_.size() > 32 * 1024 && output_.log) {
            output_.log(result_.game, log_);
            log_.clear();
        }
    }
    if (type == "online_left" || type == "online_master")
        for (const EventField& f : fields)
            if (f.key == "driven_here" && std::get<bool>(f.value)) ++result_.seatsTakenOver;
    if (type == "bankrupt" && seat == d.index) d.humanOut = true;
    if (type != "state") return;
    d.turns = static_cast<int>(number(fields, "turn"));
    d.hashes[d.turns] = std::string(text(fields, "hash"));
}

void OnlineTable::stop(bool finished, const char* reason) {
    over_ = true;
    result_.finished = finished;
    result_.reason = reason;
    for (OnlineDevice& d : devices_) {
        if (!d.present) continue;
        const engine::EngineScope scope(*d.engine);
        result_.ranking = tycoon::WinLooseMenuScript::rankSeats(tycoon::GameManager::instance().numberOfPlayers);
        result_.winner = finished && !result_.ranking.empty() ? result_.ranking.front() : -1;
        result_.rounds = d.turns / std::max(1, result_.devices);
        break;
    }
}

// Every turn that two or more devices wrote a hash for, compared.
void OnlineTable::compare() {
    std::map<int, std::vector<std::pair<int, std::string>>> byTurn;
    for (const OnlineDevice& d : devices_)
        for (const auto& [turn, hash] : d.hashes) byTurn[turn].push_back({d.index, hash});
    for (const auto& [turn, hashes] : byTurn) {
        if (hashes.size() < 2) continue;
        ++result_.turnsCompared;
        bool same = true;
        for (const auto& h : hashes) same = same && h.second == hashes.front().second;
        if (same) continue;
        ++result_.disagreements;
        if (!result_.firstDisagreement.empty()) continue;
        result_.firstDisagreement = "turn " + std::to_string(turn) + ": devices";
        for (const auto& [device, hash] : hashes) result_.firstDisagreement += " " + std::to_string(device) + "=" + hash;
    }
}

GameResult OnlineTable::finish() {
    compare();
    for (OnlineDevice& d : devices_) {
        if (!d.engine) continue;
        const engine::EngineScope scope(*d.engine);
        result_.gameSeconds = std::max(result_.gameSeconds, d.engine->time().unscaledTime);
        if (d.present && OnlineController::instance() == d.online && d.online) d.refused = d.online->counts().refused;
        result_.callsRefused += d.refused;
    }
    result_.cpuSeconds = threadCpuSeconds() - cpuStart_;
    if (output_.log && !log_.empty()) output_.log(result_.game, log_);
    if (output_.verbose) output_.verbose(result_.game, verboseEnd());
    return std::move(result_);
}

std::string OnlineTable::verboseEnd() const {
    std::string s = "game " + std::to_string(result_.game) + " | online, " + std::to_string(result_.devices) + " devices, seed " +
                    std::to_string(result_.seed) + ": " + (result_.finished ? "ended" : "unfinished") + " (" + result_.reason +
                    ") after " + std::to_string(result_.turnsCompared) + " turns compared, " +
                    std::to_string(result_.disagreements) + " disagreements, " + std::to_string(result_.devicesLeft) +
                    " devices left";
    if (!result_.firstDisagreement.empty()) s += "; first: " + result_.firstDisagreement;
    return s + "\n";
}

GameResult playOnlineGame(const GameSettings& settings, int game, const GameOutput& output) {
    OnlineTable table(settings, game, output);
    if (table.open())
        while (table.step()) {
        }
    return table.finish();
}

}  // namespace runners::sim
