#include "game/players/RobotPlayer.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/board/ChanceController.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/players/PawnScript.h"
#include "game/robot/RobotTable.h"
#include "game/session/GameScreens.h"
#include "game/setup/Registry.h"
#include "game/turn/PawnController.h"

namespace tycoon {
namespace {

GameScreens& screens() { return GameScreens::current(); }

}  // namespace

void RobotPlayer::completeTurnAfter(float seconds) {
    if (PawnController::instance()) PawnController::instance()->invoke("turnCompleted", seconds);
}

void RobotPlayer::doRoll() {
    screens().hidePlayerActionButtons();
    if (PawnController::instance()) PawnController::instance()->Roll();
}

void RobotPlayer::doLandAction(int landId) {
    LandScript* land = LandsController::getLand(landId);
    if (!land) {
        engine::log::error("robot landed on a square that is not on the board: " + std::to_string(landId));
        completeTurnAfter(shortDelay);
        return;
    }
    switch (land->type) {
        case LandType::Land:
        case LandType::Transport:
        case LandType::Company:
            if (land->ownerId == -1) {
                // No reserve is kept: anything priced below the cash in hand is bought.
                if (land->price < getCash()) {
                    buy();
                    completeTurnAfter(buyDelay);
                    return;
                }
                // The auction completes the turn.
                if (screens().openAuction(landId)) return;
                // A table without the auction screen: the square stays with the bank.
                engine::log::warning("no auction screen: square " + std::to_string(landId) + " stays with the bank");
                completeTurnAfter(shortDelay);
                return;
            }
            payRent(*land);
            completeTurnAfter(shortDelay);
            return;
        case LandType::Chance:
        case LandType::Chest:
            takeCard(land->type == LandType::Chest);
            return;
        case LandType::GoToJail:
            // The pawn's flight to the jail continues the turn.
            if (PawnScript* p = pawn()) p->startCoroutine("goToJail");
            setInJail(true);
            return;
        case LandType::Tax:
            screens().showInfo(land->title());
            addCash(-land->tax);
            completeTurnAfter(shortDelay);
            return;
        case LandType::Parking:
            addCash(land->bonus);
            completeTurnAfter(shortDelay);
            return;
        default:
            completeTurnAfter(shortDelay);
            return;
    }
}

void RobotPlayer::takeCard(bool chest) {
    screens().playSound(GameSound::chance);
    const ChanceController::Card card = chest ? ChanceController::takeRandomChestCard() : ChanceController::takeRandomChanceCard();
    const std::string heading = TranslatorUtil::translate(chest ? "Chest" : "Chance") + ": ";
    ChanceController::useCard(card, id);
    const std::string text = heading + card.text() + "\n" + card.text2();
    if (card.moveCard || card.goToJailCard) {
        // The pawn's movement continues the turn.
        screens().showMessage(text, moveCardShowTime);
        return;
    }
    screens().showMessage(text, cardShowTime);
    completeTurnAfter(cardDelay);
}

float RobotPlayer::doTurnFinishActions() {
    businessConsultant().doTurnFinishActions();
    return 0;
}

void RobotPlayer::finishTurn(int doublesCount) {
    PawnController* pc = PawnController::instance();
    if (!pc) return;
    // The game is over when one seat is left: nothing more is played. At a human's table the
    // end screen is up by now, and the turn must not come back to the winner's roll button.
    if (seatsInGame() <= 1) {
        engine::log::info("game over: one seat left");
        return;
    }
    if (doublesCount > 2 || Registry::getInt("isDouble") <= 0) pc->setNextPlayer();
    pc->doNextRoll();
}

void RobotPlayer::doJailAction() {
    PawnController* pc = PawnController::instance();
    if (!pc) return;
    if (hasJailCard()) {
        engine::log::debug("robot jail use card action");
        useJailCard();
        pc->doNextRoll();
    } else if (getCash() <= 1000) {
        pc->Roll();  // tries for a double
    } else {
        engine::log::debug("robot jail pay action");
        payJail();
        pc->doNextRoll();
    }
}

TradeOffer::Answer RobotPlayer::reviewOffer(TradeOffer offer) { return businessConsultant().reviewOffer(offer); }

void RobotPlayer::doAuctionBid(int currentMaxBidValue) {
    const int limit = businessConsultant().getAuctionMaxBid();
    const int low = std::min(limit, currentMaxBidValue + 100);
    const int high = std::min(limit, currentMaxBidValue + 1000);
    // A bid no higher than the best one puts the robot out: this is how its limit ends its part.
    const int bid = engine::Engine::current().random().range(low, high);
    screens().auctionBid(id, bid, bidThinkTime);
}

void RobotPlayer::declareBankrupt() {
    AbstractPlayer::declareBankrupt();
    if (PawnController::isHumanWin()) screens().openEndScreen(true);
    else screens().openBankruptNotice(id);
}

}  // namespace tycoon
