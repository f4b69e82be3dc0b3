/*
 * Fills the popup for the current square when it is enabled and settles that square when OK is
 * pressed. onEnable picks the texts by the square's type and draws a Chance or Chest card into
 * currentCard; update waits for the click, hides the popup and goes by the square's type again to
 * apply the card, the tax or the bonus. Both look up the current square and player afresh, so
 * neither may change while the popup is open.
 */
#include "game/ui/InfoMenuScript.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/events/EventLog.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/turn/PawnController.h"
#include "game/ui/InputManager.h"

namespace tycoon {

void InfoMenuScript::awake() {
    // Kept because a card can leave the messages red or green, and each showing has to start from
    // the original colour.
    if (message) defaultColor = message->color;
}

void InfoMenuScript::onEnable() {
    const int seat = PawnController::getCurrentPlayerIndex();
    const PawnScript* pawn = PawnController::getCurrentPlayer();
    if (playerName) {
        playerName->text = pawn && pawn->getModel() ? pawn->getModel()->playerName : "";
        // The seat indexes the colour table directly, so it is checked against the four seats
        // first.
        if (PawnController* pc = PawnController::instance(); pc && seat >= 0 && seat < 4)
            playerName->color = pc->colors[static_cast<size_t>(seat)];
    }
    for (engine::TextMesh* t : {message, message2})
        if (t) t->color = defaultColor;
    const LandScript* land = LandsController::getCurrentLand();
    if (!land) return;
    const auto show = [&](const std::string& heading, const std::string& line, const std::string& line2) {
        if (title) title->text = heading;
        if (popupImage) popupImage->setSharedMaterial(land->popupImage);
        if (message) message->text = line;
        if (message2) message2->text = line2;
    };
    switch (land->type) {
        case LandType::Chance:
        case LandType::Chest: {
            SoundEffects::playSound(SoundEffects::clip(&SoundEffects::chance));
            const bool chest = land->type == LandType::Chest;
            // Drawing happens once per showing; update applies this stored card, so the player
            // gets exactly the one that was read.
            currentCard = chest ? ChanceController::takeRandomChestCard() : ChanceController::takeRandomChanceCard();
            show(TranslatorUtil::translate(chest ? "Chest" : "Chance"), currentCard.text(), currentCard.text2());
            const glm::vec4 red{1, 0, 0, 1}, green{0, 1, 0, 1};
            // A card that is neither keeps the default colour set above, and one marked as both
            // shows red.
            if (currentCard.isNegative || currentCard.isPositive)
                for (engine::TextMesh* t : {message, message2})
                    if (t) t->color = currentCard.isNegative ? red : green;
            break;
        }
        case LandType::Tax:
            SoundEffects::playSound(SoundEffects::clip(&SoundEffects::chance));
            show(land->title(), "", "");
            break;
        case LandType::Parking:
            SoundEffects::playSound(SoundEffects::clip(&SoundEffects::chance));
            show(TranslatorUtil::translate("Parking"), "", "");
            break;
        default: break;
    }
}

void InfoMenuScript::update() {
    if (InputManager::clickedButton() != "ChanceMenu_OKButton") return;
    // Consumes the click, so no screen updated later in this frame acts on it too.
    InputManager::clickedButton().clear();
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2));
    gameObject().setActive(false);
    PawnController* pc = PawnController::instance();
    const LandScript* land = LandsController::getCurrentLand();
    PawnScript* pawn = PawnController::getCurrentPlayer();
    AbstractPlayer* player = pawn ? pawn->getModel() : nullptr;
    if (!pc || !land || !player) return;
    switch (land->type) {
        case LandType::Chance:
        case LandType::Chest:
            ChanceController::useCard(currentCard, PawnController::getCurrentPlayerIndex());
            // A card that moves the pawn completes the turn when the pawn has moved.
            if (currentCard.goToJailCard || currentCard.moveCard) return;
            break;
        // Settled here rather than in the land action, so the line is written here too.
        case LandType::Tax:
            // The sign is turned for the player only: a tax of 200 changes the cash by -200 and is
            // logged as 200.
            player->addCash(-land->tax);
            EventLog::emit("tax", player->getId(), {{"land", land->id}, {"amount", land->tax}});
            break;
        case LandType::Parking:
            player->addCash(land->bonus);
            EventLog::emit("parking", player->getId(), {{"land", land->id}, {"amount", land->bonus}});
            break;
        default: break;
    }
    // Reached by cards that leave the pawn in place, by tax and parking, and by square types with
    // nothing to settle.
    pc->turnCompleted();
}

}  // namespace tycoon
