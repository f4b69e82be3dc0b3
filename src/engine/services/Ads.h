#pragma once
// The advertising service of one engine: interstitial advertisements and rewarded videos.
//
// A service is installed by the front end that has one; until then every engine has the local
// stand-in, which never has an advertisement to show: each show takes the service's "none
// available" road, and the game goes on without one.
#include <memory>
#include <string>

namespace engine {

class Engine;

class AdService {
public:
    virtual ~AdService() = default;
    /// Starts the service with the game's application key.
    virtual void initialize(const std::string& appKey) = 0;
    virtual bool isInterstitialReady() const = 0;
    /// Asks for the next interstitial.
    virtual void loadInterstitial() = 0;
    /// Shows the loaded interstitial (only when one is ready).
    virtual void showInterstitial() = 0;
    virtual bool isRewardedAvailable() const = 0;
    /// Asks for the next rewarded video.
    virtual void loadRewarded() = 0;
    /// Shows the loaded rewarded video (only when one is available).
    virtual void showRewarded() = 0;
};

/// The service of an engine without an advertising provider: nothing is ever ready.
class LocalAdService : public AdService {
public:
    void initialize(const std::string& /*appKey*/) override {}
    bool isInterstitialReady() const override { return false; }
    void loadInterstitial() override {}
    void showInterstitial() override {}
    bool isRewardedAvailable() const override { return false; }
    void loadRewarded() override {}
    void showRewarded() override {}
};

/// The engine's advertising service (an engine subsystem).
class Ads {
public:
    explicit Ads(Engine& engine);
    static Ads& of(Engine& engine);
    static Ads& current();

    AdService& service() { return *service_; }
    /// Replaces the service (null: the local stand-in again).
    void install(std::unique_ptr<AdService> service);

private:
    std::unique_ptr<AdService> service_;
};

}  // namespace engine
