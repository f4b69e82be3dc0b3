// The game. Parses its arguments and starts things; everything else lives in the libraries.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "scenes/Scenes.h"

namespace {

std::filesystem::path logFile() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
        return std::filesystem::path(state) / "globe-tycoon" / "tycoon.log";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "state" / "globe-tycoon" / "tycoon.log";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Globe Tycoon"};
    std::string dataDir;
    std::uint64_t seed = 0;
    bool seeded = false;
    app.add_option("--data-dir", dataDir, "folder of the saved game and preferences (default: TYCOON_DATA_DIR or XDG)");
    app.add_option("--seed", seed, "seed of the random source (default: from the clock)")->each([&](const std::string&) { seeded = true; });
    CLI11_PARSE(app, argc, argv);

    if (auto file = logFile(); !file.empty() && !engine::log::openFile(file))
        engine::log::warning("cannot write the log file " + file.string());

    if (!seeded) seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Engine engine(seed);
    const std::filesystem::path dir = dataDir.empty() ? engine::defaultDataDir() : std::filesystem::path(dataDir);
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
