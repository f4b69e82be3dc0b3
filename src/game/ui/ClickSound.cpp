/*
 * Compares the clicked name with its own on each update, so nameless objects stay silent.
 */
#include "game/ui/ClickSound.h"

#include "game/presentation/SoundEffects.h"
#include "game/ui/InputManager.h"

namespace tycoon {

void ClickSound::update() {
    if (!InputManager::clickedButton().empty() && InputManager::clickedButton() == name()) SoundEffects::playSound(sound);
}

}  // namespace tycoon
