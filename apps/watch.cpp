// `tycoon watch`: a game of robots only in the window, from the first roll to the end, at the
// chosen speed. The window stays on the final board for a few seconds, then the program ends.
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "runners/Programs.h"
#include "scenes/Scenes.h"

namespace app {
namespace {

struct WatchArgs {
    std::string players = "4";
    std::string seed;
    std::string speed = "1";
};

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

    runners::WatchSettings settings;
    settings.players = static_cast<int>(*players);
    settings.seed = seed;
    settings.speed = std::stoi(a.speed);
    const runners::Outcome outcome = runners::watchGame(settings);
    if (!outcome.error.empty()) return fail(outcome.error);
    return outcome.status;
}

}  // namespace

void addWatchCommand(Parser& parser) {
    auto args = std::make_shared<WatchArgs>();
    Arguments& watch = parser.command("watch", "watch a game of robots only in the window",
                                       [args](const Arguments& given) { return runWatch(*args, given.extras()); });
    watch.option("--players", args->players, "2|3|4", "robots at the table (default 4)");
    watch.option("--seed", args->seed, "S", "seed of the game (default: from the clock)", /*fromTop*/ true);
    watch.option("--speed", args->speed, "1|2|4", "how many times faster than normal the game runs (default 1)");
}

}  // namespace app
