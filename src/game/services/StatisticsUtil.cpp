#include "game/services/StatisticsUtil.h"

#include "engine/core/Log.h"

namespace tycoon {

void StatisticsUtil::trackEvent(const std::string& name) { engine::log::debug("analytics: " + name); }

void NativeController::trackEvent(const std::string& eventName) { engine::log::debug("Event Tracked: " + eventName); }

}  // namespace tycoon
