#include "game/progress/GameStateSaver.h"
#include "game/session/GameSession.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/board/LandsController.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"

namespace tycoon {
namespace {

constexpr int kSeats = 4;
constexpr int kLands = 40;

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

// One write, unless the key already holds the value (reads come from memory, writes reach the
// file): NUMBER_OF_PLAYERS with every move and IS_GAME_SAVED with every turn rarely change.
// True when it wrote.
bool store(const std::string& key, int value) {
    auto& p = prefs();
    if (p.hasKey(key) && p.getInt(key, ~value) == value) return false;
    p.setInt(key, value);
    return true;
}

// One delete, unless the key is missing already (a removal runs at the start and several times
// at the end of every game).
void erase(const std::string& key) {
    auto& p = prefs();
    if (p.hasKey(key)) p.deleteKey(key);
}

// The game on the table has ended: one seat (or none) is left, or the local human is out. Its
// end screen removes the saved game; the end of the last turn must not mark it saved again.
bool gameOver() {
    const int players = std::clamp(GameManager::instance().numberOfPlayers, 0, kSeats);
    int seated = 0, left = 0;
    for (int seat = 0; seat < players; ++seat) {
        PawnScript* pawn = PawnController::getPlayer(seat);
        const AbstractPlayer* model = pawn ? pawn->getModel() : nullptr;
        if (!model) continue;
        ++seated;
        if (!model->getIsBankrupt()) ++left;
        else if (seat == PawnController::humanId()) return true;
    }
    return seated > 1 && left <= 1;
}

}  // namespace

GameStateSaver& GameStateSaver::instance() { return GameSession::current().part<GameStateSaver>(); }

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
    if (online() || gameOver()) return;
    const bool newSeat = store(key(GameMemoryKeys::CURRENT_PLAYER_ID), id);
    store(key(GameMemoryKeys::IS_GAME_SAVED), 1);
    // Enough to resume the clock: a continued game's clock goes on from the last pass of the turn.
    if (newSeat) prefs().setFloat(gameClockKey, static_cast<float>(gameClock()));
}

int GameStateSaver::getCurrentPlayerId() { return prefs().getInt(key(GameMemoryKeys::CURRENT_PLAYER_ID), 0); }

void GameStateSaver::savePlayerPosition(int id, int position) {
    if (online()) return;
    store(key(PlayerMemoryKeys::PLAYER_POSITION, id), position);
    store(key(GameMemoryKeys::NUMBER_OF_PLAYERS), GameManager::instance().numberOfPlayers);
}

void GameStateSaver::savePlayerValue(PlayerMemoryKeys k, int id, int value) {
    if (online()) return;
    store(key(k, id), value);
}

void GameStateSaver::savePlayerValue(PlayerMemoryKeys k, int id, float value) {
    if (online()) return;
    prefs().setFloat(key(k, id), value);
}

void GameStateSaver::saveLandValue(LandMemoryKeys k, int landId, int value) {
    if (online()) return;
    store(key(k, landId), value);
}

void GameStateSaver::deleteLand(int landId) {
    if (online()) return;
    erase(key(LandMemoryKeys::LAND_OWNER_ID, landId));
    erase(key(LandMemoryKeys::LAND_IS_MORTGAGED, landId));
    erase(key(LandMemoryKeys::LAND_HOUSE_COUNT, landId));
}

void GameStateSaver::setPlayerTurnIsDone(bool done) {
    if (online()) return;
    store(playerTurnIsDoneKey, done ? 1 : 0);
}

bool GameStateSaver::isPlayerTurnDone() { return !online() && prefs().getInt(playerTurnIsDoneKey, 0) == 1; }

void GameStateSaver::setPlayerShuffleIndex(int id, int position) {
    if (online()) return;
    store(shuffleKey(id), position);
}

int GameStateSaver::getPlayerShuffleIndex(int id) {
    const int stored = prefs().getInt(shuffleKey(id), -1);
    return stored == -1 ? id : stored;
}

void GameStateSaver::setHumanColorIndex(int index) {
    if (online()) return;
    store(humanColorIndexKey, index);
}

int GameStateSaver::getHumanColorIndex() {
    return prefs().getInt(humanColorIndexKey, GameManager::instance().getHumanColorIndex());
}

