/*
 * Announces one bankrupt seat and waits for OK. The opener has to store the seat with setup before
 * showing the popup, because onEnable reads that session value to fill in the pawn, name and
 * colour. Outside online play, showing it also pauses the timers, and the OK press in update
 * releases them before hiding the popup.
 */
#include "game/ui/BankruptMenuScript.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/setup/GameManager.h"
#include "game/setup/TimerUtil.h"
#include "game/turn/PawnController.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"

namespace tycoon {

void BankruptMenuScript::onEnable() {
    if (GameMenuController::instance() && GameMenuController::instance()->popups.messagesPage)
        GameMenuController::instance()->popups.messagesPage->setActive(false);
    PawnController* pc = PawnController::instance();
    // The range check guards the indexing by seat below; a seat such as -1 leaves the pawn
    // material and the name colour as they were.
    const bool seat = playerId() >= 0 && playerId() < 4;
    if (pawn && pc && seat) pawn->setSharedMaterial(pc->materials[static_cast<size_t>(playerId())]);
    if (playerName) {
        const PawnScript* p = PawnController::getPlayer(playerId());
        playerName->text = p && p->getModel() ? p->getModel()->playerName : "";
        if (pc && seat) playerName->color = pc->colors[static_cast<size_t>(playerId())];
    }
    if (!GameManager::instance().isOnline) TimerUtil::pause();
}

void BankruptMenuScript::update() {
    if (InputManager::clickedButton() != "BankruptMenu_OKButton") return;
    InputManager::clickedButton().clear();
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2));
    TimerUtil::release();
    gameObject().setActive(false);
}

}  // namespace tycoon
