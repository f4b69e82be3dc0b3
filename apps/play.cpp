// The game as a player starts it: intro, then the menu.
#include <chrono>

#include "Commands.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "scenes/Scenes.h"

namespace app {

int runGame(const GameOptions& options) {
    std::uint64_t seed = options.seed;
    if (!options.seeded) seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Engine engine(seed);
    const std::filesystem::path dir = options.dataDir.empty() ? engine::defaultDataDir() : std::filesystem::path(options.dataDir);
    engine.setPrefs(engine::openSqliteStore(engine::prefsFile(dir)));
    scenes::registerAll(engine);
    // A broken board file stops the game here, with the one line that says what is wrong.
    if (const std::string problem = scenes::checkBoard(); !problem.empty()) {
        engine::log::error(problem);
        return 1;
    }

    // No window backend yet: the intro plays headless on the virtual clock and the program
    // ends once the menu scene has taken over.
    engine::HeadlessBackend backend(engine);
    engine.loadSceneNow(scenes::kIntro);
    const bool reached = backend.runUntil([&] { return engine.activeScene().name() == scenes::kMenu; }, 30.0);
    if (!reached) {
        engine::log::error("the menu scene did not start");
        return 1;
    }
    backend.runFrames(1);
    engine::log::info("menu ready; this build has no window yet, so the game ends here");
    return 0;
}

}  // namespace app
