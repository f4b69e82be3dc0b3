/*
 * Fills both tables with one row per player count, 2 to 4; onlinePoints.at(3)[1] is 5.
 */
#include "game/progress/GameSettings.h"

namespace tycoon {

const std::map<int, std::vector<int>> GameSettings::soloPoints = {
    {4, {10, 5, 1, -10}},
    {3, {10, 5, -5}},
    {2, {5, -5}},
};

const std::map<int, std::vector<int>> GameSettings::onlinePoints = {
    {4, {20, 7, 1, -10}},
    {3, {15, 5, -5}},
    {2, {10, -5}},
};

}  // namespace tycoon
