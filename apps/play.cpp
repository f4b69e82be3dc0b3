// The game as a player starts it.
#include <chrono>

#include "Commands.h"
#include "runners/Programs.h"

namespace app {

int runGame(const GameOptions& options) {
    runners::PlaySettings settings;
    settings.dataDir = options.dataDir;
    settings.seed = options.seeded ? options.seed
                                   : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return runners::playGame(settings).status;
}

}  // namespace app
