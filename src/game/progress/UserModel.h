#pragma once
// The local player's rating points, kept in the preferences store for the life of the
// installation (nothing resets them). A game takes a pledge at its start (online only) and, at
// its end, gives it back with the points of the place the player finished in.
#include <string>

namespace tycoon {

class UserModel {
public:
    static constexpr const char* pointsKey = "user_points";
    static constexpr const char* rankKey = "user_rank";
    static constexpr int defaultPoints = 50;
    static constexpr const char* topPlayersBoard = "leaderboard_karvony_top_players";

    /// The game session's model (the values live in the store).
    static UserModel& instance();

    /// The points; never below 0 (a damaged value reads as 0).
    int getPoints() const;
    /// Stores the points, flushed at once.
    void setPoints(int value);
    int getRank() const;
    void setRank(int value);

    /// At the start of a game: takes the pledge (online 7, solo none), never below 0 points,
    /// and submits the points. Returns the points taken.
    int takePointsOnStart();
    /// At the end of a game: the points of position (0 is the winner) by the table of the
    /// game's kind and number of players, plus the pledge back online; never below 0.
    /// Returns the points of the position (0 for a position the table has not).
    int applyGameFinishPoints(int position);
};

}  // namespace tycoon
