/*
 * Seats a game in the loaded game scene and, unless told to wait, schedules its first roll. New
 * and robot games fill the shared GameManager first, then create the player models from it, then
 * let the PawnController prepare the scene; a saved game is left to GameLoader. The calls that
 * seat a game look for the scene first and return false before changing anything.
 */
#include "game/setup/GameStarter.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/progress/GameLoader.h"
#include "game/progress/GameStateSaver.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"

namespace tycoon {
namespace {

PawnController* gameScene(const char* road) {
    PawnController* pc = PawnController::instance();
    if (!pc) engine::log::error(std::string(road) + " without a game scene");
    return pc;
}

}  // namespace

// Without a game scene this does nothing and logs nothing, unlike the calls that seat a game.
void GameStarter::startSoon() {
    if (PawnController* pc = PawnController::instance()) pc->invoke("startGame", 0.5f);
}

bool GameStarter::newSoloGame(Start start) {
    PawnController* pc = gameScene("new solo game");
    if (!pc) return false;
    GameManager& gm = GameManager::instance();
    gm.isOnline = false;
    // The settings come first because the shuffle and the player models depend on the number of
    // players they set.
    gm.setupSavedSettings();
    gm.shuffle();
    gm.setupPlayers();
    pc->prepareGame();
    if (start == Start::Soon) startSoon();
    return true;
}

bool GameStarter::continueSavedGame(bool robotsOnly, Start start) {
    if (!gameScene("continued game")) return false;
    if (start == Start::Soon) return GameLoader::continueGame(robotsOnly);
    return GameLoader::loadSavedGame(robotsOnly);
}

void GameStarter::continueLoadedGame() { GameLoader::continueSavedGame(); }

bool GameStarter::robotTable(const RobotTable& table, Start start) {
    PawnController* pc = gameScene("robot table");
    if (!pc) return false;
    GameManager& gm = GameManager::instance();
    gm.isOnline = false;
    // A table for 1 becomes 2 and one for 7 becomes 4; the seat check and the loop below use this
    // clamped number, not table.players.
    gm.numberOfPlayers = std::clamp(table.players, 2, 4);
    gm.initialCash = table.initialCash;
    gm.rentInJail = table.rentInJail;
    if (table.saved) {
        // As the new-game screen starts a solo game: the old save goes before anything is
        // written, then the settings a continued game reads back.
        GameStateSaver::instance().removeSavedGame();
        engine::PrefsStore& prefs = engine::Engine::current().prefs();
        prefs.setInt("numberOfPlayers", gm.numberOfPlayers);
        prefs.setInt("initialCash", table.initialCash);
        prefs.setInt("rentInJail", table.rentInJail ? 1 : 0);
        prefs.setInt("player1Hardness", table.hardness[0]);
        prefs.setInt("player2Hardness", table.hardness[1]);
        prefs.setInt("player3Hardness", table.hardness[2]);
    }
    // A seat outside the clamped table means no human: seat 3 is kept with four players but gives
    // -1 with three.
    PawnController::humanId() = table.humanSeat >= 0 && table.humanSeat < gm.numberOfPlayers ? table.humanSeat : -1;
    gm.setupPlayers();
    // Must follow setupPlayers, which creates the models written to here; a hardness of 5 is held
    // to 2, and the human's seat is skipped.
    for (int seat = 0; seat < gm.numberOfPlayers; ++seat)
        if (PawnScript* pawn = PawnController::getPlayer(seat); pawn && pawn->getModel() && seat != PawnController::humanId())
            pawn->getModel()->hardness = std::clamp(table.hardness[static_cast<size_t>(seat)], 0, 2);
    pc->setCurrentPlayerId(0);
    pc->prepareGame();
    if (start == Start::Soon) startSoon();
    return true;
}

}  // namespace tycoon
