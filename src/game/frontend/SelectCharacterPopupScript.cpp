/*
 * Marks the stored character and stores a new choice. GameManager holds the choice, and select
 * rereads it after each change, so the markers follow what was stored and not what was clicked.
 * The input lock is taken in onEnable and given back in onDisable.
 */
#include "game/frontend/SelectCharacterPopupScript.h"

#include "engine/core/GameObject.h"
#include "game/presentation/SoundEffects.h"
#include "game/setup/GameManager.h"
#include "game/ui/InputManager.h"

namespace tycoon {
namespace {
void clickSound() { SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2)); }
}  // namespace

void SelectCharacterPopupScript::onEnable() {
    select();
    InputManager::isLocked() = true;
}

void SelectCharacterPopupScript::onDisable() { InputManager::isLocked() = false; }

void SelectCharacterPopupScript::select() {
    const int chosen = GameManager::instance().character();
    // A stored number that has no selector leaves every marker off.
    for (size_t i = 0; i < selectors.size(); ++i)
        if (selectors[i]) selectors[i]->setActive(static_cast<int>(i) == chosen);
}

void SelectCharacterPopupScript::onSelectCharacter(int index) {
    clickSound();
    GameManager::instance().setCharacter(index);
    select();
}

void SelectCharacterPopupScript::onClose() {
    clickSound();
    gameObject().setActive(false);
}

}  // namespace tycoon
