/*
 * Returns fixed plan figures with the highest owned-square counts here, 6 and 14, and the low 700
 * mortgage threshold.
 */
#include "game/robot/PassiveBehaviour.h"

namespace tycoon {

AbstractBehaviour::Plan PassiveBehaviour::plan() const {
    return {.mortgageBelowCash = 700,
            .buysCompanies = false,
            .transportsNeeded = 2,
            .ownedSquaresHard = 6,
            .ownedSquaresOther = 14,
            .unmortgageCash = 5000};
}

}  // namespace tycoon
