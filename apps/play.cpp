// The game as a player starts it.
#include <chrono>

#include "Commands.h"
#include "runners/Programs.h"

namespace app {

int runGame(const GameOptions& options) {
    runners::PlaySettings settings;
    settings.dataDir = options.dataDir;
    settings.seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (!options.seed.empty()) {
        const auto seed = wholeNumber(options.seed, 0, 999'999'999'999'999'999LL);
        if (!seed) return failArgument("", "--seed must be a whole number from 0 to 999999999999999999, not \"" + options.seed + "\"");
        settings.seed = static_cast<std::uint64_t>(*seed);
    }
    return runners::playGame(settings).status;
}

}  // namespace app
