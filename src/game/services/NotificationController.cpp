/*
 * Sets the reminder through a delayed call, using a stored date to skip further attempts on the
 * same day.
 */
#include "game/services/NotificationController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Device.h"
#include "engine/services/Notifications.h"
#include "engine/store/PrefsStore.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/services/StatisticsUtil.h"

namespace tycoon {

NotificationController::NotificationController() {
    // invoke finds the method by this text, so it must match the name used in start.
    registerMethod("scheduleNotification", &NotificationController::scheduleNotification);
}

void NotificationController::start() { invoke("scheduleNotification", 1.0f); }

void NotificationController::scheduleNotification() {
    engine::PrefsStore& prefs = engine().prefs();
    const std::string today = engine::localDate();
    if (prefs.getString(lastDateKey, "") == today) {
        engine::log::debug("not putting notification again");
        return;
    }
    StatisticsUtil::trackEvent("notification_scheduled");
    // The date is stored and flushed before the reminder is requested, so a request that fails is
    // not repeated until the date changes.
    prefs.setString(lastDateKey, today);
    prefs.flush();
    engine::Notifications::of(engine()).service().remind(
        TranslatorUtil::translate("Globe Tycoon"), TranslatorUtil::translate("Your rivals are waiting: come back for a game!"));
}

}  // namespace tycoon
