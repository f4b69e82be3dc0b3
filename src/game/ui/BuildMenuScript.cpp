/*
 * Keeps a signed plan, houseCountChange, apart from the square's real houseCount until the player
 * confirms it. setup has to name the square before the popup is shown; onEnable then empties the
 * plan, each accepted buy or sell press moves it by one and redraws through updatePanel, and
 * update passes the total to the player's changeHouseCount in a single call or drops it. The
 * acting player is whoever has the turn, looked up again at each step.
 */
#include "game/ui/BuildMenuScript.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/setup/StringFormatter.h"
#include "game/turn/PawnController.h"
#include "game/ui/InputManager.h"
#include "game/ui/PriceDetailsScript.h"

namespace tycoon {
namespace {

// A hotel is counted as the fifth house, so going from 4 to 5 is the hotel step.
constexpr int kHotel = 5;

AbstractPlayer* currentPlayer() {
    PawnScript* p = PawnController::getCurrentPlayer();
    return p ? p->getModel() : nullptr;
}

void play(engine::AudioClip* SoundEffects::*clip) { SoundEffects::playSound(SoundEffects::clip(clip)); }

void setShown(engine::GameObject* o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

void BuildMenuScript::setup(int landId) { currentLand() = LandsController::getLand(landId); }

void BuildMenuScript::onEnable() {
    houseCountChange = 0;
    const LandScript* land = currentLand();
    // The totals are blanked before the null check, so text from an earlier showing cannot linger
    // even when no square is set.
    if (totalLabel) totalLabel->text = "";
    if (totalValue) totalValue->text = "";
    if (!land) return;
    if (priceDetails) priceDetails->setup(*land);
    if (popupImageMeshRenderer) popupImageMeshRenderer->setSharedMaterial(land->popupImage);
    if (title) title->text = land->title();
    setShown(closeButton, false);
    updatePanel();
}

void BuildMenuScript::updatePanel() {
    const LandScript* land = currentLand();
    const AbstractPlayer* player = currentPlayer();
    if (!land || !player) return;
    // Everything shown follows the planned count, not the built one: 3 houses with a plan of +2
    // give 5, which hides the four house pictures, shows the hotel and leaves only the sell button
    // of the three.
    const int planned = land->houseCount + houseCountChange;
    for (size_t i = 0; i < houses.size(); ++i) setShown(houses[i], planned < kHotel && static_cast<int>(i) < planned);
    setShown(hotel, planned >= kHotel);
    setShown(buyHouseButton, planned < 4);
    setShown(buyHotelButton, planned == 4);
    setShown(sellButton, planned > 0);

    // The amount is signed from the player's side: -200 is shown as PAY 200, and 100 as GET 100.
    // Zero, as for an empty plan, leaves nothing to confirm, so the close button is hidden.
    const int money = player->getChangeHouseCountPrice(land->id, houseCountChange);
    if (money == 0) {
        if (totalLabel) totalLabel->text = "";
        if (totalValue) totalValue->text = "";
        setShown(closeButton, false);
        return;
    }
    const std::string word = TranslatorUtil::translate(money < 0 ? "PAY" : "GET");
    if (totalLabel) totalLabel->text = word;
    if (totalValue) totalValue->text = StringFormatter::formatMoney(money < 0 ? -money : money);
    if (closeButtonText) closeButtonText->text = word;
    setShown(closeButton, true);
}

void BuildMenuScript::addHouse() {
    const LandScript* land = currentLand();
    const AbstractPlayer* player = currentPlayer();
    if (!land || !player) return;
    // Only the owner builds, on a complete group with nothing mortgaged, up to a hotel.
    const bool buildable = land->ownerId == player->getId() && land->type == LandType::Land && !land->isMortgaged &&
                           LandsController::isUnmortgagedKarvony(*land);
    if (!buildable || land->houseCount + houseCountChange >= kHotel) return play(&SoundEffects::buttonClickFail);
    // The step is taken first so that the price covers the whole plan, then undone if cash falls
    // short: with 150 in cash and a plan priced at -200 the sum is -50, so the house is refused.
    // Ending at exactly 0 is allowed.
    ++houseCountChange;
    if (player->getCash() + player->getChangeHouseCountPrice(land->id, houseCountChange) >= 0) {
        play(&SoundEffects::buttonClick2);
    } else {
        play(&SoundEffects::buttonClickFail);
        --houseCountChange;
    }
    updatePanel();
}

void BuildMenuScript::removeHouse() {
    const LandScript* land = currentLand();
    if (!land) return;
    // Sales stop at an empty square: with 2 houses built the plan can go down to -2 and no
    // further.
    if (land->houseCount + houseCountChange <= 0) return play(&SoundEffects::buttonClickFail);
    play(&SoundEffects::buttonClick2);
    --houseCountChange;
    updatePanel();
}

void BuildMenuScript::update() {
    std::string& clicked = InputManager::clickedButton();
    if (clicked == "BuildMenu_BuyHouseButton" || clicked == "BuildMenu_BuyHotelButton") {
        clicked.clear();
        addHouse();
    } else if (clicked == "BuildMenu_SellButton") {
        clicked.clear();
        removeHouse();
    } else if (clicked == "BuildMenu_CloseButton" || clicked == "BuildMenu_CancelButton") {
        // The choice has to be read before the clear, since clicked refers to the shared string
        // itself.
        const bool apply = clicked == "BuildMenu_CloseButton";
        clicked.clear();
        play(&SoundEffects::buttonClick);
        AbstractPlayer* player = currentPlayer();
        const LandScript* land = currentLand();
        // An empty plan changes nothing, so it is not sent as a change.
        if (apply && player && land && houseCountChange != 0) player->changeHouseCount(land->id, houseCountChange);
        houseCountChange = 0;
        gameObject().setActive(false);
    }
}

}  // namespace tycoon
