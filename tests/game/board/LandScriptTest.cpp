/*
 * Takes single board squares through buying, selling, building, mortgaging, clearing and loading,
 * and checks that the square's fields, the pieces standing on it, the owner's card and the saved
 * keys agree. Fields and keys are checked right after a call, while card changes and the removal
 * of a mortgage block are checked after hb has advanced game time. BoardFixture supplies the
 * board, the pawns and the key store, fresh for each test; cases inside one test share them, so
 * table-driven tests give each case its own square. The online test turns the saving rule round:
 * the same calls must leave the stored keys alone.
 */
#include "game/board/LandScript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "BoardFixture.h"
#include "game/progress/GameStateSaver.h"

namespace {

using board_testing::BoardFixture;
using tycoon::GameStateSaver;
using Keys = tycoon::GameStateSaver::LandMemoryKeys;

std::string key(Keys k, int id) { return GameStateSaver::key(k, id); }

// Compares each axis by itself with an absolute tolerance, so a failure names the axis that is
// off. The tolerance is far below the smallest scale checked here, 0.02 to 0.1 on marks and
// blocks.
void expectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The same turn, whatever the sign of the quaternion.
void expectSameRotation(const glm::quat& a, const glm::quat& b) { EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f); }

// Needs no board: both prices follow from the price field alone, so a bare LandScript is enough.
TEST(LandScriptPrices, MortgageValueAndUnmortgagePrice) {
    struct Case {
        int price, mortgage, unmortgage;
    };
    // The mortgage is half the price and lifting it costs a tenth more, with fractions dropped.
    // 350 gives 175, and 175 plus 17.5 is 192.5, which becomes 192. A price of 1 gives 0 for both,
    // so neither result is rounded up.
    for (const Case c : {Case{6000, 3000, 3300}, Case{350, 175, 192}, Case{1000, 500, 550}, Case{4000, 2000, 2200},
                         Case{1, 0, 0}, Case{0, 0, 0}}) {
        tycoon::LandScript land;
        land.price = c.price;
        EXPECT_EQ(land.getMortgageValue(), c.mortgage) << c.price;
        EXPECT_EQ(land.getUnmortgagePrice(), c.unmortgage) << c.price;
    }
}

using LandScriptTest = BoardFixture;

TEST_F(LandScriptTest, TitleFollowsTheLanguage) {
    EXPECT_EQ(land(11).title(), "Brazil");
    tycoon::TranslatorUtil::getInstance().setLanguage("RU");
    EXPECT_EQ(land(11).title(), "Бразилия");
    // The language is still RU here, so an empty Russian title has to fall back to the English one
    // instead of showing nothing.
    land(11).titleRussian.clear();
    EXPECT_EQ(land(11).title(), "Brazil");
}

// A refused purchase must leave no trace at all: no owner, no mark, no piece and no saved key. The
// key is tested with hasKey because a stored -1 would also read as unowned, yet would still be a
// write.
TEST_F(LandScriptTest, BuyOnASquareThatCannotBeOwnedDoesNothing) {
    for (int id : {0, 2, 4, 7, 10, 20, 30, 38}) {
        SCOPED_TRACE(id);
        land(id).buy(1);
        EXPECT_EQ(land(id).ownerId, -1);
        EXPECT_EQ(land(id).ownerMark, nullptr);
        EXPECT_TRUE(pieces(id).empty());
        EXPECT_FALSE(prefs().hasKey(key(Keys::LAND_OWNER_ID, id)));
    }
    // A successful buy logs a line about loading the land card, so an empty log shows that no card
    // was asked for on any of these squares.
    EXPECT_TRUE(debugLines.empty());
}

