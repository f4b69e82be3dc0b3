/*
 * Prices squares for a robot and runs the end of its turn. Both estimates start from the square's
 * price and multiply it by factors for what the robot already holds, its cash or hardness, and the
 * mortgage, then round the result. runPlan reads the consultant's property counter and calls back
 * into the consultant, which does the trading, building and mortgaging, so setup must have bound
 * one; without it the estimates are 0 and the plan does nothing.
 */
#include "game/robot/AbstractBehaviour.h"

#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/robot/BusinessConsultant.h"
#include "game/robot/PropertyCounter.h"
#include "game/setup/GameManager.h"
#include "game/setup/NumberFormatter.h"
#include "game/turn/PawnController.h"

namespace tycoon {
namespace {

const AbstractPlayer* modelOf(int seat) {
    const PawnScript* p = PawnController::getPlayer(seat);
    return p ? p->getModel() : nullptr;
}

}  // namespace

void AbstractBehaviour::setup(BusinessConsultant& owner) { consultant = &owner; }

// Only the human opponent is treated by hardness: an easy robot (0) lets squares go to the human
// for less, a hard one wants more. A hard robot whose character multiplier is 1.2 values its
// square at 1.5 times the estimate against the human and 1.2 times against another robot.
float AbstractBehaviour::getOwnEstimationParam(int opponentId) const {
    float x = 1.0f;
    const AbstractPlayer* me = consultant ? consultant->playerModel() : nullptr;
    if (me && opponentId == PawnController::humanId()) {
        if (me->hardness == 0) x = 0.75f;
        else if (me->hardness == 1) x = 1.0f;
        else x = 1.25f;
    }
    return x * getOwnBehaviourEstimationParamMultipier();
}

// The factors multiply up. For a group square priced 200 with one more square missing, the price
// becomes 800; with three countries owned it becomes 1120, and a starting cash and present cash of
// 1500 leave it there. Auction bids use this too, for a square the robot may not own yet.
int AbstractBehaviour::estimateOwnLand(int landId) {
    const LandScript* land = LandsController::getLand(landId);
    const AbstractPlayer* me = consultant ? consultant->playerModel() : nullptr;
    if (!land || !me) return 0;
    float p = static_cast<float>(land->price);
    switch (land->type) {
        case LandType::Company:
            p *= me->getOwnedCompaniesCount() == 0 ? 1.3f : 2.5f;
            break;
        case LandType::Transport: {
            const int transports = me->getOwnedTransportsCount();
            if (transports == 0) p *= 1.4f;
            else p = p * 1.8f * static_cast<float>(transports);
            break;
        }
        case LandType::Land: {
            const int missing = me->getRemainingCountForKarvony(land->group);
            p *= missing == 0 ? 7.0f : (missing == 1 ? 4.0f : 2.0f);
            break;
        }
        default: break;
    }
    // A robot with few countries clings to each of them.
    const int countries = me->getOwnedCountriesCount();
    if (countries < 2) p *= 2.0f;
    else if (countries <= 4) p *= 1.4f;
    if (land->isMortgaged) p /= 1.7f;
    const int initialCash = GameManager::instance().initialCash;
    const int cash = me->getCash();
    if (cash > initialCash + 1000) p *= 1.2f;
    else if (cash > 2 * initialCash) p *= 2.0f;
    if (cash < 1000) p /= 1.4f;
    return NumberFormatter::roundMoney(p);
}

// A group square priced 200 that is the last one the robot needs is worth 700. If the human owns
// it, an easy robot raises that to 875 and a hard one lowers it to 525.
int AbstractBehaviour::estimateOpponentsLand(int landId, int opponentId) {
    const LandScript* land = LandsController::getLand(landId);
    const AbstractPlayer* me = consultant ? consultant->playerModel() : nullptr;
    if (!land || !me) return 0;
    const int h = me->hardness;
    const float unwanted = h == 2 ? 1.6f : 0.75f;  // a kind the robot does not collect yet
    float p = static_cast<float>(land->price);
    switch (land->type) {
        case LandType::Company:
            p *= me->getOwnedCompaniesCount() == 0 ? unwanted : 2.3f;
            break;
        case LandType::Transport: {
            const int transports = me->getOwnedTransportsCount();
            if (transports == 0) p *= unwanted;
            else p = p * 1.5f * static_cast<float>(transports);
            break;
        }
        case LandType::Land: {
            const int missing = me->getRemainingCountForKarvony(land->group);
            // With no square of the group, the robot looks at how close the opponent is to
            // completing it, and pays more to break up a full or nearly full group. An opponent
            // without a model counts as -1 and falls to the plain factor.
            if (me->getOwnedLandsCount(land->group) == 0) {
                const AbstractPlayer* opponent = modelOf(opponentId);
                const int opponentMissing = opponent ? opponent->getRemainingCountForKarvony(land->group) : -1;
                if (opponentMissing == 0) p *= 2.2f;
                else if (opponentMissing == 1) p *= 1.7f;
                else p *= unwanted;
            } else if (missing == 2) {
                p *= 2.5f;
            } else if (missing == 1) {
                p *= 3.5f;
            }
            break;
        }
        default: break;
    }
    if (land->isMortgaged) p *= 0.5f;
    if (opponentId == PawnController::humanId()) {
        if (h == 0) p *= 1.25f;
        else if (h != 1) p *= 0.75f;
    }
    return NumberFormatter::roundMoney(p);
}

// The order matters. Cash is raised first because that can end in bankruptcy, which stops the
// plan; houses come before proposals, and mortgages are paid off last from the cash that remains.
void AbstractBehaviour::runPlan(const Plan& plan) {
    if (!consultant) return;
    BusinessConsultant& c = *consultant;
    const AbstractPlayer* me = c.playerModel();
    if (!me) return;
    const auto ownedOnBoard = [] { return LandsController::countOwnedLands(LandsController::getLands()); };

    if (me->getCash() < plan.mortgageBelowCash) c.tryToMortgage();
    if (me->getIsBankrupt()) return;  // the debt could not be raised: nothing left to plan with
    if (!c.propertyCounter().ownedInProgressKarvonies.empty()) c.buyMoreHouses();
    // At most one proposal a turn: the first of these that proposes stops the later ones.
    if (plan.buysCompanies && me->getOwnedCompaniesCount() >= 1) c.tryBuyCompany();
    if (me->getOwnedTransportsCount() >= plan.transportsNeeded && ownedOnBoard() > 8) c.tryBuyTransport();
    // The bar counts squares owned by anyone on the board, and must be exceeded, so group trades
    // wait until enough of the board is sold.
    const int groupBar = me->hardness == 2 ? plan.ownedSquaresHard : plan.ownedSquaresOther;
    if (!c.propertyCounter().remainingLandsForKarvony.empty() && ownedOnBoard() > groupBar) c.tryBuyKarvonies();
    c.tryToUnmortgage(plan.unmortgageCash);
}

}  // namespace tycoon
