#pragma once
// The local player's lifetime statistics: games played and won, solo and online, and personal
// records (the highest net worth, cash, most squares of each kind held at once). Each lives in
// the preferences store under its member's name and is never reset by a new game; reaching
// some of them reports an achievement, and a new highest net worth goes to a leaderboard.
#include <string>

namespace tycoon {

class ScoreSystem {
public:
    /// The statistics, in the order of their values; each key is the member's name.
    enum class IntegerMemoryKeys {
        PlayedSoloGames = 0,
        WonSoloGames = 1,
        PlayedOnlineGames = 2,
        WonOnlineGames = 3,
        MaxNetWorth = 4,
        MaxCash = 5,
        MaxLandsCount = 6,
        MaxKarvoniesCount = 7,
        MaxHousesCount = 8,
        MaxHotelsCount = 9,
        MaxTransportsCount = 10,
        MaxCompaniesCount = 11,
    };
    static constexpr int kStatistics = 12;
    /// The highest net worth sent to the leaderboard, in the preferences store.
    static constexpr const char* maxNetWorthSubmittedKey = "max_net_worth_for_play_services";

    /// The game session's statistics (the values themselves live in the store).
    static ScoreSystem& instance();
    /// "PlayedSoloGames", ...
    static std::string key(IntegerMemoryKeys k);

    /// The engine's unscaled fixed time of the last net-worth submission (this run only).
    float max_net_worth_for_play_services_time = 0;

    /// The statistic; 0 when missing, and never below 0 (a damaged value reads as 0).
    int getIntValue(IntegerMemoryKeys k) const;
    /// Stores it and flushes.
    void setIntValue(IntegerMemoryKeys k, int value);
    /// Adds value, reports the win achievements, flushes.
    void increment(IntegerMemoryKeys k, int value);
    /// Offers a record: stored when above the one kept; the record achievements and the net
    /// worth leaderboard follow.
    void setIfMaximum(IntegerMemoryKeys k, int value);

    /// An achievement reached, for the game-services provider, by its resource name.
    static void reportAchievement(const std::string& name);
    /// A score for the leaderboard of that resource name.
    static void submitScore(long long score, const std::string& board);
};

}  // namespace tycoon
