// The game as a player starts it.
#include <chrono>

#include "Commands.h"
#include "runners/Programs.h"

namespace app {

// Checks the game's text options in order, fills PlaySettings from them and hands those to
// playGame. The first bad option prints one line and returns status 2 before anything is played;
// an error reported by the played game ends the same way, otherwise its own status is returned.
int runGame(const GameOptions& options) {
    runners::PlaySettings settings;
    settings.dataDir = options.dataDir;
    // The clock's value stands only while --seed is empty; a seed that passes the check below
    // replaces it.
    settings.seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (!options.seed.empty()) {
        const auto seed = wholeNumber(options.seed, 0, 999'999'999'999'999'999LL);
        if (!seed) return failArgument("", "--seed must be a whole number from 0 to 999999999999999999, not \"" + options.seed + "\"");
        settings.seed = static_cast<std::uint64_t>(*seed);
    }
    if (!options.human.empty() && options.human != "sensible" && options.human != "monkey")
        return failArgument("", "--human must be sensible or monkey, not \"" + options.human + "\"");
    if (options.human.empty() && !options.speed.empty()) return failArgument("", "--speed is the pace of the human driver's game: give --human too");
    if (options.human.empty() && !options.log.empty()) return failArgument("", "--log writes the human driver's game: give --human too");
    if (!options.speed.empty()) {
        const auto speed = wholeNumber(options.speed, 1, 16);
        // A power of two has one bit set, so v & (v - 1) is 0: 8 & 7 gives 0 and passes, 6 & 5
        // gives 4 and is refused.
        if (!speed || (*speed & (*speed - 1)) != 0) return failArgument("", "--speed must be 1, 2, 4, 8 or 16, not \"" + options.speed + "\"");
        settings.speed = static_cast<int>(*speed);
    }
    settings.human = options.human;
    settings.log = options.log;
    const runners::Outcome outcome = runners::playGame(settings);
    if (!outcome.error.empty()) return failArgument("", outcome.error);
    return outcome.status;
}

}  // namespace app