// Follows one square through two owners and back to the bank. The mark's tag carries the seat and
// its name carries the square's id, which is how piecesTagged can tell the marks of different
// owners apart.
TEST_F(LandScriptTest, BuyDropsTheSeatsMarkShowsTheCardAndSavesTheOwner) {
    tycoon::LandScript& l = land(6);
    l.buy(2);
    EXPECT_EQ(l.ownerId, 2);
    ASSERT_NE(l.ownerMark, nullptr);
    engine::GameObject& mark = *l.ownerMark;
    EXPECT_EQ(mark.tag, "Mark2");
    EXPECT_EQ(mark.name, "6");
    EXPECT_EQ(mark.transform().parent(), &l.transform());
    EXPECT_FALSE(mark.isTemplate());
    EXPECT_TRUE(mark.activeInHierarchy());
    // Read before any frame has run, so the mark is still at its drop height of 60 in the square's
    // own space, with its starting downward velocity. Advancing hb before these checks would let
    // it fall and break them.
    expectNear(mark.transform().localPosition(), {0.0f, 60.0f, 0.02f});
    expectNear(mark.transform().localScale(), {0.06f, 1.0f, 0.04f});
    expectSameRotation(mark.transform().rotation(), l.transform().rotation());
    expectNear(mark.getComponent<engine::Rigidbody>()->velocity(), {0.0f, -10.0f, 0.0f});
    EXPECT_THAT(debugLines, testing::Contains("load land card for: 2"));
    EXPECT_EQ(prefs().getInt(key(Keys::LAND_OWNER_ID, 6)), 2);
    // The card is looked up by seat first and square second, and it gets half a second to appear
    // before its renderer is checked.
    hb.runFor(0.5);
    EXPECT_TRUE(cardRenderers[2][6]->enabled());

    // Ownership passes on: the old mark and card go, the new owner's come.
    l.sell();
    l.buy(3);
    hb.runFor(5.0);  // the old card shrinks away
    EXPECT_EQ(piecesTagged(6, "Mark2"), 0);
    EXPECT_EQ(piecesTagged(6, "Mark3"), 1);
    EXPECT_FALSE(cardRenderers[2][6]->enabled());
    EXPECT_TRUE(cardRenderers[3][6]->enabled());
    EXPECT_EQ(prefs().getInt(key(Keys::LAND_OWNER_ID, 6)), 3);

    l.sell();
    EXPECT_EQ(l.ownerId, -1);
    EXPECT_EQ(l.ownerMark, nullptr);
    EXPECT_TRUE(pieces(6).empty());
    // The fallback of 99 tells a stored -1 from a missing key: selling writes -1 and keeps the
    // key, unlike clear, which removes it.
    EXPECT_EQ(prefs().getInt(key(Keys::LAND_OWNER_ID, 6), 99), -1);
}

// Seat 1 keeps its pawn but loses the panel, and seat 3 has no pawn at all. Ownership and the mark
// must not depend on either, so both seats can still buy and sell.
TEST_F(LandScriptTest, BuyAndSellWorkWithoutAPawnOrAPanel) {
    pc->pawns[1]->infoPanel = nullptr;
    pc->pawns[3] = nullptr;
    for (int seat : {1, 3}) {
        land(5).buy(seat);
        EXPECT_EQ(land(5).ownerId, seat);
        EXPECT_EQ(piecesTagged(5, "Mark" + std::to_string(seat)), 1);
        land(5).sell();
        EXPECT_TRUE(pieces(5).empty());
    }
}

