#pragma once
// The saved solo game: the names of its keys in the preferences store and the game-level keys.
// Every writer skips its write in an online game, so an online game never touches a saved one.
#include <string>

namespace tycoon {

class GameStateSaver {
public:
    enum class GameMemoryKeys { IS_GAME_SAVED = 0, CURRENT_PLAYER_ID = 1, NUMBER_OF_PLAYERS = 2 };
    enum class PlayerMemoryKeys {
        PLAYER_POSITION = 0,
        PLAYER_CASH = 1,
        PLAYER_OWNED_VALUE = 2,
        PLAYER_IS_BANKRUPT = 3,
        PLAYER_BANKRUPTED_AT = 4,
        PLAYER_IS_IN_JAIL = 5,
    };
    enum class LandMemoryKeys { LAND_OWNER_ID = 0, LAND_IS_MORTGAGED = 1, LAND_HOUSE_COUNT = 2 };

    static GameStateSaver& instance();

    /// "IS_GAME_SAVED" and the other game keys, by name.
    static std::string key(GameMemoryKeys k);
    /// The member's name followed by the seat id: PLAYER_CASH2.
    static std::string key(PlayerMemoryKeys k, int playerId);
    /// The member's name followed by the land id: LAND_OWNER_ID12.
    static std::string key(LandMemoryKeys k, int landId);
    /// "saved_" + seat + "_shuffeIndex".
    static std::string shuffleKey(int playerId);
    static constexpr const char* humanColorIndexKey = "saved_human_colorIndex";
    static constexpr const char* playerTurnIsDoneKey = "player_turn_is_done";

    /// A solo game is saved (false in an online game).
    bool isGameSaved();
    /// The seat that plays or has just played; marks the game as saved.
    void saveCurrentPlayerId(int id);
    int getCurrentPlayerId();
    /// A pawn's square, with the number of players.
    void savePlayerPosition(int id, int position);
    /// For seat id, the seat it was swapped with by the seat shuffle.
    void setPlayerShuffleIndex(int id, int position);
    /// The stored swap partner of seat id, the seat itself when none is stored.
    int getPlayerShuffleIndex(int id);
    void setHumanColorIndex(int index);
    /// The stored colour choice of the saved game, else the current preference.
    int getHumanColorIndex();
    /// Deletes every key of the saved game except the shuffle keys.
    void removeSavedGame();
};

}  // namespace tycoon
