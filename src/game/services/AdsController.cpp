/*
 * Keeps one advertising component per game session and passes requests to whichever service the
 * engine currently offers. awake registers the component and hands the local service its settings;
 * start then initialises the service before asking for the first advertisements. The load and show
 * calls are static and look the service up on each use, so they need no component at hand, but
 * only start initialises it.
 */
#include "game/services/AdsController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/Ads.h"
#include "engine/store/PrefsStore.h"
#include "game/services/StatisticsUtil.h"
#include "game/session/GameSession.h"

namespace tycoon {
namespace {
engine::AdService& service() { return engine::Ads::current().service(); }
}  // namespace

// Returns the session's slot by reference, so awake and onDestroy register and clear the component
// by assigning through it.
AdsController*& AdsController::Instance() { return GameSession::current().instance<AdsController>(); }

void AdsController::awake() {
    if (Instance()) {
        engine().destroy(gameObject());
        return;
    }
    Instance() = this;
    engine().dontDestroyOnLoad(gameObject());
    if (engine::LocalAdService* local = engine::Ads::current().local()) {
        // The preferences are read whenever the service calls this, so a changed setting needs no
        // new registration. The engine is held by reference and must outlive the function.
        local->setSettings([&e = engine()] {
            engine::PrefsStore& prefs = e.prefs();
            engine::LocalAdService::Settings s;
            s.enabled = prefs.getInt(houseAdsSetting, 1) != 0;
            // A negative stored interval counts as 0.
            s.intervalSeconds = std::max(0, prefs.getInt(houseAdsIntervalSetting, defaultHouseAdsInterval));
            return s;
        });
    }
}

void AdsController::start() {
    // A copy turned away in awake must not initialise the service again.
    if (Instance() != this) return;
    appKey = engine().prefs().getString(appKeySetting, defaultAppKey);
    service().initialize(appKey);
    // The integration check of a provider: here, whether the service is the local one.
    engine::log::debug(engine::Ads::current().local() ? "ads: the local house cards" : "ads: an installed provider");
    loadInterstitial();
    loadRewarded();
}

void AdsController::onDestroy() {
    // Without this test, a discarded copy would clear the slot of the kept component when it is
    // destroyed.
    if (Instance() == this) Instance() = nullptr;
}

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
    // Runs on both paths: it asks for a replacement after a showing and tries again when nothing
    // was ready.
    loadInterstitial();
}

bool AdsController::showRewarded(const std::function<void()>& callback, const std::string& eventName) {
    // On this path the callback is not called, so the caller learns of the refusal only from the
    // false result.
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
