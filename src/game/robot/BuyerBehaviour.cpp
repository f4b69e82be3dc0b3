/*
 * Returns fixed plan figures, with the highest mortgage threshold and the lowest owned-square
 * counts of the characters here.
 */
#include "game/robot/BuyerBehaviour.h"

namespace tycoon {

AbstractBehaviour::Plan BuyerBehaviour::plan() const {
    return {.mortgageBelowCash = 3000,
            .buysCompanies = true,
            .transportsNeeded = 1,
            .ownedSquaresHard = 4,
            .ownedSquaresOther = 10,
            .unmortgageCash = 5000};
}

}  // namespace tycoon
