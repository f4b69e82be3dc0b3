#include "game/ui/ButtonKeyScript.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"

namespace tycoon {

void ButtonKeyScript::update() {
    // A popup that blocks the board covers the heads-up buttons too: its own buttons answer.
    if (GameMenuController* menu = GameMenuController::instance(); !onPopup && menu && menu->isPopupActive()) return;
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