// Each case brings a square to its start count, applies one change and compares the count, the
// saved key and the pieces. The squares have no owner, so building here does not rest on a
// purchase.
TEST_F(LandScriptTest, ChangeHouseCountPlacesAndRemovesThePieces) {
    struct Case {
        int start, change, count, houses;
        bool hotel;
    };
    // The count stops at 5, and 5 stands for one hotel with no houses beside it. From 3 by 9 would
    // be 12 but ends at 5. Going down from a hotel brings houses back: 5 by -3 leaves a count of
    // 2, with slots 0 and 1 filled and no hotel.
    const std::vector<Case> cases = {
        {0, 1, 1, 1, false},  {0, 4, 4, 4, false},  {2, 2, 4, 4, false},  {3, 0, 3, 3, false},
        {4, 3, 5, 0, true},   {3, 9, 5, 0, true},   {0, 5, 5, 0, true},   {5, 1, 5, 0, true},
        {5, 0, 5, 0, true},   {5, -1, 4, 4, false}, {5, -3, 2, 2, false}, {4, -2, 2, 2, false},
        {3, -3, 0, 0, false}, {1, -1, 0, 0, false},
    };
    const int landIds[] = {1, 3, 6, 8, 9, 11, 13, 14, 16, 18, 19, 21, 23, 24, 26, 27};
    // Every case needs a square of its own, because pieces left by an earlier case would upset the
    // totals. Adding cases beyond the 16 ids stops the test here instead of reading past the
    // array.
    ASSERT_LE(cases.size(), std::size(landIds));
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        const int id = landIds[k];
        SCOPED_TRACE("from " + std::to_string(c.start) + " by " + std::to_string(c.change));
        tycoon::LandScript& l = land(id);
        if (c.start > 0) l.changeHouseCount(c.start);
        // A copy of the slot pointers, taken after the start count is reached, so that a change of
        // zero can be shown to keep the very same houses and not equal-looking new ones.
        const auto housesBefore = l.houseObjects;
        l.changeHouseCount(c.change);

        EXPECT_EQ(l.houseCount, c.count);
        EXPECT_EQ(prefs().getInt(key(Keys::LAND_HOUSE_COUNT, id), -1), c.count);
        // Houses fill the slots from the front without gaps: with two houses, slots 0 and 1 hold
        // pieces and slots 2 and 3 are null.
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* house = l.houseObjects[static_cast<size_t>(i)];
            ASSERT_EQ(house != nullptr, i < c.houses) << "slot " << i;
            if (!house) continue;
            EXPECT_EQ(house->tag, "House");
            // Slots lie 0.27 apart along x, starting at -0.37, so the four houses stand at -0.37,
            // -0.10, 0.17 and 0.44. The height is the drop height, since no frame has run.
            expectNear(house->transform().localPosition(), {0.27f * static_cast<float>(i) - 0.37f, 60.0f, 0.381f});
            expectNear(house->transform().localScale(), {25.0f, 125.0f, 20.0f});
        }
        ASSERT_EQ(l.hotelObject != nullptr, c.hotel);
        if (l.hotelObject) {
            EXPECT_EQ(l.hotelObject->tag, "Hotel");
            expectNear(l.hotelObject->transform().localPosition(), {0.0f, 60.0f, 0.346f});
            expectNear(l.hotelObject->transform().localScale(), {35.0f, 170.0f, 25.0f});
        }
        // Every piece on the board is one the square knows of.
        EXPECT_EQ(piecesTagged(id, "House"), c.houses);
        EXPECT_EQ(piecesTagged(id, "Hotel"), c.hotel ? 1 : 0);
        EXPECT_EQ(static_cast<int>(pieces(id).size()), c.houses + (c.hotel ? 1 : 0));
        // No change below a hotel touches no piece.
        if (c.change == 0 && c.start < 5) {
            EXPECT_EQ(l.houseObjects, housesBefore);
        }
    }
}

// Drawn, the block is seen to fly off; with nothing drawn it is hidden at once. Either way it is
// removed a second later.
TEST_F(LandScriptTest, MortgageBlockDropsThenGoesAndIsRemovedASecondLater) {
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "drawn" : "not drawn");
        // Whether anything is drawn is decided by onRender being set; an empty callback is enough
        // to count as drawing.
        if (drawn) e.onRender = [] {};
        else e.onRender = nullptr;
        const int id = drawn ? 6 : 8;
        tycoon::LandScript& l = land(id);
        l.buy(0);
        l.mortgage(0);
        EXPECT_TRUE(l.isMortgaged);
        EXPECT_EQ(prefs().getInt(key(Keys::LAND_IS_MORTGAGED, id)), 1);
        ASSERT_NE(l.mortgageBlock, nullptr);
        // Kept apart from the field so that the same block can still be recognised after
        // unmortgage, while it waits for its removal.
        engine::GameObject* block = l.mortgageBlock;
        EXPECT_EQ(block->tag, "MortgageBlock");
        EXPECT_EQ(block->name, std::to_string(id));
        expectNear(block->transform().localPosition(), {0.0f, 60.0f, 0.0f});
        expectNear(block->transform().localScale(), {0.099f, 0.1f, 0.099f});
        // This board has nothing under the squares to rest on, so the block falls either way.
        expectNear(block->getComponent<engine::Rigidbody>()->velocity(), {0.0f, -10.0f, 0.0f});
        hb.runFor(0.5);

        l.unmortgage(0);
        EXPECT_FALSE(l.isMortgaged);
        EXPECT_EQ(prefs().getInt(key(Keys::LAND_IS_MORTGAGED, id), -1), 0);
        // When drawn, the block loses its collider and is sent upwards at 40. Otherwise there is
        // no flight to see, so it only becomes inactive, but it still exists until the delay ends.
        if (drawn) {
            EXPECT_FALSE(block->getComponent<engine::BoxCollider>()->enabled());
            expectNear(block->getComponent<engine::Rigidbody>()->velocity(), {0.0f, 40.0f, 0.0f});
        } else {
            EXPECT_FALSE(block->activeSelf());
        }
        // The two waits straddle the one-second delay: at 0.9 seconds the square still holds the
        // block, and at 1.1 it is gone and the field is null. The owner's mark must outlast it.
        hb.runFor(0.9);
        EXPECT_EQ(l.mortgageBlock, block);
        EXPECT_EQ(piecesTagged(id, "MortgageBlock"), 1);
        hb.runFor(0.2);
        EXPECT_EQ(l.mortgageBlock, nullptr);
        EXPECT_EQ(piecesTagged(id, "MortgageBlock"), 0);
        EXPECT_EQ(piecesTagged(id, "Mark0"), 1);
    }
}

