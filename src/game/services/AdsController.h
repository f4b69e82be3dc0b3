#pragma once
// The game's advertisements: interstitials at a few places of the game and rewarded videos
// whose reward is given as soon as the video starts. They go to the engine's advertising
// service; when it has nothing ready, the interstitial is skipped, the reward is refused, and
// the game goes on.
//
// The component outlives scene loads: the first one is kept (Instance) and every later copy
// removes itself. On its first frame it starts the service with the application key, a
// setting ("ads_app_key"), and asks for the first advertisements. With the engine's local
// service the advertisements are the game's own cards: the preference "settings_house_ads"
// turns them off (0) and "house_ads_interval_s" is the least time between two interstitials.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace tycoon {

class AdsController : public engine::Component {
public:
    /// The advertising service's key for this game, unless the setting names another.
    static constexpr const char* defaultAppKey = "7c3e905ea";
    static constexpr const char* appKeySetting = "ads_app_key";
    static constexpr const char* houseAdsSetting = "settings_house_ads";
    static constexpr const char* houseAdsIntervalSetting = "house_ads_interval_s";
    static constexpr int defaultHouseAdsInterval = 180;

    /// The key the service is started with.
    std::string appKey;

    /// The kept instance, or null.
    static AdsController*& Instance();

    void awake() override;
    void start() override;
    void onDestroy() override;

    static void loadInterstitial();
    static void loadRewarded();
    static void loadAll();
    /// Shows an interstitial when one is ready; placement names the place in the game.
    static void showInterstitial(const std::string& placement);
    /// Shows a rewarded video when one is available and gives its reward (callback) at once;
    /// otherwise the reward is refused. Returns whether the video was shown.
    static bool showRewarded(const std::function<void()>& callback, const std::string& eventName);
    static bool isRewardedAvailable();
};

}  // namespace tycoon
