// `tycoon watch`: a game of robots only in the window, from the first roll to the end, at the
// chosen speed. The window stays on the final board for a few seconds, then the program ends.
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "engine/backend/WindowBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/turn/PawnController.h"
#include "scenes/RobotShow.h"
#include "scenes/Scenes.h"

namespace app {
namespace {

struct WatchArgs {
    std::string players = "4";
    std::string seed;
    std::string speed = "1";
};

// The exit status when there is no display (EX_UNAVAILABLE of sysexits.h).
constexpr int kExitNoDisplay = 69;
// Real seconds the final board stays on screen.
constexpr double kEndHoldSeconds = 4.0;

int fail(const std::string& message) { return failArgument("watch", message); }

int runWatch(const WatchArgs& a, const std::vector<std::string>& extras) {
    if (!extras.empty()) return fail("unknown argument " + extras.front() + " (see tycoon watch --help)");
    const auto players = wholeNumber(a.players, 2, 4);
    if (!players) return fail("--players must be 2, 3 or 4, not \"" + a.players + "\"");
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (!a.seed.empty()) {
        const auto s = wholeNumber(a.seed, 0, 999'999'999'999'999'999LL);
        if (!s) return fail("--seed must be a whole number from 0 to 999999999999999999, not \"" + a.seed + "\"");
        seed = static_cast<std::uint64_t>(*s);
    }
    if (a.speed != "1" && a.speed != "2" && a.speed != "4") return fail("--speed must be 1, 2 or 4, not \"" + a.speed + "\"");
    if (const std::string problem = scenes::checkBoard(); !problem.empty()) return fail(problem);

    // A watched game shows its warnings and errors only, not every step of the robots.
    engine::log::setLevel(engine::LogLevel::Warning);
    engine::Engine engine(seed);
    // Preferences stay in memory: a watched game is not the player's and is never saved.
    engine::WindowBackend window(engine);
    engine::WindowOptions options;
    options.title = "Globe Tycoon - robots playing";
    if (const std::string why = window.open(options); !why.empty()) {
        if (why.rfind("no display: ", 0) == 0) {
            std::fprintf(stderr,
                         "tycoon watch: no display to open the window on (%s); to follow a robot game in the "
                         "terminal instead, run: tycoon sim --games 1 --verbose\n",
                         why.substr(12).c_str());
            return kExitNoDisplay;
        }
        return fail(why);
    }
    std::string error;
    auto show = scenes::RobotShow::start(engine, static_cast<int>(*players), &error);
    if (!show) return fail(error);
    engine.time().timeScale = static_cast<float>(std::stoi(a.speed));
    std::printf("watching %lld robots, seed %llu, speed %s\n", *players, static_cast<unsigned long long>(seed), a.speed.c_str());
    std::fflush(stdout);

    std::optional<std::chrono::steady_clock::time_point> endedAt;
    while (window.isOpen() && !engine.quitRequested()) {
        window.runFrame();
        if (!endedAt && show->finished()) {
            endedAt = std::chrono::steady_clock::now();
            const tycoon::PawnScript* pawn = tycoon::PawnController::getPlayer(show->winner());
            const std::string name = pawn && pawn->getModel() ? pawn->getModel()->playerName : "?";
            std::printf("the game is over after %d turns: %s (seat %d) wins\n", show->turnsPlayed(), name.c_str(), show->winner());
            std::fflush(stdout);
        }
        if (endedAt && std::chrono::duration<double>(std::chrono::steady_clock::now() - *endedAt).count() > kEndHoldSeconds) break;
    }
    if (!endedAt) std::printf("the window was closed after %d turns\n", show->turnsPlayed());
    return 0;
}

}  // namespace

void addWatchCommand(CLI::App& cli, Command& run) {
    auto args = std::make_shared<WatchArgs>();
    CLI::App* watch = cli.add_subcommand("watch", "watch a game of robots only in the window");
    watch->allow_extras();
    const auto option = [watch](const char* name, std::string& into, const char* type, const char* help) {
        watch->add_option(name, into, help)->type_name(type)->expected(0, 1);
    };
    option("--players", args->players, "2|3|4", "robots at the table (default 4)");
    option("--seed", args->seed, "S", "seed of the game (default: from the clock)");
    option("--speed", args->speed, "1|2|4", "how many times faster than normal the game runs (default 1)");
    watch->callback([watch, args, &run] {
        const std::vector<std::string> extras = watch->remaining();
        run = [args, extras] { return runWatch(*args, extras); };
    });
}

}  // namespace app
