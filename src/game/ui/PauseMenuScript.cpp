#include "game/ui/PauseMenuScript.h"

#include "engine/core/GameObject.h"
#include "game/presentation/SoundEffects.h"
#include "game/services/AdsController.h"
#include "game/setup/GameManager.h"
#include "game/setup/TimerUtil.h"
#include "game/ui/InputManager.h"

namespace tycoon {

void PauseMenuScript::onEnable() {
    if (GameManager::instance().isOnline) return;
    // Paused first: a card shown over the page then leaves the pause to the page.
    TimerUtil::pause();
    AdsController::showInterstitial("pause");
}

void PauseMenuScript::onDisable() { TimerUtil::release(); }

void PauseMenuScript::update() {
    if (InputManager::clickedButton() != "PauseMenu_ResumeButton") return;
    InputManager::clickedButton().clear();
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2));
    gameObject().setActive(false);
}

}  // namespace tycoon
