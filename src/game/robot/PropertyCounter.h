#pragma once
// A robot's tally of the colour groups: which it owns entirely (built to the full or not) and
// which squares, held by other players, would complete (or nearly complete) a group. Rebuilt at
// every turn end and every review, never updated in between.
#include <map>
#include <utility>
#include <vector>

namespace tycoon {

class AbstractPlayer;
class LandScript;

class PropertyCounter {
public:
    explicit PropertyCounter(AbstractPlayer& playerModel);

    /// Squares held by other players in groups the robot nearly completes, in ascending group,
    /// then ascending land id: (land id, square).
    std::vector<std::pair<int, LandScript*>> remainingLandsForKarvony;
    /// Groups owned entirely and not built to the full: group id -> free house slots.
    std::map<int, int> ownedInProgressKarvonies;
    /// Groups owned entirely with a hotel on every square.
    std::vector<int> ownedFullKarvonies;

    /// Rebuilds the three collections from the board.
    void refreshData();
    /// Files a group the robot owns entirely as full or in progress.
    void addOwnedKarvony(int groupId);
    /// Adds the group's squares held by other players (not the bank's).
    void addRemainingLandForKarvonyByGroup(int groupId);

private:
    AbstractPlayer* playerModel;
};

}  // namespace tycoon
