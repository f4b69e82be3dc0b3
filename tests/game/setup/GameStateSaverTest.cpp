/*
 * Checks how a game in progress is kept in the preference store: how keys are built, what marks a
 * game as saved, and what removing the save leaves behind. The saver takes the player count and
 * the online flag from the game manager, so both affect what it writes and reports.
 */
#include "../players/TableFixture.h"

#include "engine/store/PrefsStore.h"
#include "game/progress/GameStateSaver.h"

using testing_support::TableFixture;
using tycoon::GameStateSaver;

using SavedGameKeys = TableFixture;

TEST_F(SavedGameKeys, KeyFormsAndGameKeys) {
    EXPECT_EQ(GameStateSaver::key(GameStateSaver::PlayerMemoryKeys::PLAYER_CASH, 2), "PLAYER_CASH2");
    EXPECT_EQ(GameStateSaver::key(GameStateSaver::LandMemoryKeys::LAND_OWNER_ID, 12), "LAND_OWNER_ID12");
    EXPECT_EQ(GameStateSaver::key(GameStateSaver::GameMemoryKeys::IS_GAME_SAVED), "IS_GAME_SAVED");
    EXPECT_EQ(GameStateSaver::shuffleKey(3), "saved_3_shuffeIndex");

    auto& saver = GameStateSaver::instance();
    EXPECT_FALSE(saver.isGameSaved());
    // With nothing stored, a seat's shuffle index is the seat itself, which stands for no swap.
    EXPECT_EQ(saver.getPlayerShuffleIndex(2), 2);
    saver.saveCurrentPlayerId(2);
    EXPECT_TRUE(saver.isGameSaved());
    EXPECT_EQ(saver.getCurrentPlayerId(), 2);
    tycoon::GameManager::instance().numberOfPlayers = 3;
    saver.savePlayerPosition(1, 17);
    EXPECT_EQ(e.prefs().getInt("PLAYER_POSITION1"), 17);
    EXPECT_EQ(e.prefs().getInt("NUMBER_OF_PLAYERS"), 3);

    // The key written above is still there, but online play reports no save. The 2 read at the end
    // shows that neither the save of 0 nor the removal took effect.
    tycoon::GameManager::instance().isOnline = true;
    EXPECT_FALSE(saver.isGameSaved());
    saver.saveCurrentPlayerId(0);
    saver.removeSavedGame();
    EXPECT_EQ(e.prefs().getInt("CURRENT_PLAYER_ID"), 2);  // an online game leaves the save alone
}

TEST_F(SavedGameKeys, RemovingTheSaveDeletesEverythingButTheShuffle) {
    seat();
    auto& saver = GameStateSaver::instance();
    saver.saveCurrentPlayerId(1);
    saver.setPlayerShuffleIndex(0, 3);
    e.prefs().setInt("player_turn_is_done", 1);
    player(2).buy(0, 6);
    player(2).addCash(5);
    land(6).mortgage(2);
    saver.removeSavedGame();
    EXPECT_FALSE(saver.isGameSaved());
    // Samples the game, player and land keys.
    for (const char* k : {"CURRENT_PLAYER_ID", "player_turn_is_done", "PLAYER_CASH2", "PLAYER_OWNED_VALUE2", "LAND_OWNER_ID6",
                          "LAND_IS_MORTGAGED6"})
        EXPECT_FALSE(e.prefs().hasKey(k)) << k;
    // An unsaved index would read as 0 here, so 3 proves that the stored swap survived.
    EXPECT_EQ(saver.getPlayerShuffleIndex(0), 3);
}
