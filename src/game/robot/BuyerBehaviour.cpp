#include "game/robot/BuyerBehaviour.h"

namespace tycoon {

void BuyerBehaviour::doTurnFinishActions() {
    runPlan({.mortgageBelowCash = 3000,
             .buysCompanies = true,
             .transportsNeeded = 1,
             .ownedSquaresHard = 4,
             .ownedSquaresOther = 10,
             .unmortgageCash = 5000});
}

}  // namespace tycoon
