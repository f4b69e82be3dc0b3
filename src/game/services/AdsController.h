#pragma once
// The game's advertisements: interstitials at a few places of the game and rewarded videos
// whose reward is given as soon as the video starts. They go to the engine's advertising
// service; when it has nothing ready, the interstitial is skipped, the reward is refused, and
// the game goes on.
#include <functional>
#include <string>

namespace tycoon {

class AdsController {
public:
    /// The advertising service's key for this game.
    static constexpr const char* appKey = "7c3e905ea";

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
