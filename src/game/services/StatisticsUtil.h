#pragma once
// The game's analytics events by name ("win_solo", "points_adjust_give"). The analytics service
// reads them from the engine log until it has a sender of its own.
#include <string>

namespace tycoon {

class StatisticsUtil {
public:
    /// Sends the custom event name.
    static void trackEvent(const std::string& name);
};

/// The events of the advertising service, sent under their own names.
class NativeController {
public:
    static void trackEvent(const std::string& eventName);
};

}  // namespace tycoon
