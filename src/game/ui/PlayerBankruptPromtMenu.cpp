/*
 * Closes the confirmation on either button and, on yes, declares the human's player bankrupt
 * through its model.
 */
#include "game/ui/PlayerBankruptPromtMenu.h"

#include "engine/core/GameObject.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/turn/PawnController.h"
#include "game/ui/InputManager.h"

namespace tycoon {

void PlayerBankruptPromtMenu::update() {
    const std::string& clicked = InputManager::clickedButton();
    const bool yes = clicked == "PlayerBankruptPromtMenu_YesButton";
    if (!yes && clicked != "PlayerBankruptPromtMenu_CancelButton") return;
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2));
    gameObject().setActive(false);
    if (!yes) return;
    PawnScript* human = PawnController::getPlayer(PawnController::humanId());
    // The human is looked up by seat, not as the current player, and one who is already bankrupt
    // is not declared so again.
    if (human && human->getModel() && !human->getModel()->getIsBankrupt()) human->getModel()->declareBankrupt();
}

}  // namespace tycoon
