#include "game/ui/InfoPanelScript.h"

#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/setup/StringFormatter.h"
#include "game/turn/PawnController.h"
#include "game/ui/CardIconScript.h"
#include "game/ui/MiniInfoScript.h"

namespace tycoon {

// Panels of seats that do not play stay hidden; prepareGame shows the others.
void InfoPanelScript::awake() { gameObject().setActive(false); }

void InfoPanelScript::activate(int id) {
    playerId = id;
    PawnScript* pawn = PawnController::getPlayer(id);
    if (title) {
        title->text = pawn && pawn->getModel() ? pawn->getModel()->playerName : "";
        if (PawnController::instance) title->color = PawnController::instance->colors[static_cast<size_t>(id & 3)];
    }
    if (activeMarker) activeMarker->setActive(id == PawnController::getCurrentPlayerIndex());
    if (tradeButton) tradeButton->name = "TradeButton" + std::to_string(id);
    if (messageButton) messageButton->name = "MessageButton" + std::to_string(id);
    gameObject().setActive(true);
}

void InfoPanelScript::setTurnStarted() {
    if (activeMarker) activeMarker->setActive(true);
}

void InfoPanelScript::setTurnEnded() {
    if (activeMarker) activeMarker->setActive(false);
}

void InfoPanelScript::addLandCard(int landId) {
    if (landId < 0 || landId >= static_cast<int>(landIcons.size())) return;
    if (CardIconScript* icon = landIcons[static_cast<size_t>(landId)]) icon->startCoroutine("show");
}

void InfoPanelScript::removeLandCard(int landId) {
    if (landId < 0 || landId >= static_cast<int>(landIcons.size())) return;
    if (CardIconScript* icon = landIcons[static_cast<size_t>(landId)]) icon->startCoroutine("hide");
}

void InfoPanelScript::showCashChangeMiniInfo(int cashChange) {
    if (!miniInfo || cashChange == 0) return;
    if (cashChange > 0) miniInfo->showInfo("+" + StringFormatter::formatMoney(cashChange), MiniInfoScript::GREEN);
    else miniInfo->showInfo(StringFormatter::formatMoney(cashChange), MiniInfoScript::RED);
}

}  // namespace tycoon
