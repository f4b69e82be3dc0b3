/*
 * Decides when a house card may show and hands it to a presenter. A readiness check gates each new
 * card, and showing_ then blocks others until closed() is called. Ads holds the service and swaps
 * it whole.
 */
#include "engine/services/Ads.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

LocalAdService::LocalAdService(Engine& engine) : engine_(engine) { lastCard_ = now(); }

double LocalAdService::now() const { return engine_.time().unscaledTime; }

void LocalAdService::initialize(const std::string& appKey) {
    appKey_ = appKey;
    log::debug("house cards: started with key " + appKey);
}

bool LocalAdService::isInterstitialReady() const {
    const Settings s = settings();
    return present_ && s.enabled && !showing_ && now() - lastCard_ >= s.intervalSeconds;
}

bool LocalAdService::isRewardedAvailable() const {
    const Settings s = settings();
    return present_ && s.enabled && !showing_ && (!lastRewarded_ || now() - *lastRewarded_ >= s.intervalSeconds);
}

void LocalAdService::showInterstitial() {
    if (isInterstitialReady()) show(Kind::Interstitial);
}

void LocalAdService::showRewarded() {
    if (isRewardedAvailable()) show(Kind::Rewarded);
}

// The state is set before present_ runs, so a presenter that calls closed() at once leaves
// showing_ empty.
void LocalAdService::show(Kind kind) {
    showing_ = kind;
    if (kind == Kind::Rewarded) lastRewarded_ = now();
    present_(kind);
}

void LocalAdService::setPresenter(std::function<void(Kind)> present) {
    present_ = std::move(present);
    if (present_ && showing_) present_(*showing_);
}

// Closing either kind restarts the interstitial wait: closed at 100 s with a 180 s interval, the
// next is ready from 280 s.
void LocalAdService::closed() {
    showing_.reset();
    lastCard_ = now();
}

Ads::Ads(Engine& engine) : engine_(engine), service_(std::make_unique<LocalAdService>(engine)) {}

Ads& Ads::of(Engine& engine) { return engine.subsystem<Ads>(); }

Ads& Ads::current() { return of(Engine::current()); }

// A fresh local service starts without a presenter or settings.
void Ads::install(std::unique_ptr<AdService> service) {
    service_ = service ? std::move(service) : std::make_unique<LocalAdService>(engine_);
}

}  // namespace engine