void GameStateSaver::loadShuffle() {
    if (online()) return;
    PawnController* pc = PawnController::instance();
    LandsController* lc = LandsController::instance();
    if (!pc) {
        engine::log::error("saved seating loaded without a game scene");
        return;
    }
    const int players = std::clamp(GameManager::instance().numberOfPlayers, 1, kSeats);
    int c = getHumanColorIndex();
    engine::log::debug("color index select loaded: " + std::to_string(c));
    // A stored index outside the four colours cannot come from the game; it is read as colour 0.
    if (c < 0 || c >= kSeats) c = 0;
    if (c >= players) {
        const auto from = static_cast<size_t>(c);
        pc->pawns[0] = pc->pawns[from];
        pc->colors[0] = pc->colors[from];
        pc->materials[0] = pc->materials[from];
        if (lc) lc->ownerMarks[0] = lc->ownerMarks[from];
        c = 0;
    }
    PawnController::humanId() = c;
    for (int i = 0; i < players; ++i) {
        int j = getPlayerShuffleIndex(i);
        // Swaps only ever go forward inside the seats in play.
        if (j < i || j >= players) j = i;
        if (i == PawnController::humanId()) PawnController::humanId() = j;
        else if (j == PawnController::humanId()) PawnController::humanId() = i;
        const auto a = static_cast<size_t>(i), b = static_cast<size_t>(j);
        std::swap(pc->pawns[a], pc->pawns[b]);
        std::swap(pc->colors[a], pc->colors[b]);
        std::swap(pc->materials[a], pc->materials[b]);
        if (lc) std::swap(lc->ownerMarks[a], lc->ownerMarks[b]);
    }
}

void GameStateSaver::loadPlayers() {
    if (online()) return;
    auto& gm = GameManager::instance();
    auto& p = prefs();
    // A save cut short before its first pawn move has no count: the game's own setting stands.
    gm.numberOfPlayers = std::clamp(p.getInt(key(GameMemoryKeys::NUMBER_OF_PLAYERS), gm.numberOfPlayers), 2, kSeats);
    engine::log::debug("loading players: " + std::to_string(gm.numberOfPlayers));
    for (int i = 0; i < gm.numberOfPlayers; ++i)
        if (PawnScript* pawn = PawnController::getPlayer(i)) pawn->prepare(i == PawnController::humanId() ? "human" : "robot", i);
    int robot = 0;
    for (int i = 0; i < gm.numberOfPlayers; ++i) {
        PawnScript* pawn = PawnController::getPlayer(i);
        AbstractPlayer* model = pawn ? pawn->getModel() : nullptr;
        if (!model) continue;
        if (i == PawnController::humanId()) {
            model->playerName = gm.getHumanName();
        } else {
            engine::log::debug("GAME STATE SAVER");
            model->playerName = gm.getRobotName(robot);
            model->hardness = gm.getRobotHardness(robot);
            engine::log::debug(model->playerName + " - " + std::to_string(model->hardness));
            ++robot;
        }
        model->load();
    }
}

void GameStateSaver::removeSavedGame() {
    if (online()) return;
    // The marker goes first: once it is gone, a game cut short here is simply not saved.
    erase(key(GameMemoryKeys::IS_GAME_SAVED));
    erase(key(GameMemoryKeys::CURRENT_PLAYER_ID));
    erase(key(GameMemoryKeys::NUMBER_OF_PLAYERS));
    erase(playerTurnIsDoneKey);
    erase(gameClockKey);
    // By id, board or not: a new game started from the menu scene must not inherit the squares.
    for (int land = 0; land < kLands; ++land) deleteLand(land);
    for (int seat = 0; seat < kSeats; ++seat)
        for (int k = 0; k <= static_cast<int>(PlayerMemoryKeys::PLAYER_IS_IN_JAIL); ++k)
            erase(key(static_cast<PlayerMemoryKeys>(k), seat));
}

double GameStateSaver::gameClock() {
    const engine::Engine& e = engine::Engine::current();
    if (clockEngine != &e) {
        clockEngine = &e;
        clockOffset = 0;
    }
    return clockOffset + e.time().fixedTime;
}

void GameStateSaver::resumeClock(double seconds) {
    const engine::Engine& e = engine::Engine::current();
    clockEngine = &e;
    clockOffset = seconds - e.time().fixedTime;
}

}  // namespace tycoon
