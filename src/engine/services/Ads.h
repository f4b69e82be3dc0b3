#pragma once
// The advertising service of one engine: interstitial advertisements and rewarded videos.
//
// A service is installed by the front end that has one; until then every engine has the local
// stand-in, which shows the game's own cards instead of advertisements. When it has nothing to
// show, each show takes the service's "none available" road, and the game goes on without one.
#include <functional>
#include <memory>
#include <optional>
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

/// The service of an engine without an advertising provider: the game's own house cards, shown
/// by whatever presenter the front end hands it (with none, nothing is ever ready). A provider
/// caps how often interstitials come, and so does this one: one is ready only when the interval
/// has passed (real time) since the last card or since the service started. A rewarded card gives
/// its reward as it shows (a free square, a debt paid), so it is capped too: the first is there
/// at once, the next one an interval after the last rewarded card.
class LocalAdService : public AdService {
public:
    enum class Kind { Interstitial, Rewarded };
    struct Settings {
        bool enabled = true;
        double intervalSeconds = 180.0;
    };

    explicit LocalAdService(Engine& engine);

    void initialize(const std::string& appKey) override;
    bool isInterstitialReady() const override;
    void loadInterstitial() override {}
    void showInterstitial() override;
    bool isRewardedAvailable() const override;
    void loadRewarded() override {}
    void showRewarded() override;

    /// Shows a card (null: no presenter). A card shown when its presenter goes (a scene change)
    /// is shown again by the next one.
    void setPresenter(std::function<void(Kind)> present);
    /// The shown card was closed.
    void closed();
    /// Read at every question (the player may turn the cards off at any time).
    void setSettings(std::function<Settings()> settings) { settings_ = std::move(settings); }
    bool isShowing() const { return showing_.has_value(); }
    const std::string& appKey() const { return appKey_; }

private:
    Settings settings() const { return settings_ ? settings_() : Settings{}; }
    double now() const;
    void show(Kind kind);

    Engine& engine_;
    std::string appKey_;
    double lastCard_ = 0.0;
    std::optional<double> lastRewarded_;
    std::optional<Kind> showing_;
    std::function<void(Kind)> present_;
    std::function<Settings()> settings_;
};

/// The engine's advertising service (an engine subsystem).
class Ads {
public:
    explicit Ads(Engine& engine);
    static Ads& of(Engine& engine);
    static Ads& current();

    AdService& service() { return *service_; }
    /// The local stand-in when it is the service, else null.
    LocalAdService* local() { return dynamic_cast<LocalAdService*>(service_.get()); }
    /// Replaces the service (null: the local stand-in again).
    void install(std::unique_ptr<AdService> service);

private:
    Engine& engine_;
    std::unique_ptr<AdService> service_;
};

}  // namespace engine
