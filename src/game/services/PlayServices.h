#pragma once
// The game-services component as the rules reach it: the statistics report achievements and
// submit leaderboard scores here, and the component that talks to the provider
// (PlayServiceUtilScript, a screen) registers itself. Without one, reports go nowhere.
#include <string>

namespace tycoon {

class PlayServices {
public:
    virtual ~PlayServices() = default;
    /// The registered component of the calling thread's game session, or null.
    static PlayServices* instance();
    static void install(PlayServices* services);

    virtual void reportAchievementOf(const std::string& achievementId) = 0;
    virtual void submitScoreOf(long long score, const std::string& leaderboardName) = 0;
};

}  // namespace tycoon
