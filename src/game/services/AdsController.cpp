#include "game/services/AdsController.h"

#include "engine/core/Log.h"
#include "engine/services/Ads.h"
#include "game/services/StatisticsUtil.h"

namespace tycoon {
namespace {
engine::AdService& service() { return engine::Ads::current().service(); }
}  // namespace

void AdsController::loadInterstitial() {
    if (service().isInterstitialReady()) {
        engine::log::debug("Interstitial ad is already loaded.");
        return;
    }
    service().loadInterstitial();
    engine::log::debug("Loading interstitial ad...");
}

void AdsController::loadRewarded() {
    if (service().isRewardedAvailable()) {
        engine::log::debug("Rewarded ad is already loaded.");
        return;
    }
    service().loadRewarded();
    engine::log::debug("Loading rewarded ad...");
}

void AdsController::loadAll() {
    loadInterstitial();
    loadRewarded();
}

void AdsController::showInterstitial(const std::string& placement) {
    engine::log::debug("interstitial at " + placement);
    if (service().isInterstitialReady()) {
        service().showInterstitial();
        NativeController::trackEvent("ad_velora_shown");
    } else {
        NativeController::trackEvent("ad_velora_failed");
    }
    loadInterstitial();
}

bool AdsController::showRewarded(const std::function<void()>& callback, const std::string& eventName) {
    if (!service().isRewardedAvailable()) {
        engine::log::debug("Rewarded interstitial ad is not available.");
        NativeController::trackEvent("rewarded_interstitial_not_available");
        return false;
    }
    service().showRewarded();
    engine::log::debug("Showing rewarded interstitial ad...");
    if (callback) callback();
    NativeController::trackEvent(eventName);
    return true;
}

bool AdsController::isRewardedAvailable() { return service().isRewardedAvailable(); }

}  // namespace tycoon
