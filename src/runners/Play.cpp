// The game as a player starts it: a window with the intro, then the menu, which leads into games.
#include <cstdio>
#include <string>
#include <thread>

#include "engine/backend/DesktopNotifications.h"
#include "engine/backend/WindowBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/Notifications.h"
#include "engine/store/PrefsStore.h"
#include "runners/Programs.h"
#include "scenes/Scenes.h"
#include "scenes/Sounds.h"

namespace runners {

Outcome playGame(const PlaySettings& settings) {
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
