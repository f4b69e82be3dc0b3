#pragma once
// The game's one way to the game-services provider: achievements, the two leaderboards and the
// provider's screens of them. A request made while not signed in starts a sign-in and is done
// once signed in (achievements and the buttons' screens); a score is dropped then, since the
// next change of the points or the next record submits again. Every step is also an analytics
// event.
//
// A component that outlives scene loads: the first one is kept and later copies remove
// themselves. It reads the menu's "Leaderboard" and "Achievements" buttons every frame and
// passes the provider's answers on between frames.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "game/services/PlayServices.h"

namespace tycoon {

class PlayServiceUtilScript : public engine::Component, public PlayServices {
public:
    static constexpr const char* LEADERBOARD_TOP_PLAYERS_NAME = "leaderboard_karvony_top_players";
    /// The provider's ids of the boards: the local provider knows them by the game's names.
    static constexpr const char* LEADERBOARD_TOP_PLAYERS_ID = "leaderboard_karvony_top_players";
    static constexpr const char* LEADERBOARD_TOP_NET_WORTH_NAME = "leaderboard_karvony_highest_net_worth";
    static constexpr const char* LEADERBOARD_TOP_NET_WORTH_ID = "leaderboard_karvony_highest_net_worth";
    static constexpr const char* A_WON_FIRST_SOLO = "achievement_karvonist";
    static constexpr const char* A_WON_FIRST_ONLINE = "achievement_online_karvonist";
    static constexpr const char* A_ALL_TRANSPORTS = "achievement_transport_magnate";
    static constexpr const char* A_ALL_COMPANIES = "achievement_company_magnate";
    static constexpr const char* A_4_KARVONIES = "achievement_world_class_karvonist";
    static constexpr const char* A_6_KARVONIES = "achievement_billionaire_karvonist";
    static constexpr const char* A_ALL_KARVONIES = "achievement_karvonist_hero";
    static constexpr const char* A_8_HOTELS = "achievement_hotel_magnate";
    static constexpr const char* A_50_ONLINE_WINS = "achievement_professional_online_karvony_player";
    static constexpr const char* A_50_SOLO_WINS = "achievement_professional_karvony_player";

    /// An achievement as the pages and the notice of an unlock show it (English: translated
    /// where shown).
    struct Achievement {
        const char* name;
        const char* title;
        const char* requirement;
    };
    static const std::array<Achievement, 10>& achievements();
    /// The title of an achievement by name (the name itself for an unknown one).
    static std::string titleOf(const std::string& name);

    static constexpr const char* connectionRefusedKey = "connection_refused";
    static constexpr const char* reportedKeyPrefix = "achievement_reported_";

    /// The kept instance, or null.
    static PlayServiceUtilScript*& instance();
    /// The user refused to sign in (stored and flushed).
    static bool connectionRefusedByUser();
    static void setConnectionRefusedByUser(bool refused);

    /// The action to perform once signed in; empty when none.
    std::string afterConnectActionName;
    /// The achievement waiting for the sign-in; empty when none.
    std::string currentAchievementIdToUnlock;

    PlayServiceUtilScript();
    void awake() override;
    void onDestroy() override;
    void update() override;

    bool isConnected() const;
    /// Starts a sign-in unless the user refused one.
    void connect();
    void connect(const std::string& action);
    /// The sign-in succeeded: the remembered action.
    void connected();
    static void reportAchievement(const std::string& achievementId);
    static void submitScore(long long score, const std::string& leaderboardname);
    void showLeaderBoard();
    void showAchievementsUI();

    void reportAchievementOf(const std::string& achievementId) override { reportAchievement(achievementId); }
    void submitScoreOf(long long score, const std::string& leaderboardName) override { submitScore(score, leaderboardName); }

private:
    bool signingIn_ = false;
};

}  // namespace tycoon
