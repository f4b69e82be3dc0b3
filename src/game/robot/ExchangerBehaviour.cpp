/*
 * Returns the same fixed plan figures as StandardBehaviour except the mortgage threshold, which is
 * 1000 instead of 700.
 */
#include "game/robot/ExchangerBehaviour.h"

namespace tycoon {

AbstractBehaviour::Plan ExchangerBehaviour::plan() const {
    return {.mortgageBelowCash = 1000,
            .buysCompanies = true,
            .transportsNeeded = 1,
            .ownedSquaresHard = 5,
            .ownedSquaresOther = 12,
            .unmortgageCash = 3000};
}

}  // namespace tycoon
