/*
 * Shows one board square as a card and passes the player's choice on to the trade, mortgage or
 * build popup. The opener calls setup first, which stores the square in the game session; showing
 * the card then reads it to fill the texts, picture, buttons and price table. A click hides the
 * card, and unless it was a close, hands the same square's id to the next popup.
 */
#include "game/ui/LandInfoMenu.h"

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/trade/TradeOffer.h"
#include "game/turn/PawnController.h"
#include "game/ui/BuildMenuScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"
#include "game/ui/MortgageMenuScript.h"
#include "game/ui/PriceDetailsScript.h"

namespace tycoon {
namespace {

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

void setText(engine::TextMesh* t, const std::string& text, const glm::vec4& color) {
    if (!t) return;
    t->text = text;
    t->color = color;
}

void setShown(engine::GameObject* o, bool on) {
    if (o) o->setActive(on);
}

// Tells the squares that can have an owner from the rest; onEnable uses it to choose between a "-"
// for a free square and no owner at all.
bool purchasable(const LandScript& land) {
    return land.type == LandType::Land || land.type == LandType::Transport || land.type == LandType::Company;
}

// The first text on the button or under it: its caption.
engine::TextMesh* captionOf(engine::GameObject& button) {
    // Depth first: the object's own text wins, then each child's whole subtree is searched before
    // the next child. Null when there is no text anywhere below.
    if (auto* t = button.getComponent<engine::TextMesh>()) return t;
    for (engine::Transform* c : button.transform().children())
        if (engine::TextMesh* t = captionOf(c->gameObject())) return t;
    return nullptr;
}

}  // namespace

void LandInfoMenu::setup(int landId) { currentLand() = LandsController::getLand(landId); }

void LandInfoMenu::onEnable() {
    const LandScript* land = currentLand();
    // With no square set the card keeps whatever it showed before.
    if (!land) return;
    const std::string owner = TranslatorUtil::translate("Owner") + ":";
    if (land->ownerId >= 0) {
        const PawnScript* pawn = PawnController::getPlayer(land->ownerId);
        const PawnController* pc = PawnController::instance();
        // The bound keeps the index inside the four seat colours; an owner id of 4 or more, or a
        // missing controller, falls back to white.
        const glm::vec4 color = pc && land->ownerId < 4 ? pc->colors[static_cast<size_t>(land->ownerId)] : kWhite;
        setText(ownerName, pawn && pawn->getModel() ? pawn->getModel()->playerName : "", color);
        setText(ownerLabel, owner, color);
    } else if (purchasable(*land)) {
        setText(ownerName, "-", kWhite);
        setText(ownerLabel, owner, kWhite);
    } else {
        setText(ownerName, "", kWhite);
        setText(ownerLabel, "", kWhite);
    }
    // Only squares of type Land get a heading; Transport and Company squares leave it empty.
    if (title) title->text = land->type == LandType::Land ? land->title() : "";
    // A square nobody can own: its name stands in the owner line.
    if (!purchasable(*land) && ownerLabel) ownerLabel->text = land->title();

    if (popupImageMeshRenderer) {
        popupImageMeshRenderer->gameObject().setActive(land->popupImage != nullptr);
        if (land->popupImage) popupImageMeshRenderer->setSharedMaterial(land->popupImage);
    }
    setShown(mortgagedLayer, land->isMortgaged);

    // The card object is reused, so the button and its caption go back to a known state first;
    // otherwise UNMORTGAGE could remain from the previous square.
    setShown(mortgageButton, true);
    engine::TextMesh* caption = mortgageButton ? captionOf(*mortgageButton) : nullptr;
    if (caption) caption->text = TranslatorUtil::translate("MORTGAGE");
    // Counts the houses of the whole group, not of this square alone, so one house on a neighbour
    // also blocks mortgaging and trading here. A square with a negative group counts as having
    // none.
    const int houses = land->group >= 0 ? LandsController::getHouseCountsByGroup(land->group) : 0;
    const int human = PawnController::humanId();
    // The test for 0 or more keeps a free square, whose owner id is negative, from matching a
    // negative human id.
    if (land->ownerId >= 0 && land->ownerId == human) {
        setShown(tradeButton, false);
        setShown(buildButton, LandsController::isUnmortgagedKarvony(*land));
        setShown(mortgageButton, houses <= 0);
        if (houses <= 0 && land->isMortgaged && caption) caption->text = TranslatorUtil::translate("UNMORTGAGE");
    } else {
        // Another player's square can be traded for while its group has no houses; a free square
        // offers none of the three actions.
        setShown(tradeButton, land->ownerId >= 0 && houses <= 0);
        setShown(mortgageButton, false);
        setShown(buildButton, false);
    }

    PriceDetailsScript::showTableOf(*land, landPriceDetails, transportPriceDetails, companyPriceDetails);
}

void LandInfoMenu::update() {
    std::string& clicked = InputManager::clickedButton();
    const bool trade = clicked == "LandInfoMenu_TradeButton", mortgage = clicked == "LandInfoMenu_MortgageButton",
               build = clicked == "LandInfoMenu_BuildButton", close = clicked == "LandInfoMenu_CloseButton";
    if (!trade && !mortgage && !build && !close) return;
    clicked.clear();
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick));
    // Hidden before the next popup opens; the square stays in the session, so it can still be read
    // below.
    gameObject().setActive(false);
    const LandScript* land = currentLand();
    GameMenuController* menu = GameMenuController::instance();
    if (close || !land || !menu) return;
    if (trade) {
        const int human = PawnController::humanId();
        TradeOffer offer(human, land->ownerId);
        // The square goes on its owner's side of the offer, as the card the human asks for. The
        // trade button is shown only for an owned square, so the owner id names a seat.
        offer.getCards(land->ownerId).add(land->id);
        menu->openTradeComposer(offer, human);
    } else if (mortgage) {
        MortgageMenuScript::setup(land->id);
        setShown(menu->popups.mortgageMenu, true);
    } else {
        BuildMenuScript::setup(land->id);
        setShown(menu->popups.buildMenu, true);
    }
}

}  // namespace tycoon
