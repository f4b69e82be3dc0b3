#pragma once
// The game's analytics events by name ("win_solo", "points_adjust_give"), sent to the engine's
// analytics service unless the player turned analytics off ("settings_analytics" 0).
#include <map>
#include <string>

#include "engine/core/Component.h"

namespace tycoon {

class StatisticsUtil {
public:
    static constexpr const char* prefix = "2020_";
    /// The platform's name in every event name.
    static inline std::string platform = "android";
    /// The preference that turns analytics off (0) and on (1, the default).
    static constexpr const char* settingKey = "settings_analytics";

    static void init() {}
    /// Sends "2020_" + platform + "_" + name, with no parameters.
    static void trackEvent(const std::string& name);
    /// Whether events are sent at all.
    static bool enabled();
};

/// The events of the advertising service, sent under their own names. A component that outlives
/// scene loads: the first one is kept and every later copy removes itself.
class NativeController : public engine::Component {
public:
    static bool& firstObject();

    void awake() override;
    void start() override;
    void onDestroy() override;

    /// Logs "Event Tracked: " + eventName and sends it with its parameters.
    static void trackEvent(const std::string& eventName, const std::map<std::string, std::string>& eventParams = {});
};

}  // namespace tycoon
