#include "game/ui/ButtonKeyScript.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"

namespace tycoon {

void ButtonKeyScript::update() {
    // A popup that blocks the board covers the heads-up buttons and the other popups' buttons.
    if (GameMenuController* menu = GameMenuController::instance(); menu && menu->isPopupActive(menu->popupOf(gameObject())))
        return;
    // Buttons showing together may share a key (each opponent's trade button has T): the first
    // made presses, the others leave it.
    if (!InputManager::simulatedClickButton().empty()) return;
    const engine::Input& input = engine::Input::of(engine());
    if (backKey && input.backKeyDown()) {
        InputManager::simulatedClickButton() = gameObject().name;
        return;
    }
    for (char key : keys)
        if (input.keyDown(key)) {
            InputManager::simulatedClickButton() = gameObject().name;
            return;
        }
}

}  // namespace tycoon
