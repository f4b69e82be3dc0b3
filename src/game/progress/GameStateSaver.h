#pragma once
// The saved solo game: the names of its keys in the preferences store, the game-level keys, the
// seat shuffle, and the loading and removal of a saved game. Every write of the saved game goes
// through here, one store operation at the moment of the change, and every write and load is
// skipped in an online game, so an online game never touches a saved one.
#include <string>

namespace engine {
class Engine;
}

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

    /// The game session's saver.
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
    /// The game clock when the saved game last passed a turn on, so a continued game's clock
    /// goes on from there.
    static constexpr const char* gameClockKey = "saved_game_clock";

    /// A solo game is saved (false in an online game).
    bool isGameSaved();
    /// The seat that plays or has just played; marks the game as saved.
    void saveCurrentPlayerId(int id);
    int getCurrentPlayerId();
    /// A pawn's square, with the number of players.
    void savePlayerPosition(int id, int position);
    /// One int value of a seat (cash, owned value, jail, bankruptcy).
    void savePlayerValue(PlayerMemoryKeys k, int id, int value);
    /// One float value of a seat (the bankruptcy time).
    void savePlayerValue(PlayerMemoryKeys k, int id, float value);
    /// One value of a square (owner, mortgage, house count).
    void saveLandValue(LandMemoryKeys k, int landId, int value);
    /// Deletes the three keys of a square.
    void deleteLand(int landId);
    /// The human has reached the end-turn button (true) or pressed it (false).
    void setPlayerTurnIsDone(bool done);
    /// A continued solo game whose human had only to end the turn.
    bool isPlayerTurnDone();
    /// For seat id, the seat it was swapped with by the seat shuffle.
    void setPlayerShuffleIndex(int id, int position);
    /// The stored swap partner of seat id, the seat itself when none is stored.
    int getPlayerShuffleIndex(int id);
    void setHumanColorIndex(int index);
    /// The stored colour choice of the saved game, else the current preference.
    int getHumanColorIndex();
    /// Replays the seat shuffle of the saved game on the pawns, colours, materials and marks.
    void loadShuffle();
    /// Creates every seat's player model and reads it back from the saved game.
    void loadPlayers();
    /// Deletes every key of the saved game except the shuffle keys.
    void removeSavedGame();

    /// Seconds of game clock: the engine's fixed-step clock, carried on from the saved game
    /// when a game is continued. Bankruptcy times are read from it.
    double gameClock();
    /// Sets the game clock to go on from seconds.
    void resumeClock(double seconds);

private:
    double clockOffset = 0;
    const engine::Engine* clockEngine = nullptr;  // the engine the offset belongs to
};

}  // namespace tycoon
