/*
 * Plays the click both when the popup appears and when it closes; closing hides this object and
 * then shows homeMenu, if the scene has one.
 */
#include "game/frontend/CountrySelrctorMenuScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/presentation/SoundEffects.h"

namespace tycoon {

void CountrySelrctorMenuScript::onEnable() { SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2)); }

void CountrySelrctorMenuScript::onClose() {
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2));
    gameObject().setActive(false);
    if (engine::GameObject* home = gameObject().scene().find("homeMenu", true)) home->setActive(true);
}

}  // namespace tycoon
