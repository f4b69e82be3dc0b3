#include "game/services/RateUsUtil.h"

#include <ctime>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/services/ServiceScreens.h"

namespace tycoon {
namespace {
engine::PrefsStore& prefs() { return engine::Engine::current().prefs(); }
}  // namespace

int RateUsUtil::today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Days since 1970 of the local calendar date (timegm reads the fields as they are).
    return static_cast<int>(timegm(&local) / 86400);
}

bool RateUsUtil::mayAsk(int day) {
    if (prefs().getInt(stateKey, 0) != 0) return false;
    if (!prefs().hasKey(laterDayKey)) return true;
    const int later = prefs().getInt(laterDayKey, 0);
    // A clock set back counts as a new start of the wait.
    return day >= later + laterDays || day < later;
}

bool RateUsUtil::showDialog() {
    if (!mayAsk(today())) return false;
    return ServiceScreens::current().showRateDialog();
}

void RateUsUtil::answer(Answer answer) {
    switch (answer) {
    case Answer::Rate:
    case Answer::No:
        prefs().setInt(stateKey, 1);
        break;
    case Answer::Later:
        prefs().setInt(laterDayKey, today());
        break;
    }
    prefs().flush();
    engine::log::debug(answer == Answer::Rate ? "rate us: rate" : answer == Answer::No ? "rate us: no" : "rate us: later");
}

}  // namespace tycoon
