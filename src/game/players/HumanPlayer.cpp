#include "game/players/HumanPlayer.h"

#include "game/progress/GameStateSaver.h"
#include "game/session/GameScreens.h"
#include "game/setup/Registry.h"
#include "game/turn/PawnController.h"

namespace tycoon {

void HumanPlayer::doRoll() {
    GameScreens::current().showHumanTurnStart(GameStateSaver::instance().isPlayerTurnDone());
}

void HumanPlayer::finishTurn(int doublesCount) {
    PawnController* pc = PawnController::instance();
    if (!pc) return;
    if (doublesCount <= 2 && Registry::getInt("isDouble") > 0) {
        pc->doNextRoll();
        return;
    }
    const bool inDebt = getCash() < 0;
    if (inDebt) pc->invokeRepeating("removeBankruptButton", 0.5f, 0.5f);
    else GameStateSaver::instance().setPlayerTurnIsDone(true);
    GameScreens::current().showHumanTurnEnd(inDebt);
}

TradeOffer::Answer HumanPlayer::reviewOffer(TradeOffer offer) {
    const int initiator = offer.getAId() == id ? offer.getBId() : offer.getAId();
    GameScreens::current().openTradeComposer(offer, initiator);
    return TradeOffer::Answer::WAITING;
}

}  // namespace tycoon
