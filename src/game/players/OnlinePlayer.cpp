/*
 * Plays an online seat in one of two ways: as a robot through RobotPlayer, or as a follower that
 * applies a few consequences and otherwise waits. The choice is made anew in each turn call from
 * isConnected, so a seat can change hands in the middle of a game. Bankruptcy takes the same path
 * in both cases.
 */
#include "game/players/OnlinePlayer.h"

#include "engine/core/Log.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/online/OnlineController.h"
#include "game/players/PawnScript.h"
#include "game/session/GamePath.h"
#include "game/session/GameScreens.h"
#include "game/setup/Registry.h"
#include "game/turn/PawnController.h"

namespace tycoon {

void OnlinePlayer::doRoll() {
    if (drivenHere()) {
        RobotPlayer::doRoll();
        return;
    }
    GameScreens::current().hidePlayerActionButtons();
}

void OnlinePlayer::doLandAction(int landId) {
    if (drivenHere()) {
        RobotPlayer::doLandAction(landId);
        return;
    }
    LandScript* land = LandsController::getLand(landId);
    if (!land) return;
    switch (land->type) {
        case LandType::GoToJail:
            if (PawnScript* p = pawn()) p->startCoroutine("goToJail");
            setInJail(true);
            return;
        case LandType::Tax:
            GameScreens::current().showInfo(land->title());
            // The tax is stored as a positive amount, hence the minus sign. The turn is not
            // completed here.
            addCash(-land->tax);
            return;
        case LandType::Parking: addCash(land->bonus); return;
        default: return;
    }
}

float OnlinePlayer::doTurnFinishActions() {
    // The robot's step runs for its effects, but its wait is dropped: an online seat adds no delay
    // before finishTurn.
    if (drivenHere()) RobotPlayer::doTurnFinishActions();
    return 0;
}

void OnlinePlayer::finishTurn(int doublesCount) {
    const bool rolledDouble = Registry::getInt("isDouble") > 0;
    // A first or second double outside jail keeps the turn, so nothing is announced; a third
    // double, a plain roll or jail ends it.
    const bool turnEnds = doublesCount > 2 || !rolledDouble || getIsInJail();
    if (drivenHere()) {
        if (turnEnds) {
            // The object is gone at the closing brace, so the announcement is over before the
            // robot's own finishTurn moves play on.
            const GamePath::Change finished(RemoteCall::turnFinished, true, {id});
        }
        RobotPlayer::finishTurn(doublesCount);
        return;
    }
    if ((doublesCount <= 2 && rolledDouble) || getIsInJail())
        if (PawnController* pc = PawnController::instance()) pc->doNextRoll();
}

void OnlinePlayer::doJailAction() {
    if (drivenHere()) RobotPlayer::doJailAction();
}

TradeOffer::Answer OnlinePlayer::reviewOffer(TradeOffer offer) {
    if (!drivenHere()) return TradeOffer::Answer::WAITING;
    // A fresh mind for the seat: the one it had may belong to the human who left.
    return BusinessConsultant(id).reviewOffer(offer);
}

void OnlinePlayer::doAuctionBid(int currentMaxBidValue) {
    if (drivenHere()) RobotPlayer::doAuctionBid(currentMaxBidValue);
}

void OnlinePlayer::declareBankrupt() {
    // From here on drivenHere() is true for this seat.
    isConnected = false;
    isOnlineRobot = false;
    const OnlineController* online = OnlineController::instance();
    {
        const GamePath::Change change(RemoteCall::declareBankrupt, online && online->isMasterClient(), {id});
        declareBankruptForRPC();
    }
    // The win test has to follow the bankruptcy, since this seat may have been the last opponent.
    if (PawnController::isHumanWin()) GameScreens::current().openEndScreen(true);
    else GameScreens::current().openBankruptNotice(id);
}

}  // namespace tycoon
