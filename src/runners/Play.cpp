// The game as a player starts it: a window with the intro, then the menu, which leads into games.
// With the human driver, the same start played by the driver: one online game, found through the
// menu's ONLINE GAME and the lobby as a person finds it, to its end screen.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "engine/backend/DesktopNotifications.h"
#include "engine/backend/WindowBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/Notifications.h"
#include "engine/store/PrefsStore.h"
#include "game/events/EventLog.h"
#include "game/online/OnlineController.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/WinLooseMenuScript.h"
#include "runners/Programs.h"
#include "runners/sim/EventText.h"
#include "runners/sim/HumanDriver.h"
#include "scenes/Scenes.h"
#include "scenes/Sounds.h"

namespace runners {
namespace {

using tycoon::OnlineController;
using tycoon::PawnController;

// Real seconds the end screen may stay before the program ends without the driver leaving it
// (the monkey never does).
constexpr double kEndScreenHoldSeconds = 10.0;
// Real seconds the driven game goes on showing a lost connection before the program ends.
constexpr double kLostConnectionHoldSeconds = 3.0;

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string nameOf(int seat) {
    const tycoon::PawnScript* pawn = PawnController::getPlayer(seat);
    return pawn && pawn->getModel() ? pawn->getModel()->playerName : "?";
}

std::string originLine(const OnlineController::ServiceOrigin& o) {
    switch (o.source) {
        case engine::RoomServiceSource::Hosted: return "room service: hosted by this window at " + o.address + ", announced as \"" + o.hostName + "\"";
        case engine::RoomServiceSource::LocalNetwork:
            return "room service: joined the one on the local network at " + o.address + ", hosted by \"" + o.hostName + "\"";
        case engine::RoomServiceSource::Configured: break;
    }
    return "room service: the configured one at " + o.address;
}

// The driver's one online game, frame by frame, told on standard output as it goes: where the
// room service is, who is seated, the start, the end.
Outcome playDriven(engine::Engine& engine, engine::WindowBackend& window, const PlaySettings& s, sim::HumanPolicy policy,
                   std::ofstream& log) {
    engine::GameObject& holder = engine.createObject("HumanDriver");
    // It plays from the menu into the game scene, so it outlives the scene loads.
    engine.dontDestroyOnLoad(holder);
    const sim::HumanDriver& driver = holder.addComponent<sim::HumanDriver>(policy);
    int turns = 0;
    if (log.is_open())
        tycoon::EventLog::install([&](std::string_view type, int seat, const std::vector<tycoon::EventField>& fields,
                                      const tycoon::EventLog::CashChanges& changes) {
            if (type == "state") ++turns;
            std::optional<std::int64_t> cash;
            if (const tycoon::PawnScript* pawn = PawnController::getPlayer(seat); pawn && pawn->getModel()) cash = pawn->getModel()->getCash();
            const int players = std::max(1, tycoon::GameManager::instance().numberOfPlayers);
            std::string line;
            sim::appendJsonLine(line, 0, turns / players + 1, seat, cash, type, fields, changes);
            log << line << '\n';
            log.flush();  // read while the game goes on
        });
    else
        tycoon::EventLog::install([&](std::string_view type, int, const std::vector<tycoon::EventField>&,
                                      const tycoon::EventLog::CashChanges&) { turns += type == "state" ? 1 : 0; });

    const float speed = static_cast<float>(s.speed);
    engine.time().timeScale = speed;
    say("the " + s.human + " human driver plays an online game from the menu, seed " + std::to_string(s.seed) + ", speed " +
        std::to_string(s.speed));
    using Clock = std::chrono::steady_clock;
    const Clock::time_point began = Clock::now();
    const auto seconds = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };
    bool toldOrigin = false, started = false;
    std::size_t seated = 0;
    std::optional<Clock::time_point> endedAt, lostAt;
    std::optional<Clock::time_point> startedAt;
    Outcome outcome{1, ""};
    while (window.isOpen() && !engine.quitRequested()) {
        window.runFrame();
        // A popup that pauses the game gives back the normal pace when it closes; the driven
        // game's normal pace is the chosen speed.
        if (engine.time().timeScale == 1.0f) engine.time().timeScale = speed;
        const OnlineController* online = OnlineController::instance();
        if (online && !toldOrigin)
            if (const auto origin = online->serviceOrigin()) {
                say(originLine(*origin));
                toldOrigin = true;
            }
        if (online && !started && online->playerNumberToPawnId.size() != seated) {
            seated = online->playerNumberToPawnId.size();
            say("lobby: " + std::to_string(seated) + " seated, this window's human in seat " + std::to_string(PawnController::humanId()) +
                (online->isMasterClient() ? ", the master" : ""));
        }
        if (online && online->isGameStarted() && !started) {
            started = true;
            startedAt = Clock::now();
            say("the game starts: " + std::to_string(tycoon::GameManager::instance().numberOfPlayers) + " players, this window's human in seat " +
                std::to_string(PawnController::humanId()));
        }
        const tycoon::GameMenuController* menu = tycoon::GameMenuController::instance();
        if (started && !endedAt && menu && menu->popups.winLooseMenu && menu->popups.winLooseMenu->activeInHierarchy()) {
            endedAt = Clock::now();
            const std::vector<int> ranking = tycoon::WinLooseMenuScript::rankSeats(tycoon::GameManager::instance().numberOfPlayers);
            const int winner = ranking.empty() ? -1 : ranking.front();
            say("the game is over after " + std::to_string(turns) + " turns and " + std::to_string(static_cast<int>(seconds(*startedAt))) +
                " s: " + nameOf(winner) + " (seat " + std::to_string(winner) + ") wins; this window's human " +
                (winner == PawnController::humanId() ? "won" : "lost"));
            outcome.status = 0;
        }
        if (endedAt) {
            if (engine.activeScene().name() == scenes::kMenu) {
                say("the human left the end screen");
                break;
            }
            if (seconds(*endedAt) > kEndScreenHoldSeconds) break;
            continue;
        }
        if (started && online && !online->isConnected()) {
            if (!lostAt) {
                lostAt = Clock::now();
                say("the connection to the room service went during the game");
            }
            if (seconds(*lostAt) > kLostConnectionHoldSeconds) break;
        }
    }
    if (!endedAt) say("the window closed before the game was over, after " + std::to_string(turns) + " turns");
    say("the human driver pressed " + std::to_string(driver.getPresses()) + " times, " + std::to_string(driver.getFaults().size()) +
        " screen faults, in " + std::to_string(static_cast<int>(seconds(began))) + " s");
    for (const std::string& fault : driver.getFaults()) say("  " + fault);
    tycoon::EventLog::clear();
    return outcome;
}

}  // namespace

