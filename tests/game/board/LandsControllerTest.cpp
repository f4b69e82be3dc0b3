/*
 * Checks the queries that span the whole board: lookup by id, colour groups, owned counts,
 * full-group ownership, and the square under the current pawn. The queries are static and answer
 * from the one live controller, so the tests change squares or pawns through the fixture and then
 * ask again. Loading and deleting saved state go through the controller object and must reach all
 * 40 squares.
 */
#include "game/board/LandsController.h"

#include <gtest/gtest.h>

#include <functional>

#include "BoardFixture.h"
#include "game/progress/GameStateSaver.h"

namespace {

using board_testing::BoardFixture;
using tycoon::LandsController;
using Keys = tycoon::GameStateSaver::LandMemoryKeys;

// Turns a list into ids so that membership and order are compared in one step. A null entry
// becomes -1, which shows as a mismatch instead of crashing.
std::vector<int> ids(const std::vector<tycoon::LandScript*>& lands) {
    std::vector<int> out;
    for (const tycoon::LandScript* l : lands) out.push_back(l ? l->id : -1);
    return out;
}

using LandsControllerTest = BoardFixture;

TEST_F(LandsControllerTest, GathersTheSquaresInIdOrderWithIdsFromTheirNames) {
    EXPECT_EQ(LandsController::instance(), lands);
    ASSERT_EQ(LandsController::getLands().size(), 40u);
    for (int id = 0; id < 40; ++id) {
        ASSERT_NE(LandsController::getLand(id), nullptr);
        EXPECT_EQ(LandsController::getLand(id)->id, id);
    }
    // Ids just outside 0 to 39 give null, so a caller has to check the result before using it.
    EXPECT_EQ(LandsController::getLand(-1), nullptr);
    EXPECT_EQ(LandsController::getLand(40), nullptr);
    EXPECT_EQ(ids(LandsController::getTransports()), (std::vector<int>{5, 15, 25, 35}));
    EXPECT_EQ(ids(LandsController::getCompanies()), (std::vector<int>{12, 29}));
}

// Groups 0 and 7 have two squares and the six between them have three, in rising id order. An
// unknown group gives an empty list and a house count of 0, not an error.
TEST_F(LandsControllerTest, GroupQueriesFollowTheFixedGroupSizes) {
    EXPECT_TRUE(LandsController::getLandsByGroup(-1).empty());
    EXPECT_TRUE(LandsController::getLandsByGroup(8).empty());
    EXPECT_EQ(LandsController::getHouseCountsByGroup(-1), 0);
    for (int g = 0; g < 8; ++g) {
        SCOPED_TRACE(g);
        const auto group = LandsController::getLandsByGroup(g);
        ASSERT_EQ(group.size(), (g == 0 || g == 7) ? 2u : 3u);
        for (size_t i = 0; i < group.size(); ++i) {
            ASSERT_NE(group[i], nullptr);
            EXPECT_EQ(group[i]->group, g);
            if (i > 0) {
                EXPECT_LT(group[i - 1]->id, group[i]->id);
            }
        }
    }
    EXPECT_EQ(ids(LandsController::getLandsByGroup(7)), (std::vector<int>{37, 39}));

    land(6).changeHouseCount(2);
    land(9).changeHouseCount(5);
    // A hotel counts as five houses, so 2 on one square and a hotel on another make 7.
    EXPECT_EQ(LandsController::getHouseCountsByGroup(1), 7);
    EXPECT_EQ(LandsController::getHouseCountsByGroup(2), 0);
}

// Two different seats are both counted, so this asks whether a square has an owner, not whether
// the owners match. Seat 0 counts as an owner as well; only -1 means the bank.
TEST_F(LandsControllerTest, CountsOwnedSquares) {
    EXPECT_EQ(LandsController::countOwnedLands(LandsController::getTransports()), 0);
    land(5).buy(0);
    land(35).buy(3);
    EXPECT_EQ(LandsController::countOwnedLands(LandsController::getTransports()), 2);
    EXPECT_EQ(LandsController::countOwnedLands({}), 0);
}

// Karvony holds when one seat owns every square of the probed square's colour group; the
// unmortgaged form also needs the whole group free of mortgages.
TEST_F(LandsControllerTest, KarvonyNeedsTheWholeGroupInOneHand) {
    struct Case {
        const char* label;
        std::function<void(BoardFixture&)> setup;
        int probe;
        bool karvony, unmortgaged;
    };
    // With no owner the three ids are equal at -1, yet that is not karvony. In the mortgaged case
    // the probe is 6 while 8 carries the mortgage, so the check must look beyond the probed
    // square. Four transports in one hand never qualify, having no colour group.
    const std::vector<Case> cases = {
        {"nobody owns it", [](BoardFixture&) {}, 6, false, false},
        {"two of three", [](BoardFixture& f) { f.land(6).buy(1); f.land(8).buy(1); }, 6, false, false},
        {"the third elsewhere", [](BoardFixture& f) { f.land(6).buy(1); f.land(8).buy(1); f.land(9).buy(2); }, 8,
         false, false},
        {"all three", [](BoardFixture& f) { f.land(6).buy(1); f.land(8).buy(1); f.land(9).buy(1); }, 9, true, true},
        {"all three, one mortgaged",
         [](BoardFixture& f) { f.land(6).buy(1); f.land(8).buy(1); f.land(9).buy(1); f.land(8).mortgage(1); }, 6, true,
         false},
        {"a group of two", [](BoardFixture& f) { f.land(1).buy(2); f.land(3).buy(2); }, 3, true, true},
        {"every transport (no colour group)",
         [](BoardFixture& f) {
             for (int id : {5, 15, 25, 35}) f.land(id).buy(1);
         },
         5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one board, so owners and mortgages of the previous case must go first.
        for (tycoon::LandScript* l : LandsController::getLands()) l->clear();
        c.setup(*this);
        EXPECT_EQ(LandsController::isKarvony(land(c.probe)), c.karvony);
        EXPECT_EQ(LandsController::isUnmortgagedKarvony(land(c.probe)), c.unmortgaged);
    }
}

TEST_F(LandsControllerTest, LoadAndDeleteMemoryCoverEverySquare) {
    // The ids include a transport, 25, so loading cannot stop at the colour groups. Square 3 gets
    // no key and must stay with the bank.
    for (int id : {1, 25, 39}) prefs().setInt(tycoon::GameStateSaver::key(Keys::LAND_OWNER_ID, id), 2);
    prefs().setInt(tycoon::GameStateSaver::key(Keys::LAND_HOUSE_COUNT, 39), 1);
    lands->loadLandObjects();
    EXPECT_EQ(land(1).ownerId, 2);
    EXPECT_EQ(land(25).ownerId, 2);
    EXPECT_EQ(land(39).houseCount, 1);
    EXPECT_EQ(land(3).ownerId, -1);

    lands->deleteMemory();
    for (int id = 0; id < 40; ++id)
        for (Keys k : {Keys::LAND_OWNER_ID, Keys::LAND_IS_MORTGAGED, Keys::LAND_HOUSE_COUNT})
            EXPECT_FALSE(prefs().hasKey(tycoon::GameStateSaver::key(k, id))) << id;
}

// The pawn's position serves as the square's id. After the switch to seat 2, pawn 0 is still on 7,
// so an answer of 33 shows that the current player is looked up at each call.
TEST_F(LandsControllerTest, CurrentLandIsTheOneUnderTheCurrentPawn) {
    pc->pawns[0]->setPosition(7);
    EXPECT_EQ(LandsController::getCurrentLand(), &land(7));
    pc->setCurrentPlayerId(2);
    pc->pawns[2]->setPosition(33);
    EXPECT_EQ(LandsController::getCurrentLand(), &land(33));
}

}  // namespace
