#include "game/ui/GameMenuController.h"

#include <string>

#include "engine/core/GameObject.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"
#include "game/ui/MiniInfoScript.h"

namespace tycoon {
namespace {
void setShown(engine::GameObject* o, bool on) {
    if (o) o->setActive(on);
}
bool shown(const engine::GameObject* o) { return o && o->activeSelf(); }
}  // namespace

void GameMenuController::awake() { instance() = this; }

void GameMenuController::onDestroy() {
    if (instance() == this) instance() = nullptr;
}

void GameMenuController::showMiniInfo(const std::string& text) {
    if (instance() && instance()->miniInfo) instance()->miniInfo->showInfo(text);
}

void GameMenuController::showPlayerActionButtons() {
    showPlayerActionButtonsOnly();
    showPositionPanel(positionPanels.mainButtonsPanel);
}

void GameMenuController::hidePlayerActionButtons() {
    hidePlayerActionButtonsOnly();
    hidePositionPanels();
}

void GameMenuController::showPlayerActionButtonsOnly() {
    const int players = GameManager::instance().numberOfPlayers;
    for (engine::GameObject* button : playerActionButtons) {
        if (!button) continue;
        int seat = -1;
        if (button->name == "TradeButton0") seat = 0;
        else if (button->name == "TradeButton1") seat = 1;
        else if (button->name == "TradeButton2" && players > 2) seat = 2;
        else if (button->name == "TradeButton3" && players >= 4) seat = 3;
        bool show = true;
        if (seat >= 0) {
            PawnScript* p = PawnController::getPlayer(seat);
            show = !(p && p->getModel() && p->getModel()->getIsBankrupt());
        }
        button->setActive(show);
    }
}

void GameMenuController::hidePlayerActionButtonsOnly() {
    for (engine::GameObject* button : playerActionButtons) setShown(button, false);
}

void GameMenuController::showPositionPanel(engine::GameObject* panel) {
    hidePositionPanels();
    setShown(panel, true);
}

void GameMenuController::hidePositionPanels() {
    setShown(positionPanels.mainButtonsPanel, false);
    setShown(positionPanels.buildPanel, false);
    setShown(positionPanels.mortgagePanel, false);
}

bool GameMenuController::isPopupActive() const {
    const Popups& p = popups;
    for (const engine::GameObject* o : {p.startMenu, p.queueMenu, p.pauseMenu, p.loadSavedGameMenu, p.buyMenu, p.auctionMenu,
                                        p.tradeMenu, p.tradeInfoMenu, p.landInfoMenu, p.buildMenu, p.mortgageMenu, p.jailMenu,
                                        p.bankruptMenu, p.winLooseMenu, p.rulesMenu, p.messagesPage})
        if (shown(o)) return true;
    return false;
}

void GameMenuController::clickOnLandEvent(int landId) {
    if (isPopupActive()) return;
    if (PawnController::getCurrentPlayerIndex() != PawnController::humanId()) return;
    LandScript* land = LandsController::getLand(landId);
    if (!land) return;
    auto play = [](engine::AudioClip* SoundEffects::*clip) { SoundEffects::playSound(SoundEffects::clip(clip)); };
    // The popups read the tapped square when they open; their contents join with those screens.
    if (shown(positionPanels.mainButtonsPanel)) {
        play(&SoundEffects::buttonClick);
        setShown(popups.landInfoMenu, true);
    } else if (shown(positionPanels.buildPanel)) {
        const bool buildable = land->ownerId == PawnController::humanId() && land->type == LandType::Land &&
                               !land->isMortgaged && LandsController::isUnmortgagedKarvony(*land);
        if (!buildable) return play(&SoundEffects::buttonClickFail);
        play(&SoundEffects::buttonClick);
        setShown(popups.buildMenu, true);
    } else if (shown(positionPanels.mortgagePanel)) {
        const int houses = land->type == LandType::Land ? LandsController::getHouseCountsByGroup(land->group) : 0;
        if (land->ownerId != PawnController::humanId() || houses != 0) return play(&SoundEffects::buttonClickFail);
        play(&SoundEffects::buttonClick);
        setShown(popups.mortgageMenu, true);
    }
}

}  // namespace tycoon
