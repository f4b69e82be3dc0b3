#include "game/ui/TradeMenuScript.h"

#include "game/turn/PawnController.h"

namespace tycoon {

void TradeMenuScript::setup(const TradeOffer& setupOffer, int initiatorIdParam) {
    offer = setupOffer;
    initiatorId = initiatorIdParam;
    opponentId = setupOffer.getAId() == PawnController::humanId ? setupOffer.getBId() : setupOffer.getAId();
    initialOffer = setupOffer;
}

}  // namespace tycoon
