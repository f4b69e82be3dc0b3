// `tycoon watch`: a game of robots only in the window, from the first roll to the end, at the
// chosen speed. The window stays on the final board for a few seconds, then the program ends.
// With --human, seat 0 is the human, played through the screens by the human driver up to the
// end screen.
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
    std::string human;
    std::string picture;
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
    if (a.speed != "1" && a.speed != "2" && a.speed != "4" && a.speed != "8" && a.speed != "16")
        return fail("--speed must be 1, 2, 4, 8 or 16, not \"" + a.speed + "\"");
    if (!a.human.empty() && a.human != "sensible" && a.human != "monkey")
        return fail("--human must be sensible or monkey, not \"" + a.human + "\"");
    if (!a.picture.empty() && a.human.empty()) return fail("--picture is the end screen of a game with --human");
    if (const std::string problem = scenes::checkBoard(); !problem.empty()) return fail(problem);

    runners::WatchSettings settings;
    settings.players = static_cast<int>(*players);
    settings.seed = seed;
    settings.speed = std::stoi(a.speed);
    settings.human = a.human;
    settings.picture = a.picture;
    const runners::Outcome outcome = runners::watchGame(settings);
    if (!outcome.error.empty()) return fail(outcome.error);
    return outcome.status;
}

}  // namespace

void addWatchCommand(Parser& parser) {
    auto args = std::make_shared<WatchArgs>();
    Arguments& watch = parser.command("watch", "watch a game of robots in the window, or the human driver against them",
                                       [args](const Arguments& given) { return runWatch(*args, given.extras()); });
    watch.option("--players", args->players, "2|3|4", "robots at the table (default 4)");
    watch.option("--seed", args->seed, "S", "seed of the game (default: from the clock)", /*fromTop*/ true);
    watch.option("--speed", args->speed, "1|2|4|8|16", "how many times faster than normal the game runs (default 1)");
    watch.option("--human", args->human, "sensible|monkey",
                 "seat 0 is the human, played through the screens by the human driver with this policy");
    watch.option("--picture", args->picture, "FILE", "with --human: writes the end screen to FILE (PNG), then ends");
}

}  // namespace app
