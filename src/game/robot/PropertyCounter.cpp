/*
 * Sorts the colour groups by how many squares the robot still lacks: none missing files the group
 * as owned, one or sometimes two missing lists the squares that other players hold. refreshData
 * drives both helpers and clears the collections first, because the helpers only add and would
 * otherwise leave stale or duplicate entries.
 */
#include "game/robot/PropertyCounter.h"

#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/players/AbstractPlayer.h"

namespace tycoon {
namespace {
constexpr int kGroups = 8;
constexpr int kFullHouses = 5;  // a hotel
}  // namespace

// Keeps only the address, so the model must outlive this counter.
PropertyCounter::PropertyCounter(AbstractPlayer& playerModel) : playerModel(&playerModel) {}

void PropertyCounter::refreshData() {
    remainingLandsForKarvony.clear();
    ownedInProgressKarvonies.clear();
    ownedFullKarvonies.clear();
    const auto counts = playerModel->getRemainingCountsForKarvony();
    for (int g = 0; g < kGroups; ++g) {
        const int missing = counts[static_cast<size_t>(g)];
        if (missing == 0) {
            addOwnedKarvony(g);
            continue;
        }
        // A hard robot also goes for three-square groups of which it holds a single square.
        const bool nearlyComplete =
            missing == 1 || (playerModel->hardness >= 2 && missing == 2 && g != 0 && g != kGroups - 1);
        if (nearlyComplete) addRemainingLandForKarvonyByGroup(g);
    }
}

void PropertyCounter::addOwnedKarvony(int groupId) {
    int squares = 0;
    int houses = 0;
    for (const LandScript* land : LandsController::getLandsByGroup(groupId)) {
        if (!land) continue;
        ++squares;
        houses += land->houseCount;
    }
    // Two squares with 3 houses between them leave 5 * 2 - 3 = 7 free slots; with 10 houses the
    // group is full.
    if (houses < kFullHouses * squares) ownedInProgressKarvonies[groupId] = kFullHouses * squares - houses;
    else ownedFullKarvonies.push_back(groupId);
}

void PropertyCounter::addRemainingLandForKarvonyByGroup(int groupId) {
    // A group whose one missing square has no owner (-1) adds nothing to the list.
    for (int id = 0; id < 40; ++id) {
        LandScript* land = LandsController::getLand(id);
        if (land && land->group == groupId && land->ownerId != -1 && land->ownerId != playerModel->getId())
            remainingLandsForKarvony.emplace_back(id, land);
    }
}

}  // namespace tycoon