Outcome playGame(const PlaySettings& settings) {
    std::optional<sim::HumanPolicy> policy;
    if (!settings.human.empty()) {
        policy = sim::humanPolicyNamed(settings.human);
        if (!policy) return {2, "--human must be sensible or monkey, not \"" + settings.human + "\""};
    }
    std::ofstream log;
    if (!settings.log.empty()) {
        log.open(settings.log, std::ios::trunc);
        if (!log) return {2, "cannot write the log " + settings.log.string()};
    }
    engine::Engine engine(settings.seed);
    const std::filesystem::path dir = settings.dataDir.empty() ? engine::defaultDataDir() : settings.dataDir;
    engine.setPrefs(engine::openSqliteStore(engine::prefsFile(dir)));
    // The player's own game sends its analytics to the state folder and its daily reminder to
    // the desktop; robot games and tests keep both quiet.
    engine::Analytics::of(engine).install(std::make_unique<engine::AnalyticsFile>(engine::AnalyticsFile::defaultFile()));
    engine::Notifications::of(engine).install(std::make_unique<engine::DesktopNotifications>("Globe Tycoon"));
    scenes::registerAll(engine);
    // A broken board file stops the game here, with the one line that says what is wrong.
    if (const std::string problem = scenes::checkBoard(); !problem.empty()) {
        engine::log::error(problem);
        return {1, ""};
    }

    engine::WindowBackend window(engine);
    engine::WindowOptions options;
    options.shaderCache = shaderCacheFile();
    options.minimumWidth = scenes::kMinimumWindowWidth;
    options.minimumHeight = scenes::kMinimumWindowHeight;
    if (policy) options.title = "Globe Tycoon - the human driver online";
    if (std::optional<Outcome> failed = openWindow(window, options, "tycoon", "the game window")) {
        if (failed->status != kExitNoDisplay) engine::log::error(failed->error);
        return {failed->status == kExitNoDisplay ? kExitNoDisplay : 1, ""};
    }

    engine.loadSceneNow(scenes::kIntro);
    // The sounds are made while the intro plays, so the menu does not wait for them; from its
    // first picture on, which they would slow on a machine of few cores. The pause music waits
    // for the first pause.
    window.runFrame();
    std::jthread sounds([] {
        scenes::soundBank();
        scenes::menuMusic();
    });
    if (policy) return playDriven(engine, window, settings, *policy, log);
    window.run();
    return {};
}

std::filesystem::path shaderCacheFile() { return engine::defaultCacheDir() / "shaders.bin"; }

std::optional<Outcome> openWindow(engine::WindowBackend& window, const engine::WindowOptions& options, const char* who,
                                  const char* what) {
    const std::string why = window.open(options);
    if (why.empty()) return std::nullopt;
    if (why.rfind("no display: ", 0) != 0) return Outcome{2, why};
    std::fprintf(stderr,
                 "%s: no display to open %s on (%s); to follow a robot game in the terminal instead, run: tycoon sim "
                 "--games 1 --verbose\n",
                 who, what, why.substr(12).c_str());
    return Outcome{kExitNoDisplay, ""};
}

}  // namespace runners
