/*
 * Answers the turn loop's calls for the seat played on this device by opening screens. A call
 * returns before the human has chosen, so the turn moves on only when something later reaches
 * PawnController::turnCompleted: a screen, the jail flight, or completeTurn here when there is
 * nothing to ask. Rent is the exception, paid on the spot before the turn completes. The
 * Registry's "isDouble" value and the saved turn-done flag link the roll to the end of the turn.
 */
#include "game/players/HumanPlayer.h"

#include <string>

#include "engine/core/Log.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/players/PawnScript.h"
#include "game/progress/GameStateSaver.h"
#include "game/progress/ScoreSystem.h"
#include "game/services/AdsController.h"
#include "game/session/GamePath.h"
#include "game/session/GameScreens.h"
#include "game/setup/GameManager.h"
#include "game/setup/Registry.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"

namespace tycoon {
namespace {

void completeTurn() {
    if (PawnController* pc = PawnController::instance()) pc->turnCompleted();
}

// A board without the human's screens (a bare test table): the question goes unanswered, so the
// turn goes on as if the human had declined.
void unanswered(const char* screen) {
    engine::log::warning(std::string("no ") + screen + " screen: the human's turn goes on");
    completeTurn();
}

}  // namespace

void HumanPlayer::doRoll() {
    // The flag passed here is the one finishTurn saves once the human has nothing left to do but
    // end the turn.
    GameScreens::current().showHumanTurnStart(GameStateSaver::instance().isPlayerTurnDone());
    if (!GameManager::instance().isOnline) AdsController::showInterstitial("solo_turn");
}

void HumanPlayer::doLandAction(int landId) {
    LandScript* land = LandsController::getLand(landId);
    if (!land) {
        engine::log::error("the human landed on a square that is not on the board: " + std::to_string(landId));
        // Without a square no screen will open, so the turn has to be completed here or the game
        // would wait forever.
        completeTurn();
        return;
    }
    GameScreens& screens = GameScreens::current();
    switch (land->type) {
        case LandType::Land:
        case LandType::Transport:
        case LandType::Company:
            // An owner of -1 means nobody holds the square. Landing on one's own square falls
            // through both tests and simply completes the turn.
            if (land->ownerId == -1) {
                if (!screens.openBuyOffer()) unanswered("buy");
                return;
            }
            if (land->ownerId != id) payRent(*land);
            completeTurn();
            return;
        case LandType::Chance:
        case LandType::Chest:
        case LandType::Tax:
        case LandType::Parking:
            if (!screens.openSquareNotice()) unanswered("notice");
            return;
        case LandType::GoToJail:
            // The pawn's flight to the jail continues the turn.
            if (PawnScript* p = pawn()) p->startCoroutine("goToJail");
            // There is no completeTurn on this path: goToJail calls turnCompleted when the flight
            // is over, and a call here would end the turn a second time.
            setInJail(true);
            return;
        default:
            completeTurn();
            return;
    }
}

float HumanPlayer::doTurnFinishActions() {
    using Keys = ScoreSystem::IntegerMemoryKeys;
    int lands = 0, hotels = 0, houses = 0, groups = 0;
    for (const auto& [landId, land] : getOwnedLands()) {
        // Transports and companies are in the same map but have their own totals below.
        if (land->type != LandType::Land) continue;
        ++lands;
        // A count of 5 is one hotel and adds no houses: squares with 5, 3 and 0 give 1 hotel and 3
        // houses.
        if (land->houseCount == 5) ++hotels;
        else houses += land->houseCount;
    }
    for (int group = 0; group < 8; ++group)
        if (getRemainingCountForKarvony(group) == 0) ++groups;
    ScoreSystem& score = ScoreSystem::instance();
    score.setIfMaximum(Keys::MaxCash, getCash());
    score.setIfMaximum(Keys::MaxNetWorth, getNetWorth());
    score.setIfMaximum(Keys::MaxCompaniesCount, getOwnedCompaniesCount());
    score.setIfMaximum(Keys::MaxTransportsCount, getOwnedTransportsCount());
    score.setIfMaximum(Keys::MaxLandsCount, lands);
    score.setIfMaximum(Keys::MaxHotelsCount, hotels);
    score.setIfMaximum(Keys::MaxHousesCount, houses);
    score.setIfMaximum(Keys::MaxKarvoniesCount, groups);
    engine::log::debug("karvonies " + std::to_string(groups));
    return 0;
}

void HumanPlayer::finishTurn(int doublesCount) {
    PawnController* pc = PawnController::instance();
    if (!pc) return;
    // A count of 2 still earns another roll, while 3 ends the turn in spite of the double.
    // goToJail sets "isDouble" to 0, so a jailed human does not roll again either.
    if (doublesCount <= 2 && Registry::getInt("isDouble") > 0) {
        pc->doNextRoll();
        return;
    }
    const bool inDebt = getCash() < 0;
    // The check repeats every half second until cancelled, as declareBankrupt does. The turn is
    // not saved as done while cash is negative; exactly 0 is not a debt.
    if (inDebt) pc->invokeRepeating("removeBankruptButton", 0.5f, 0.5f);
    else GameStateSaver::instance().setPlayerTurnIsDone(true);
    GameScreens::current().showHumanTurnEnd(inDebt);
}

void HumanPlayer::doJailAction() {
    if (GameScreens::current().openJailChoice()) return;
    // Without the jail screen the human tries for a double, which always ends the jail turn.
    engine::log::warning("no jail screen: the human rolls from jail");
    if (PawnController* pc = PawnController::instance()) pc->Roll();
}

TradeOffer::Answer HumanPlayer::reviewOffer(TradeOffer offer) {
    // The other party may stand on either side of the offer: for seat 2, an offer with A 2 and B 0
    // gives 0, and so does A 0 and B 2.
    const int initiator = offer.getAId() == id ? offer.getBId() : offer.getAId();
    GameScreens::current().openTradeComposer(offer, initiator);
    return TradeOffer::Answer::WAITING;
}

void HumanPlayer::doAuctionBid(int currentMaxBid) {
    GameScreens& screens = GameScreens::current();
    if (screens.askAuctionBid(id, currentMaxBid)) return;
    engine::log::warning("no auction keypad: the human passes");
    // A bid of -1 is a pass.
    screens.auctionBid(id, -1, 0);
}

void HumanPlayer::declareBankrupt() {
    AbstractPlayer::declareBankrupt();
    // Nothing is left to check for a seat out of the game.
    if (PawnController* pc = PawnController::instance()) pc->cancelInvoke("removeBankruptButton");
    GameScreens& screens = GameScreens::current();
    screens.showDebt(false, true);
    screens.hidePlayerActionButtons();
    {
        // The other devices of the room pass the turn on.
        const GamePath::Change finished(RemoteCall::turnFinished, *this, {id});
    }
    // So does this one: it goes on following the game behind its end screen, in step with them.
    if (PawnController* pc = PawnController::instance();
        pc && GameManager::instance().isOnline && PawnController::getCurrentPlayerIndex() == id) {
        // The seat must change before the roll, or the bankrupt seat would be asked to roll. The
        // test above keeps a bankruptcy outside the human's own turn from skipping another seat.
        pc->setNextPlayer();
        pc->doNextRoll();
    }
    screens.openEndScreen(false);
}

}  // namespace tycoon
