/*
 * Pins the solo and online points tables, keyed by player count with one entry per place, and the
 * online pledge to exact values.
 */
#include <gtest/gtest.h>

#include "game/progress/GameSettings.h"

using tycoon::GameSettings;

TEST(GameSettings, PointsTablesByPlayersAndPlace) {
    EXPECT_EQ(GameSettings::soloPoints.at(4), (std::vector<int>{10, 5, 1, -10}));
    EXPECT_EQ(GameSettings::soloPoints.at(3), (std::vector<int>{10, 5, -5}));
    EXPECT_EQ(GameSettings::soloPoints.at(2), (std::vector<int>{5, -5}));
    EXPECT_EQ(GameSettings::onlinePoints.at(4), (std::vector<int>{20, 7, 1, -10}));
    EXPECT_EQ(GameSettings::onlinePoints.at(3), (std::vector<int>{15, 5, -5}));
    EXPECT_EQ(GameSettings::onlinePoints.at(2), (std::vector<int>{10, -5}));
    EXPECT_EQ(GameSettings::onlinePledge, 7);
    // Counts outside 2 to 4 must have no row; count() returns 0 for them where at() would throw.
    for (int players : {0, 1, 5}) {
        EXPECT_EQ(GameSettings::soloPoints.count(players), 0u);
        EXPECT_EQ(GameSettings::onlinePoints.count(players), 0u);
    }
}
