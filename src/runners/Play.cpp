// The game as a player starts it: a window with the intro, then the menu.
#include <cstdio>
#include <string>
#include <thread>

#include "engine/backend/WindowBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/setup/GameManager.h"
#include "runners/Programs.h"
#include "scenes/Scenes.h"
#include "scenes/Sounds.h"

namespace runners {
namespace {

// Until the menu has its screens, the menu hands over at once to the game scene of a solo game,
// which opens on its own way in: the continue popup when a game is saved, else the new-game
// popup and the turn-order screen. It does so each time the menu opens (the end screen's menu
// button goes there). Once the menu offers its own way into a game, this steps aside.
class MenuHandOver {
public:
    void afterFrame(engine::Engine& e) {
        const bool inMenu = e.activeScene().name() == scenes::kMenu;
        if (!inMenu) done_ = false;
        if (done_ || !inMenu) return;
        done_ = true;
        if (e.find("NewGameButton")) return;
        engine::log::info("opening a solo game against the robots");
        tycoon::GameManager::instance().openSoloGame();
    }

private:
    bool done_ = false;
};

}  // namespace

Outcome playGame(const PlaySettings& settings) {
    engine::Engine engine(settings.seed);
    const std::filesystem::path dir = settings.dataDir.empty() ? engine::defaultDataDir() : settings.dataDir;
    engine.setPrefs(engine::openSqliteStore(engine::prefsFile(dir)));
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
    std::jthread sounds;
    MenuHandOver handOver;
    while (window.isOpen() && !engine.quitRequested()) {
        window.runFrame();
        if (!sounds.joinable()) sounds = std::jthread([] {
            scenes::soundBank();
            scenes::menuMusic();
        });
        handOver.afterFrame(engine);
    }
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
