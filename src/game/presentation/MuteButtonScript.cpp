/*
 * Turns clicks on the mute button into sound switching and keeps its icon in step with the sound
 * state, which SoundEffects holds.
 */
#include "game/presentation/MuteButtonScript.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/presentation/SoundEffects.h"
#include "game/ui/InputManager.h"

namespace tycoon {

MuteButtonScript::MuteButtonScript() { registerMethod("updateView", &MuteButtonScript::updateView); }

void MuteButtonScript::start() {
    meshRenderer = gameObject().getComponent<engine::MeshRenderer>();
    updateView();
    // The repeat picks up sound changes made elsewhere, within about a second.
    invokeRepeating("updateView", 1.0f, 1.0f);
}

void MuteButtonScript::update() {
    if (InputManager::clickedButton() != "MuteButton") return;
    // Consumes the click, so the same one cannot toggle the sound again on the next update.
    InputManager::clickedButton().clear();
    clicked();
}

void MuteButtonScript::clicked() {
    if (SoundEffects::instance()) {
        if (SoundEffects::soundOn()) {
            SoundEffects::instance()->turnOffSound();
        } else {
            SoundEffects::instance()->turnOnSound();
            // Played after the sound is turned on, so the click can be heard.
            SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2));
        }
    }
    updateView();
}

void MuteButtonScript::updateView() {
    if (meshRenderer) meshRenderer->setSharedMaterial(SoundEffects::soundOn() ? soundOnIcon : soundOffIcon);
}

}  // namespace tycoon
