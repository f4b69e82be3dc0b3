/*
 * Offers the jailed player the ways out and carries out the one chosen. Showing the popup decides
 * which buttons can be used; update then looks for one of its three clicks in the shared
 * clicked-button string, takes it and hides the popup. Paying or using the card settles the jail
 * before the next roll is asked for, while a roll goes straight to the turn controller.
 */
#include "game/ui/JailMenu.h"

#include "engine/core/GameObject.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/turn/PawnController.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"

namespace tycoon {
namespace {

AbstractPlayer* currentPlayer() {
    PawnScript* p = PawnController::getCurrentPlayer();
    return p ? p->getModel() : nullptr;
}

}  // namespace

void JailMenu::onEnable() {
    if (GameMenuController::instance() && GameMenuController::instance()->popups.messagesPage)
        GameMenuController::instance()->popups.messagesPage->setActive(false);
    const AbstractPlayer* player = currentPlayer();
    // With no current player both buttons are hidden; 499 in cash hides this one, 500 shows it.
    if (payButton) payButton->setActive(player && player->getCash() >= kPayThreshold);
    if (useCardButton) useCardButton->setActive(player && player->hasJailCard());
}

void JailMenu::update() {
    std::string& clicked = InputManager::clickedButton();
    const bool pay = clicked == "JailMenu_PayButton", card = clicked == "JailMenu_UseCardButton",
               roll = clicked == "JailMenu_RollButton";
    if (!pay && !card && !roll) return;
    // Taken before the checks below, so a click with no player or controller is used up and the
    // popup stays open.
    clicked.clear();
    AbstractPlayer* player = currentPlayer();
    PawnController* pc = PawnController::instance();
    if (!player || !pc) return;
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick));
    gameObject().setActive(false);
    if (roll) {
        pc->Roll();  // a double frees the pawn
        return;
    }
    if (pay) player->payJail();
    else player->useJailCard();
    pc->doNextRoll();
}

}  // namespace tycoon
