/*
 * Keeps one seat's panel in step with the game. awake hides the panel, so it has to run before
 * activate, which binds the panel to a seat, fills in its name, pictures and button names and
 * shows it. After that, turn, card and money changes are pushed in through the other methods,
 * while update polls the shared turn timer itself. The timer text's colour doubles as the record
 * of whether the time warning has been given.
 */
#include "game/ui/InfoPanelScript.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/setup/StringFormatter.h"
#include "game/setup/TimerUtil.h"
#include "game/turn/PawnController.h"
#include "game/turn/TimeController.h"
#include "game/ui/CardIconScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/MiniInfoScript.h"

namespace tycoon {
namespace {
// Shows a picture on its renderer, or hides the renderer while there is none.
void showSprite(engine::SpriteRenderer* r, engine::Sprite* sprite) {
    if (!r) return;
    r->sprite = sprite;
    r->gameObject().setActive(sprite != nullptr);
}
}  // namespace

// Panels of seats that do not play stay hidden; prepareGame shows the others.
void InfoPanelScript::awake() {
    if (timerText) timerDefaultColor = timerText->color;
    gameObject().setActive(false);
}

void InfoPanelScript::activate(int id) {
    playerId = id;
    PawnScript* pawn = PawnController::getPlayer(id);
    AbstractPlayer* model = pawn ? pawn->getModel() : nullptr;
    if (title) {
        title->text = model ? model->playerName : "";
        // The mask keeps the index within the four colours: seat 3 takes colour 3, and an id of 5
        // would take colour 1.
        if (PawnController::instance()) title->color = PawnController::instance()->colors[static_cast<size_t>(id & 3)];
    }
    showSprite(flag, model ? model->flag : nullptr);
    showSprite(character, model ? model->character : nullptr);
    if (activeMarker) activeMarker->setActive(id == PawnController::getCurrentPlayerIndex());
    // The seat is part of the object's name because clicks arrive as names: "TradeButton2" tells
    // the reader which seat was meant.
    if (tradeButton) tradeButton->name = "TradeButton" + std::to_string(id);
    if (messageButton) messageButton->name = "MessageButton" + std::to_string(id);
    gameObject().setActive(true);
}

void InfoPanelScript::setTurnStarted() {
    if (playerId == PawnController::humanId()) SoundEffects::playSound(SoundEffects::clip(&SoundEffects::humanPlayerTurnNotifySound));
    else SoundEffects::playSound(SoundEffects::clip(&SoundEffects::setPlayerTurn));
    if (activeMarker) activeMarker->setActive(true);
}

void InfoPanelScript::setTurnEnded() {
    if (activeMarker) activeMarker->setActive(false);
}

void InfoPanelScript::addLandCard(int landId) {
    // Ids outside the icon list are ignored, and so are squares whose entry is null.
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

void InfoPanelScript::showMoney(const AbstractPlayer& model) {
    if (cashValue) cashValue->text = StringFormatter::formatMoney(model.getCash());
    if (netWorthValue) netWorthValue->text = StringFormatter::formatMoney(model.getNetWorth());
    // Only ever switches the marker on; update reads it to put out the turn marker.
    if (model.getIsBankrupt() && bankruptMarker) bankruptMarker->setActive(true);
}

void InfoPanelScript::update() {
    // A seat that goes bankrupt on its own turn never has that turn ended, so its marker would
    // stay lit beside the next seat's.
    if (activeMarker && bankruptMarker && bankruptMarker->activeSelf() && activeMarker->activeSelf())
        activeMarker->setActive(false);
    TimeController* timer = TimeController::instance();
    // While the timer is not ticking, the text and colour stay as they were last set.
    if (!timerText || !timer || !timer->isTicking) return;
    if (playerId == PawnController::getCurrentPlayerIndex()) {
        // Clamped in the shared controller itself, so whoever reads the time after this sees 0 as
        // well.
        if (timer->currentTurnRemainingTime < 0) timer->currentTurnRemainingTime = 0;
        const float remaining = timer->currentTurnRemainingTime;
        // Formatted only when it changes: a solo turn's timer stands still.
        if (remaining != shownRemaining || timerText->text.empty()) {
            timerText->text = TimerUtil::timeToString(remaining);
            shownRemaining = remaining;
        }
        if (remaining < 10) {
            // Still in the default colour means the warning has not been given this turn, so the
            // message appears once and not every frame.
            if (timerText->color == timerDefaultColor) {
                SoundEffects::playSound(SoundEffects::clip(&SoundEffects::showPawnInOrder));
                GameMenuController::showMiniInfo(TranslatorUtil::translate("time is passing!"));
                timerText->color = kTimerWarningColor;
                // Anything just under 10 floors to 9, so the second that gave the warning makes no
                // second sound: 9.9 warns, 9.2 is silent, 8.9 sounds again.
                lastSecondValue = 9;
            } else if (const int second = static_cast<int>(std::floor(remaining)); second != lastSecondValue) {
                SoundEffects::playSound(SoundEffects::clip(&SoundEffects::showPawnInOrder));
                lastSecondValue = second;
            }
        } else if (timerText->color != timerDefaultColor) {
            // Time back at 10 or more also rearms the warning.
            timerText->color = timerDefaultColor;
        }
    } else if (!timerText->text.empty()) {
        // Another seat's turn: the colour is reset for this seat's next warning, and the emptied
        // text keeps this branch from running again each frame.
        timerText->color = timerDefaultColor;
        timerText->text.clear();
    }
}

}  // namespace tycoon
