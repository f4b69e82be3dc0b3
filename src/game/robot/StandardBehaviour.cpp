/*
 * Returns fixed plan figures: the mortgage threshold equals that of PassiveBehaviour, the rest
 * equal those of ExchangerBehaviour.
 */
#include "game/robot/StandardBehaviour.h"

namespace tycoon {

AbstractBehaviour::Plan StandardBehaviour::plan() const {
    return {.mortgageBelowCash = 700,
            .buysCompanies = true,
            .transportsNeeded = 1,
            .ownedSquaresHard = 5,
            .ownedSquaresOther = 12,
            .unmortgageCash = 3000};
}

}  // namespace tycoon