// The removal started by unmortgage is still pending when the second block arrives half a second
// later. It must take away only the old block and must not null the field that now points to the
// new one.
TEST_F(LandScriptTest, MortgagingAgainDuringTheFlightKeepsTheNewBlock) {
    tycoon::LandScript& l = land(8);
    l.buy(1);
    l.mortgage(1);
    l.unmortgage(1);
    hb.runFor(0.5);
    l.mortgage(1);
    engine::GameObject* fresh = l.mortgageBlock;
    ASSERT_NE(fresh, nullptr);
    // Ends two seconds after unmortgage, well past the pending removal, so a count of one means
    // the old block went and the new one stayed.
    hb.runFor(1.5);
    EXPECT_EQ(l.mortgageBlock, fresh);
    EXPECT_FALSE(fresh->isDestroyed());
    EXPECT_EQ(piecesTagged(8, "MortgageBlock"), 1);
}

// Clearing has to undo an owner, a hotel and a mortgage together, and take the mortgage block at
// once, without the delay that unmortgage has. Only the card needs time to go.
TEST_F(LandScriptTest, ClearStripsTheSquareAndItsSavedKeys) {
    tycoon::LandScript& l = land(39);
    l.buy(1);
    l.changeHouseCount(5);
    l.mortgage(1);
    hb.runFor(0.5);
    l.clear();
    EXPECT_EQ(l.ownerId, -1);
    EXPECT_EQ(l.houseCount, 0);
    EXPECT_FALSE(l.isMortgaged);
    EXPECT_EQ(l.ownerMark, nullptr);
    EXPECT_EQ(l.mortgageBlock, nullptr);
    EXPECT_EQ(l.hotelObject, nullptr);
    EXPECT_TRUE(pieces(39).empty());
    for (Keys k : {Keys::LAND_OWNER_ID, Keys::LAND_IS_MORTGAGED, Keys::LAND_HOUSE_COUNT})
        EXPECT_FALSE(prefs().hasKey(key(k, 39))) << key(k, 39);
    hb.runFor(5.0);
    EXPECT_FALSE(cardRenderers[1][39]->enabled());
}

TEST_F(LandScriptTest, LoadRestoresTheSavedSquare) {
    // Lies outside every value stored below, including -1 and 0, so a case can leave a key
    // unwritten instead of writing a default.
    constexpr int absent = -100;
    struct Case {
        const char* label;
        int owner, mortgaged, houses;  // stored values, or absent
        int ownerId;
        bool isMortgaged;
        int houseCount;
        int blocks, housePieces, hotels;
    };
    // The last case stores four houses on a mortgaged square: the mortgage wins, so the count
    // loads as 0 and no houses are placed. A stored 5 comes back as one hotel, not as five houses.
    const std::vector<Case> cases = {
        {"a bank square", absent, absent, absent, -1, false, 0, 0, 0, 0},
        {"owned", 2, absent, absent, 2, false, 0, 0, 0, 0},
        {"three houses", 1, 0, 3, 1, false, 3, 0, 3, 0},
        {"a hotel", 3, 0, 5, 3, false, 5, 0, 0, 1},
        {"mortgaged with a stale house count", 2, 1, 4, 2, true, 0, 1, 0, 0},
    };
    const int ids[] = {31, 32, 34, 37, 39};
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        const int id = ids[k];
        SCOPED_TRACE(c.label);
        if (c.owner != absent) prefs().setInt(key(Keys::LAND_OWNER_ID, id), c.owner);
        if (c.mortgaged != absent) prefs().setInt(key(Keys::LAND_IS_MORTGAGED, id), c.mortgaged);
        if (c.houses != absent) prefs().setInt(key(Keys::LAND_HOUSE_COUNT, id), c.houses);
        tycoon::LandScript& l = land(id);
        l.load();
        EXPECT_EQ(l.ownerId, c.ownerId);
        EXPECT_EQ(l.isMortgaged, c.isMortgaged);
        EXPECT_EQ(l.houseCount, c.houseCount);
        // For a bank square this looks for the tag Mark-1, which must match nothing.
        EXPECT_EQ(piecesTagged(id, "Mark" + std::to_string(c.ownerId)), c.ownerId >= 0 ? 1 : 0);
        EXPECT_EQ(piecesTagged(id, "MortgageBlock"), c.blocks);
        EXPECT_EQ(piecesTagged(id, "House"), c.housePieces);
        EXPECT_EQ(piecesTagged(id, "Hotel"), c.hotels);
    }
}

