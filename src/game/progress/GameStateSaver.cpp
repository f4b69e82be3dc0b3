#include "game/progress/GameStateSaver.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/board/LandsController.h"
#include "game/setup/GameManager.h"

namespace tycoon {
namespace {

const char* name(GameStateSaver::GameMemoryKeys k) {
    switch (k) {
        case GameStateSaver::GameMemoryKeys::IS_GAME_SAVED: return "IS_GAME_SAVED";
        case GameStateSaver::GameMemoryKeys::CURRENT_PLAYER_ID: return "CURRENT_PLAYER_ID";
        case GameStateSaver::GameMemoryKeys::NUMBER_OF_PLAYERS: return "NUMBER_OF_PLAYERS";
    }
    return "";
}

const char* name(GameStateSaver::PlayerMemoryKeys k) {
    switch (k) {
        case GameStateSaver::PlayerMemoryKeys::PLAYER_POSITION: return "PLAYER_POSITION";
        case GameStateSaver::PlayerMemoryKeys::PLAYER_CASH: return "PLAYER_CASH";
        case GameStateSaver::PlayerMemoryKeys::PLAYER_OWNED_VALUE: return "PLAYER_OWNED_VALUE";
        case GameStateSaver::PlayerMemoryKeys::PLAYER_IS_BANKRUPT: return "PLAYER_IS_BANKRUPT";
        case GameStateSaver::PlayerMemoryKeys::PLAYER_BANKRUPTED_AT: return "PLAYER_BANKRUPTED_AT";
        case GameStateSaver::PlayerMemoryKeys::PLAYER_IS_IN_JAIL: return "PLAYER_IS_IN_JAIL";
    }
    return "";
}

const char* name(GameStateSaver::LandMemoryKeys k) {
    switch (k) {
        case GameStateSaver::LandMemoryKeys::LAND_OWNER_ID: return "LAND_OWNER_ID";
        case GameStateSaver::LandMemoryKeys::LAND_IS_MORTGAGED: return "LAND_IS_MORTGAGED";
        case GameStateSaver::LandMemoryKeys::LAND_HOUSE_COUNT: return "LAND_HOUSE_COUNT";
    }
    return "";
}

engine::PrefsStore& prefs() { return engine::Engine::current().prefs(); }
bool online() { return GameManager::instance().isOnline; }

}  // namespace

GameStateSaver& GameStateSaver::instance() {
    thread_local GameStateSaver saver;
    return saver;
}

std::string GameStateSaver::key(GameMemoryKeys k) { return name(k); }
std::string GameStateSaver::key(PlayerMemoryKeys k, int playerId) { return name(k) + std::to_string(playerId); }
std::string GameStateSaver::key(LandMemoryKeys k, int landId) { return name(k) + std::to_string(landId); }
std::string GameStateSaver::shuffleKey(int playerId) { return "saved_" + std::to_string(playerId) + "_shuffeIndex"; }

bool GameStateSaver::isGameSaved() {
    engine::log::debug(std::string("GameManager.instance.isOnline ") + (online() ? "True" : "False"));
    if (online()) return false;
    return prefs().getInt(key(GameMemoryKeys::IS_GAME_SAVED), 0) != 0;
}

void GameStateSaver::saveCurrentPlayerId(int id) {
    if (online()) return;
    prefs().setInt(key(GameMemoryKeys::CURRENT_PLAYER_ID), id);
    prefs().setInt(key(GameMemoryKeys::IS_GAME_SAVED), 1);
}

int GameStateSaver::getCurrentPlayerId() { return prefs().getInt(key(GameMemoryKeys::CURRENT_PLAYER_ID), 0); }

void GameStateSaver::savePlayerPosition(int id, int position) {
    if (online()) return;
    prefs().setInt(key(PlayerMemoryKeys::PLAYER_POSITION, id), position);
    prefs().setInt(key(GameMemoryKeys::NUMBER_OF_PLAYERS), GameManager::instance().numberOfPlayers);
}

void GameStateSaver::setPlayerShuffleIndex(int id, int position) {
    if (online()) return;
    prefs().setInt(shuffleKey(id), position);
}

int GameStateSaver::getPlayerShuffleIndex(int id) {
    const int stored = prefs().getInt(shuffleKey(id), -1);
    return stored == -1 ? id : stored;
}

void GameStateSaver::setHumanColorIndex(int index) {
    if (online()) return;
    prefs().setInt(humanColorIndexKey, index);
}

int GameStateSaver::getHumanColorIndex() {
    return prefs().getInt(humanColorIndexKey, GameManager::instance().getHumanColorIndex());
}

void GameStateSaver::removeSavedGame() {
    if (online()) return;
    auto& p = prefs();
    p.deleteKey(key(GameMemoryKeys::IS_GAME_SAVED));
    p.deleteKey(key(GameMemoryKeys::CURRENT_PLAYER_ID));
    p.deleteKey(key(GameMemoryKeys::NUMBER_OF_PLAYERS));
    p.deleteKey(playerTurnIsDoneKey);
    if (LandsController::instance) LandsController::instance->deleteMemory();
    for (int seat = 0; seat < 4; ++seat)
        for (int k = 0; k <= static_cast<int>(PlayerMemoryKeys::PLAYER_IS_IN_JAIL); ++k)
            p.deleteKey(key(static_cast<PlayerMemoryKeys>(k), seat));
}

}  // namespace tycoon
