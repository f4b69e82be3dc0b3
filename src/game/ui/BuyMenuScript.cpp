/*
 * Offers the current square to the current player and carries out the choice: buy, take it for a
 * video, auction it or leave it. A choice that goes through hides the popup and then has to end
 * the turn once, either here through turnCompleted or by the auction when openAuction succeeds.
 * Square and player are fetched again at the press, so nothing is carried over from onEnable.
 */
#include "game/ui/BuyMenuScript.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/services/AdsController.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"
#include "game/ui/PriceDetailsScript.h"

namespace tycoon {
namespace {

AbstractPlayer* currentPlayer() {
    PawnScript* p = PawnController::getCurrentPlayer();
    return p ? p->getModel() : nullptr;
}

void play(engine::AudioClip* SoundEffects::*clip) { SoundEffects::playSound(SoundEffects::clip(clip)); }

}  // namespace

void BuyMenuScript::onEnable() {
    const LandScript* land = LandsController::getCurrentLand();
    if (!land) return;
    if (popupImageMeshRenderer) popupImageMeshRenderer->setSharedMaterial(land->popupImage);
    // Other kinds of square get an empty title, which also wipes the one left by the previous
    // showing.
    if (title) title->text = land->type == LandType::Land ? land->title() : "";
    PriceDetailsScript::showTableOf(*land, landPriceDetails, transportPriceDetails, companyPriceDetails);
    // Offered while the advertising service has a rewarded video (never online).
    if (rewardedVideoButton) rewardedVideoButton->setActive(!GameManager::instance().isOnline && AdsController::isRewardedAvailable());
}

// Runs whenever the popup is hidden, whichever button did it, so adverts are requested again
// before the next offer.
void BuyMenuScript::onDisable() { AdsController::loadAll(); }

void BuyMenuScript::update() {
    std::string& clicked = InputManager::clickedButton();
    if (clicked == "BuyMenu_VideoBuyButton") {
        clicked.clear();
        // The square for nothing, given as the video starts; without one nothing happens.
        AdsController::showRewarded(
            [this] {
                // Player and controller are looked up when the reward arrives; if either is
                // missing, the popup stays open and nothing is bought.
                AbstractPlayer* player = currentPlayer();
                PawnController* pc = PawnController::instance();
                if (!player || !pc) return;
                gameObject().setActive(false);
                // The purchase comes before turnCompleted because it belongs to the player whose
                // turn is about to end.
                player->buy(0);
                pc->turnCompleted();
            },
            "buy");
        return;
    }
    // The three flags are taken before the clear, which empties the string they are compared with.
    const bool buy = clicked == "BuyMenu_BuyButton", auction = clicked == "BuyMenu_AuctionButton",
               leave = clicked == "BuyMenu_DontBuyButton";
    if (!buy && !auction && !leave) return;
    clicked.clear();
    LandScript* land = LandsController::getCurrentLand();
    AbstractPlayer* player = currentPlayer();
    PawnController* pc = PawnController::instance();
    if (!land || !player || !pc) return;
    // Cash equal to the price is enough: at a price of 200, 200 buys and 199 is refused. A refusal
    // leaves the popup open for another choice.
    if (buy && player->getCash() < land->price) return play(&SoundEffects::buttonClickFail);
    play(&SoundEffects::buttonClick);
    gameObject().setActive(false);
    if (buy) {
        player->buy();
        pc->turnCompleted();
    } else if (auction) {
        // The auction completes the turn; without its screen the square stays with the bank.
        GameMenuController* menu = GameMenuController::instance();
        if (!menu || !menu->openAuction(land->id)) pc->turnCompleted();
    } else {
        pc->turnCompleted();
    }
}

}  // namespace tycoon
