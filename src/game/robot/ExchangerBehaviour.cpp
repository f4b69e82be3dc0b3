#include "game/robot/ExchangerBehaviour.h"

namespace tycoon {

void ExchangerBehaviour::doTurnFinishActions() {
    runPlan({.mortgageBelowCash = 1000,
             .buysCompanies = true,
             .transportsNeeded = 1,
             .ownedSquaresHard = 5,
             .ownedSquaresOther = 12,
             .unmortgageCash = 3000});
}

}  // namespace tycoon
