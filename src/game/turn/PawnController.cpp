#include "game/turn/PawnController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/store/PrefsStore.h"
#include "game/board/ChanceController.h"
#include "game/dice/UIDicesScript.h"
#include "game/events/EventLog.h"
#include "game/online/OnlineController.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/progress/GameStateSaver.h"
#include "game/session/GamePath.h"
#include "game/session/GameScreens.h"
#include "game/setup/GameManager.h"
#include "game/setup/Registry.h"
#include "game/turn/TimeController.h"

namespace tycoon {
namespace {
AbstractPlayer* modelOf(int seat) {
    PawnScript* p = PawnController::getPlayer(seat);
    return p ? p->getModel() : nullptr;
}
}  // namespace

PawnController::PawnController() {
    registerMethod("RollCompleteMessageFromRealDices", &PawnController::RollCompleteMessageFromRealDices);
    registerMethod("turnCompleted", static_cast<void (PawnController::*)()>(&PawnController::turnCompleted));
    registerMethod("removeBankruptButton", &PawnController::removeBankruptButton);
    registerMethod("startGame", &PawnController::startGame);
}

void PawnController::awake() { instance() = this; }

void PawnController::onDestroy() {
    if (instance() == this) instance() = nullptr;
}

// The look-up of the instance once per call: the panels and the robots ask every frame.
PawnScript* PawnController::getCurrentPlayer() {
    PawnController* pc = instance();
    return pc ? getPlayer(pc->currentPlayerId) : nullptr;
}

PawnScript* PawnController::getPlayer(int id) {
    PawnController* pc = instance();
    if (!pc || id < 0 || id >= static_cast<int>(pc->pawns.size())) return nullptr;
    return pc->pawns[static_cast<size_t>(id)];
}

int PawnController::getCurrentPlayerIndex() {
    const PawnController* pc = instance();
    return pc ? pc->currentPlayerId : 0;
}

void PawnController::setCurrentPlayerId(int id) { currentPlayerId = id; }

bool PawnController::isHumanWin() {
    const int players = GameManager::instance().numberOfPlayers;
    int bankrupt = 0;
    for (int i = 0; i < players; ++i) {
        AbstractPlayer* m = modelOf(i);
        if (i != humanId() && m && m->getIsBankrupt()) ++bankrupt;
    }
    return bankrupt == players - 1;
}

void PawnController::prepareGame() {
    const int players = GameManager::instance().numberOfPlayers;
    for (int i = 0; i < players; ++i) {
        PawnScript* p = getPlayer(i);
        if (p && p->getModel() && !p->getModel()->getIsBankrupt()) p->activate();
    }
    GamePath::current().tableSet();
}

void PawnController::startGame() { doNextRoll(); }

void PawnController::restartTurnTimer() {
    if (TimeController::instance()) TimeController::instance()->nextTurnStarted();
}

void PawnController::doNextRoll() {
    restartTurnTimer();
    if (diceController) diceController->Reset();
    if (ChanceController::instance()) ChanceController::instance()->doubleRent = false;
    AbstractPlayer* model = modelOf(currentPlayerId);
    if (!model) {
        engine::log::error("no player in seat " + std::to_string(currentPlayerId));
        return;
    }
    if (model->getIsInJail() && model->getJailTurnsCount() < 3) {
        engine::log::debug("do jail actions");
        model->doJailAction();
    } else {
        model->doRoll();
    }
}

void PawnController::Roll() {
    if (GameManager::instance().isOnline || drawnDice()) {
        SimulateRoll(currentPlayerId);
        return;
    }
    if (!diceController) {
        engine::log::error("no dice on the table");
        return;
    }
    diceController->Reset();
    diceController->AddDices();
    diceController->Roll();
}

void PawnController::SimulateRoll(int playerId, int dice1, int dice2) {
    if (uiDices) uiDices->roll(playerId, {static_cast<float>(dice1), static_cast<float>(dice2)});
}

void PawnController::SimulateRoll(int playerId) {
    const int d1 = engine().random().range(1, 7);
    const int d2 = engine().random().range(1, 7);
    SimulateRoll(playerId, d1, d2);
}

void PawnController::RollCompleteMessageFromRealDices(DiceResult result) {
    startCoroutine(RollComplete(currentPlayerId, result), "RollComplete");
}

engine::Routine PawnController::RollComplete(int rollerId, DiceResult result) {
    PawnScript* pawn = getPlayer(rollerId);
    AbstractPlayer* roller = pawn ? pawn->getModel() : nullptr;
    if (!roller) co_return;
    float budget = 10;
    while (pawn->isMoving && budget > 0) {
        engine::log::debug("is moving waiting for doing roll");
        budget -= 0.5f;
        co_await engine::WaitForSeconds{0.5f};
    }
    // Online, the master may end a stalled turn while its dice are still in the air: the roll
    // then belongs to no turn, here as on the devices that refuse it.
    if (rollerId != currentPlayerId) {
        engine::log::warning("a roll of seat " + std::to_string(rollerId) + " came after its turn had passed on: dropped");
        co_return;
    }
    const int a = engine::roundToInt(result.first);
    const int b = engine::roundToInt(result.second);
    Registry::setInt("lastRoll", a + b);
    Registry::setInt("isDouble", a == b ? 1 : 0);
    EventLog::emit("roll", rollerId, {{"d1", a}, {"d2", b}, {"double", a == b}, {"doubles", doublesCount + (a == b ? 1 : 0)},
                                      {"in_jail", roller->getIsInJail()}});
    if (AbstractPlayer* current = modelOf(currentPlayerId)) current->addJailTurn();

    auto& gm = GameManager::instance();
    {
        // Every device replays the roll itself; the others are told where the pawn stood.
        const GamePath::Change rolled(RemoteCall::diceRolled, gm.isOnline && (rollerId == humanId() || !roller->isConnected),
                                      {rollerId, pawn->getCurrentPosition(), pawn->transform().position(), a, b,
                                       roller->getCash(), roller->getNetWorth()});
    }

    // A seat that went bankrupt during its turn may still throw the extra roll of a double; the
    // roll passes the turn on whatever it shows. Checked before the doubles: a third double would
    // otherwise send the hidden pawn of a bankrupt seat to jail, and its flight could never run
    // to end the turn.
    if (roller->getIsBankrupt()) {
        setNextPlayer();
        doNextRoll();
        co_return;
    }

    if (a == b) {
        ++doublesCount;
        if (TimeController::instance()) TimeController::instance()->currentTurnRemainingTime = TimeController::instance()->turnMaxTime;
        if (doublesCount > 2) {
            roller->setInJail(true);
            EventLog::emit("jail", rollerId, {{"in", true}, {"why", "three doubles"}});
            pawn->startCoroutine("goToJail");
            co_return;
        }
        if (roller->getIsInJail()) {
            roller->setInJail(false);
            EventLog::emit("jail", rollerId, {{"in", false}, {"why", "double"}});
        }
    } else if (roller->getIsInJail()) {
        // Online, a remote seat's own device finishes that turn.
        if (!(gm.isOnline && currentPlayerId != humanId() && roller->isConnected)) turnCompleted(currentPlayerId);
        co_return;
    }

    co_await pawn->startCoroutine("moveDoSteps", a + b);
}

void PawnController::turnCompleted() { turnCompleted(currentPlayerId); }

void PawnController::turnCompleted(int playerId) {
    AbstractPlayer* model = modelOf(playerId);
    const float waitTime = model ? model->doTurnFinishActions() : 0.0f;
    GameStateSaver::instance().saveCurrentPlayerId(playerId);
    startCoroutine(finishTurn(playerId, waitTime), "finishTurn");
}

engine::Routine PawnController::finishTurn(int playerId, float waitTime) {
    co_await engine::WaitForSeconds{waitTime};
    // Online, the turn may have been ended from elsewhere meanwhile (its device's own end, or the
    // master's watchdog); a seat taken over in that moment must not end the next seat's turn.
    if (playerId != currentPlayerId) co_return;
    if (AbstractPlayer* model = modelOf(playerId)) model->finishTurn(doublesCount);
}

void PawnController::setNextPlayer() {
    const GamePath::Change change;
    // The debt check belongs to the human's turn, which ends here (an online turn can be ended
    // elsewhere while the human is still in debt), and its button goes with it.
    if (isInvoking("removeBankruptButton")) {
        cancelInvoke("removeBankruptButton");
        GameScreens::current().showDebt(false, true);
    }
    const int players = std::max(1, GameManager::instance().numberOfPlayers);
    const int previous = currentPlayerId;
    // Every seat is visited at most once, so a table of bankrupt seats cannot spin forever.
    for (int guard = 0; guard < players; ++guard) {
        currentPlayerId = (currentPlayerId + 1) % players;
        GameStateSaver::instance().saveCurrentPlayerId(currentPlayerId);
        AbstractPlayer* next = modelOf(currentPlayerId);
        if (next && !next->getIsBankrupt()) break;
    }
    restartTurnTimer();
    doublesCount = 0;
    GamePath::current().turnPassed(previous, currentPlayerId);
    EventLog::emit("turn", currentPlayerId);
}

void PawnController::removeBankruptButton() {
    AbstractPlayer* current = modelOf(currentPlayerId);
    if (!current) return;
    // The check only concerns the human's own turn while the human is still in the game: after a
    // bankruptcy, or once the turn has passed on, it stops and shows neither button.
    const bool done = currentPlayerId != humanId() || current->getIsBankrupt();
    const bool inDebt = current->getCash() < 0;
    if (done || !inDebt) cancelInvoke("removeBankruptButton");
    GameScreens::current().showDebt(inDebt, done);
}

void PawnController::rollPressed() {
    Roll();
    if (OnlineController::instance()) OnlineController::instance()->resetLongTurnCounter();
}

bool PawnController::endTurnPressed() {
    // Only the human ends the human's own turn; a stale press on another seat's turn is ignored.
    if (currentPlayerId != humanId()) return false;
    GameStateSaver::instance().setPlayerTurnIsDone(false);
    if (OnlineController::instance()) OnlineController::instance()->resetLongTurnCounter();
    {
        const GamePath::Change finished(RemoteCall::turnFinished, GameManager::instance().isOnline, {humanId()});
    }
    setNextPlayer();
    doNextRoll();
    return true;
}

}  // namespace tycoon