TEST_F(LandScriptTest, SoloGameWritesTheThreeKeysAndDeletesThem) {
    tycoon::LandScript& l = land(14);
    l.buy(1);
    l.changeHouseCount(2);
    EXPECT_EQ(prefs().getInt(key(Keys::LAND_OWNER_ID, 14)), 1);
    EXPECT_EQ(prefs().getInt(key(Keys::LAND_HOUSE_COUNT, 14)), 2);
    // From here the house key holds 0 and is not missing, so the final check shows that
    // deleteMemory removes keys whatever their value.
    l.changeHouseCount(-2);
    l.mortgage(1);
    EXPECT_EQ(prefs().getInt(key(Keys::LAND_IS_MORTGAGED, 14)), 1);
    l.deleteMemory();
    for (Keys k : {Keys::LAND_OWNER_ID, Keys::LAND_IS_MORTGAGED, Keys::LAND_HOUSE_COUNT})
        EXPECT_FALSE(prefs().hasKey(key(k, 14))) << key(k, 14);
}

TEST_F(LandScriptTest, OnlineGameNeitherWritesNorDeletesSquareKeys) {
    // A saved solo game on the device must survive an online game.
    prefs().setInt(key(Keys::LAND_OWNER_ID, 6), 3);
    prefs().setInt(key(Keys::LAND_IS_MORTGAGED, 6), 1);
    prefs().setInt(key(Keys::LAND_HOUSE_COUNT, 9), 2);
    // Set after the seeding, so the calls that follow all run as an online game. Square 8 has no
    // seeded keys and would reveal a stray write, while 6 and 9 would reveal an overwrite or a
    // deletion.
    tycoon::GameManager::instance().isOnline = true;

    for (int id : {6, 8, 9}) {
        tycoon::LandScript& l = land(id);
        l.buy(1);
        l.changeHouseCount(3);
        l.changeHouseCount(-1);
        l.sell();
        l.buy(2);
        l.mortgage(2);
        l.unmortgage(2);
        l.clear();
        l.deleteMemory();
    }
    lands->deleteMemory();
    // Gives the mortgage blocks' delayed removal time to pass, so that a late write would be
    // caught too.
    hb.runFor(1.5);

    EXPECT_EQ(prefs().getInt(key(Keys::LAND_OWNER_ID, 6)), 3);
    EXPECT_EQ(prefs().getInt(key(Keys::LAND_IS_MORTGAGED, 6)), 1);
    EXPECT_EQ(prefs().getInt(key(Keys::LAND_HOUSE_COUNT, 9)), 2);
    for (int id = 0; id < 40; ++id)
        for (Keys k : {Keys::LAND_OWNER_ID, Keys::LAND_IS_MORTGAGED, Keys::LAND_HOUSE_COUNT}) {
            // Of the 120 square and key pairs just three may exist: owner and mortgage on 6, and
            // house count on 9.
            const bool seeded = (id == 6 && k != Keys::LAND_HOUSE_COUNT) || (id == 9 && k == Keys::LAND_HOUSE_COUNT);
            EXPECT_EQ(prefs().hasKey(key(k, id)), seeded) << key(k, id);
        }
}

}  // namespace
