#pragma once
// The screens of the outside services, in any scene: the house card the local advertising
// service shows, the notice of an achievement unlocked, the pages of the achievements and the
// leaderboards, the rating dialog and the notice of a shared picture. The root component
// registers them with the local services and the game (ServiceScreens), and while one of the
// blocking ones shows, no touch or key reaches anything else of the scene.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/services/Ads.h"
#include "engine/services/GameServices.h"
#include "game/services/ServiceScreens.h"

namespace engine {
class GameObject;
class TextMesh;
}  // namespace engine

namespace tycoon {

/// The house card: one of a few cards about the game, with a countdown. An interstitial can be
/// closed once its countdown is over; a rewarded card (its reward is given as it shows) at once.
/// In a solo game the game stands still behind it.
class HouseAdScript : public engine::Component {
public:
    static constexpr float interstitialSeconds = 5.0f;
    static constexpr const char* closeButtonName = "HouseAd_CloseButton";

    std::vector<engine::GameObject*> pages;
    engine::GameObject* closeButton = nullptr;
    engine::TextMesh* closeLabel = nullptr;
    engine::TextMesh* countdown = nullptr;

    /// Shows the next of the cards.
    void present(engine::LocalAdService::Kind kind);
    bool closable() const;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    /// The card's last shown page, for tests and pictures.
    int page() const { return page_; }

private:
    void close();
    engine::LocalAdService::Kind kind_ = engine::LocalAdService::Kind::Interstitial;
    double shownAt_ = 0.0;
    int page_ = -1;
    bool pausedHere_ = false;
};

/// "Achievement unlocked" with the achievement's title and a trophy, for three seconds (real
/// time); unlocks that come together follow one another.
class AchievementToastScript : public engine::Component {
public:
    static constexpr float seconds = 3.0f;
    engine::TextMesh* title = nullptr;

    void announce(const std::string& achievementName);
    void onEnable() override;
    void update() override;

private:
    std::vector<std::string> waiting_;
    double shownAt_ = 0.0;
};

/// The local provider's pages: the ten achievements and the two leaderboards.
class ServicePagesScript : public engine::Component {
public:
    static constexpr const char* closeButtonName = "ServicesPage_CloseButton";
    struct AchievementRow {
        engine::TextMesh* title = nullptr;
        engine::TextMesh* requirement = nullptr;
        engine::TextMesh* status = nullptr;
    };
    struct BoardRow {
        engine::TextMesh* rank = nullptr;
        engine::TextMesh* name = nullptr;
        engine::TextMesh* score = nullptr;
        engine::TextMesh* date = nullptr;
    };
    engine::GameObject* achievementsPage = nullptr;
    engine::GameObject* leaderboardsPage = nullptr;
    std::array<AchievementRow, 10> achievementRows;
    /// The top-players board, then the net-worth board.
    std::array<std::array<BoardRow, engine::LocalGameServices::kTableSize>, 2> boardRows;
    std::array<engine::TextMesh*, 2> emptyBoard{};

    void show(engine::LocalGameServices::Screen screen);
    void update() override;
};

/// The rating dialog: "Rate", "Do Later", "NO".
class RateUsDialogScript : public engine::Component {
public:
    void update() override;
};

/// A notice with a title, a text and OK.
class NoticeScript : public engine::Component {
public:
    engine::TextMesh* title = nullptr;
    engine::TextMesh* text = nullptr;
    void show(const std::string& titleText, const std::string& bodyText);
    void update() override;
};

class ServiceScreensScript : public engine::Component, public ServiceScreens {
public:
    HouseAdScript* houseAd = nullptr;
    AchievementToastScript* toast = nullptr;
    ServicePagesScript* pages = nullptr;
    engine::GameObject* rateDialog = nullptr;
    NoticeScript* notice = nullptr;
    /// How far the largest screen reaches from the middle, to shrink them in a narrow window.
    float halfWidth = 0.45f, halfHeight = 0.45f;

    /// Runs before every other screen: a blocking screen takes the frame's click.
    int updateOrder() const override { return -1000; }
    void awake() override;
    void onDestroy() override;
    void update() override;

    /// Whether a screen that takes every touch shows.
    bool blocking() const;

    void showAlert(const std::string& title, const std::string& text) override;
    bool showRateDialog() override;

private:
    int fittedWidth_ = 0, fittedHeight_ = 0;
    std::int64_t blockedFrame_ = -10;
};

}  // namespace tycoon
