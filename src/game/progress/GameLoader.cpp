#include "game/progress/GameLoader.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/progress/GameStateSaver.h"
#include "game/services/StatisticsUtil.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"
#include "game/session/GameScreens.h"

namespace tycoon {
namespace {

constexpr float kStartDelay = 0.5f;

AbstractPlayer* modelOf(int seat) {
    PawnScript* p = PawnController::getPlayer(seat);
    return p ? p->getModel() : nullptr;
}

// The latest time the saved game knows: its clock at the last pass of the turn, or a
// bankruptcy recorded after it.
double savedClock(int players) {
    double clock = engine::Engine::current().prefs().getFloat(GameStateSaver::gameClockKey, 0.0f);
    for (int seat = 0; seat < players; ++seat)
        if (AbstractPlayer* m = modelOf(seat); m && m->getIsBankrupt()) clock = std::max(clock, double(m->getBankruptedAt()));
    return clock;
}

}  // namespace

bool GameLoader::continueGame(bool robotsOnly) {
    if (!loadSavedGame(robotsOnly)) return false;
    continueSavedGame();
    return true;
}

bool GameLoader::loadSavedGame(bool robotsOnly) {
    auto& gm = GameManager::instance();
    auto& saver = GameStateSaver::instance();
    PawnController* pc = PawnController::instance();
    if (gm.isOnline || !saver.isGameSaved()) return false;
    if (!pc) {
        engine::log::error("a saved game can only be continued in the game scene");
        return false;
    }
    gm.setupSavedSettings();
    // A robot table seats every pawn in its own colour order.
    if (robotsOnly) PawnController::humanId() = -1;
    else saver.loadShuffle();
    pc->setCurrentPlayerId(saver.getCurrentPlayerId());
    GameScreens::current().showGameUI();
    saver.loadPlayers();
    // A seat outside the game cannot come from the game itself; the first seat plays then.
    const int current = PawnController::getCurrentPlayerIndex();
    if (current < 0 || current >= gm.numberOfPlayers || !modelOf(current)) {
        engine::log::warning("the saved current seat " + std::to_string(current) + " is not in the game; seat 0 plays");
        pc->setCurrentPlayerId(0);
    }
    saver.resumeClock(savedClock(gm.numberOfPlayers));
    pc->prepareGame();
    return true;
}

void GameLoader::continueSavedGame() {
    PawnController* pc = PawnController::instance();
    LandsController* lc = LandsController::instance();
    if (!pc) return;
    auto& saver = GameStateSaver::instance();
    auto& prefs = engine::Engine::current().prefs();
    if (lc) lc->loadLandObjects();
    for (LandScript* land : LandsController::getLands()) {
        if (!land || land->ownerId == -1) continue;
        // A game cut short inside a bankruptcy: the seat is out, so its squares go back to the bank
        // as they would have.
        if (AbstractPlayer* owner = modelOf(land->ownerId); owner && owner->getIsBankrupt()) {
            land->clear();
            continue;
        }
        // A mortgaged square loads without houses; a count left in the store would bring them back
        // at the next continue once the square is unmortgaged.
        using Keys = GameStateSaver::LandMemoryKeys;
        if (land->isMortgaged && prefs.getInt(GameStateSaver::key(Keys::LAND_HOUSE_COUNT, land->id), 0) != 0)
            saver.saveLandValue(Keys::LAND_HOUSE_COUNT, land->id, 0);
    }
    StatisticsUtil::trackEvent("game_solo_load");
    if (endIfOver()) return;
    // The saved seat went out in the turn that was cut short: the turn goes on to the next seat,
    // as the end of that turn would have passed it.
    if (AbstractPlayer* current = modelOf(PawnController::getCurrentPlayerIndex()); !current || current->getIsBankrupt()) {
        engine::log::warning("the saved current seat is bankrupt; the turn goes on to the next seat");
        pc->setNextPlayer();
    }
    pc->invoke("startGame", kStartDelay);
}

bool GameLoader::endIfOver() {
    const int players = std::clamp(GameManager::instance().numberOfPlayers, 0, 4);
    const int human = PawnController::humanId();
    int left = 0;
    bool humanOut = false;
    for (int seat = 0; seat < players; ++seat) {
        const AbstractPlayer* m = modelOf(seat);
        if (m && !m->getIsBankrupt()) ++left;
        else if (seat == human) humanOut = true;
    }
    if (left > 1 && !humanOut) return false;
    // A save written in the last bankruptcy of its game: the game ends now, as it would have
    // then, with its ranking; the end removes the save, so it does not come back at every start.
    engine::log::warning("the saved game is over (" + std::to_string(left) + " seat(s) left); it ends");
    GameScreens::current().openEndScreen(!humanOut && left == 1 && human >= 0);
    GameStateSaver::instance().removeSavedGame();
    return true;
}

}  // namespace tycoon
