#pragma once
// The game keeps its process-wide objects per thread; tests on one thread start each case from
// fresh ones, so no case sees what an earlier one left behind.
#include "game/events/EventLog.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/progress/GameStateSaver.h"
#include "game/setup/GameManager.h"
#include "game/setup/Registry.h"
#include "game/trade/TradeWatcher.h"
#include "game/ui/InputManager.h"

namespace testsupport {

inline void resetGameStatics() {
    tycoon::GameManager::resetInstance();
    tycoon::GameStateSaver::resetInstance();
    tycoon::TranslatorUtil::resetInstance();
    tycoon::TradeWatcher::resetInstance();
    tycoon::Registry::clear();
    tycoon::InputManager::resetStatics();
    tycoon::EventLog::clear();
}

}  // namespace testsupport
