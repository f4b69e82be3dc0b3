#include "game/turn/TimeController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/online/OnlineController.h"
#include "game/setup/GameManager.h"
#include "game/session/GameScreens.h"

namespace tycoon {

void TimeController::awake() { instance() = this; }

void TimeController::onDestroy() {
    if (instance() == this) instance() = nullptr;
}

void TimeController::nextTurnStarted() {
    currentTurnRemainingTime = turnMaxTime;
    isTicking = true;
    isTimeAdjusted = false;
    if (OnlineController* online = OnlineController::instance()) online->turnTimerRestarted();
}

void TimeController::adjustTime() {
    if (isTimeAdjusted) return;
    currentTurnRemainingTime += 30;
    isTicking = true;
    isTimeAdjusted = true;
}

// The timer only runs out in online games; a solo turn may take as long as the human likes.
void TimeController::fixedUpdate() {
    if (!isTicking || !GameManager::instance().isOnline) return;
    if (currentTurnRemainingTime <= 0) {
        currentTurnRemainingTime = 0;
        GameScreens::current().showInfo(TranslatorUtil::translate("turn is taking too long"));
        isTicking = false;
        if (OnlineController::instance()) OnlineController::instance()->callMethod("turnTakesTooLong");
        return;
    }
    if (currentTurnRemainingTime <= 20) GameScreens::current().pressRollButtonIfShown();
    currentTurnRemainingTime -= engine().time().fixedDeltaTime;
}

}  // namespace tycoon
