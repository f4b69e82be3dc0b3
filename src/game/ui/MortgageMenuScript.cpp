/*
 * Offers one square for mortgaging or for taking back, and passes the confirmed choice to the
 * current player's model. The square is held in the session, so setup has to name it before the
 * object is activated and onEnable reads it. On a click, update checks the square and player
 * again, then closes the menu before changing anything.
 */
#include "game/ui/MortgageMenuScript.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/setup/StringFormatter.h"
#include "game/turn/PawnController.h"
#include "game/ui/InputManager.h"

namespace tycoon {
namespace {

void play(engine::AudioClip* SoundEffects::*clip) { SoundEffects::playSound(SoundEffects::clip(clip)); }

}  // namespace

void MortgageMenuScript::setup(int landId) { currentLand() = LandsController::getLand(landId); }

void MortgageMenuScript::onEnable() {
    const LandScript* land = currentLand();
    if (!land) return;
    if (popupImageMeshRenderer) popupImageMeshRenderer->setSharedMaterial(land->popupImage);
    // A transport's or company's picture carries its name; a country's is written over its band.
    if (title) title->text = land->type == LandType::Land ? land->title() : "";
    // The square's state picks the amount: a mortgaged one shows the cost of taking it back,
    // another the sum it brings in.
    if (mortgagePrice)
        mortgagePrice->text = StringFormatter::formatMoney(land->isMortgaged ? land->getUnmortgagePrice() : land->getMortgageValue());
    if (unmortageButton) unmortageButton->setActive(land->isMortgaged);
    if (mortgageButton) mortgageButton->setActive(!land->isMortgaged);
}

void MortgageMenuScript::update() {
    std::string& clicked = InputManager::clickedButton();
    const bool mortgage = clicked == "MortgageMenu_MortgageButton", unmortgage = clicked == "MortgageMenu_UnmortgageButton",
               close = clicked == "MortgageMenu_CloseButton";
    if (!mortgage && !unmortgage && !close) return;
    // Cleared before the checks, so a refused click is not handled again next frame.
    clicked.clear();
    const LandScript* land = currentLand();
    PawnScript* pawn = PawnController::getCurrentPlayer();
    AbstractPlayer* player = pawn ? pawn->getModel() : nullptr;
    if (!close && land && player) {
        // Each button answers only the state it is shown for, so a square is never mortgaged twice.
        // and a square whose group carries houses stays as it is.
        const int houses = land->group >= 0 ? LandsController::getHouseCountsByGroup(land->group) : 0;
        // The state test serves both buttons: unmortgage is false for a mortgage click, which
        // refuses a mortgaged square, and true for the other, which refuses an unmortgaged one.
        // Cash equal to the price is enough.
        const bool refused = land->ownerId != player->getId() || land->isMortgaged != unmortgage ||
                             (mortgage && houses > 0) || (unmortgage && player->getCash() < land->getUnmortgagePrice());
        // A refusal leaves the menu open for another choice.
        if (refused) return play(&SoundEffects::buttonClickFail);
    }
    play(&SoundEffects::buttonClick);
    gameObject().setActive(false);
    // Without a square or a player the checks above were skipped, so the click just closes the
    // menu.
    if (close || !land || !player) return;
    if (mortgage) player->mortgage(land->id);
    else player->unmortgage(land->id);
}

}  // namespace tycoon
