/*
 * Loads the saved game shortly after the popup appears and resumes it when the player presses
 * continue. The loaded flag links the two steps: setup sets it from the result of the load, and
 * update ignores the button until it is true. When the load fails, this popup hides itself and the
 * start menu is shown instead.
 */
#include "game/ui/LoadSavedGameMenuScript.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/presentation/MusicScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/setup/GameStarter.h"
#include "game/setup/TimerUtil.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"

namespace tycoon {

LoadSavedGameMenuScript::LoadSavedGameMenuScript() { registerMethod("setup", &LoadSavedGameMenuScript::setup); }

void LoadSavedGameMenuScript::onEnable() {
    // Cleared on each showing, so an earlier success cannot let the button through during the 0.1
    // second wait.
    loaded = false;
    invoke("setup", 0.1f);
}

void LoadSavedGameMenuScript::onDisable() { TimerUtil::release(); }

void LoadSavedGameMenuScript::setup() {
    // Start::Later leaves the game waiting; continueLoadedGame in update is what sets it going.
    loaded = GameStarter::continueSavedGame(false, GameStarter::Start::Later);
    if (loaded) return;
    engine::log::warning("the saved game could not be loaded; a new game is set up instead");
    gameObject().setActive(false);
    if (GameMenuController* menu = GameMenuController::instance(); menu && menu->popups.startMenu)
        menu->popups.startMenu->setActive(true);
}

void LoadSavedGameMenuScript::update() {
    std::string& clicked = InputManager::clickedButton();
    if (clicked != "LoadSavedGameMenu_ContinueButton") return;
    // Taken even when nothing is loaded yet, so an early press is dropped and not acted on later.
    clicked.clear();
    if (!loaded) return;  // still being seated
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2));
    gameObject().setActive(false);
    if (MusicScript::instance()) MusicScript::instance()->pause();
    GameStarter::continueLoadedGame();
}

}  // namespace tycoon
