/*
 * Trades a rewarded video for the local human's debt. Each showing decides afresh whether the
 * button is visible, and a press hands the advertising service a callback that sets the human's
 * cash to zero.
 */
#include "game/ui/BankruptPanelScript.h"

#include "engine/core/GameObject.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/services/AdsController.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"
#include "game/ui/InputManager.h"

namespace tycoon {

void BankruptPanelScript::onEnable() {
    if (rewardedVideoButton)
        rewardedVideoButton->setActive(!GameManager::instance().isOnline && AdsController::isRewardedAvailable());
}

void BankruptPanelScript::update() {
    if (InputManager::clickedButton() != "VideoPayDebtButton") return;
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2));
    AdsController::showRewarded(
        [] {
            // The seat is looked up when the reward is given, not at the press; without a pawn or
            // model nothing changes.
            PawnScript* human = PawnController::getPlayer(PawnController::humanId());
            if (human && human->getModel()) human->getModel()->setZeroCash();
        },
        "bankrupt");
}

}  // namespace tycoon
