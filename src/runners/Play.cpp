// The game as a player starts it: a window with the intro, then the menu.
#include <cstdio>
#include <string>
#include <thread>

#include "engine/backend/WindowBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/presentation/MusicScript.h"
#include "game/progress/GameStateSaver.h"
#include "game/setup/GameManager.h"
#include "game/setup/GameStarter.h"
#include "game/turn/PawnController.h"
#include "game/ui/GameMenuController.h"
#include "runners/Programs.h"
#include "scenes/Scenes.h"
#include "scenes/Sounds.h"

namespace runners {
namespace {

// Until the menu has its screens, the game goes from the menu straight into a solo game against
// the robots: the saved one if there is one, else a new one seated the way the new-game screens
// seat it. Once the menu offers its own way into a game, this steps aside.
class QuickStart {
public:
    void afterFrame(engine::Engine& e) {
        const std::string& scene = e.activeScene().name();
        if (stage_ == Stage::Menu && scene == scenes::kMenu) {
            if (e.find("NewGameButton")) {
                stage_ = Stage::Done;
                return;
            }
            tycoon::GameManager& gm = tycoon::GameManager::instance();
            continuing_ = tycoon::GameStateSaver::instance().isGameSaved();
            engine::log::info(continuing_ ? "continuing the saved game against the robots"
                                          : "starting a solo game against the robots");
            if (tycoon::MusicScript::instance()) tycoon::MusicScript::instance()->pause();
            if (continuing_) {
                gm.isOnline = false;
                e.loadScene(scenes::kGame);
            } else {
                gm.newSoloGame();
            }
            stage_ = Stage::Game;
        } else if (stage_ == Stage::Game && scene == scenes::kGame) {
            // One frame in, so the board has gathered its squares.
            if (framesInGame_++ < 1) return;
            stage_ = Stage::Done;
            const auto* menu = tycoon::GameMenuController::instance();
            if (menu && (menu->popups.startMenu || menu->popups.loadSavedGameMenu)) return;  // its screens seat the game
            if (!tycoon::PawnController::instance()) return;  // a broken board, already reported
            if (continuing_ && tycoon::GameStarter::continueSavedGame()) return;
            tycoon::GameStarter::newSoloGame();
        }
    }

private:
    enum class Stage { Menu, Game, Done };
    Stage stage_ = Stage::Menu;
    bool continuing_ = false;
    int framesInGame_ = 0;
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
    if (std::optional<Outcome> failed = openWindow(window, {}, "tycoon", "the game window")) {
        if (failed->status != kExitNoDisplay) engine::log::error(failed->error);
        return {failed->status == kExitNoDisplay ? kExitNoDisplay : 1, ""};
    }

    // The sounds are made while the intro plays, so the menu does not wait for them.
    std::jthread sounds([] {
        scenes::soundBank();
        scenes::menuMusic();
        scenes::gameMusic();
    });

    engine.loadSceneNow(scenes::kIntro);
    QuickStart quickStart;
    while (window.isOpen() && !engine.quitRequested()) {
        window.runFrame();
        quickStart.afterFrame(engine);
    }
    return {};
}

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
