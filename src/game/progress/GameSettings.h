#pragma once
// The rating points of a finished game, by number of players and finishing place (0 = winner),
// and the points pledged at the start of an online game.
#include <map>
#include <vector>

namespace tycoon {

class GameSettings {
public:
    /// Points of a finished solo game: soloPoints.at(players)[place].
    static const std::map<int, std::vector<int>> soloPoints;
    /// The same for online games.
    static const std::map<int, std::vector<int>> onlinePoints;
    /// Taken when an online game starts and given back at its end.
    static constexpr int onlinePledge = 7;
};

}  // namespace tycoon
