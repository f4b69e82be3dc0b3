/*
 * Acts for one robot seat: it proposes and reviews trades, mortgages and buys back squares, builds
 * houses and sets auction limits. At the end of a turn doTurnFinishActions refreshes the property
 * counter and hands over to the behaviour, which calls back the try methods and buyMoreHouses with
 * its own thresholds. Mortgages, buy-backs and houses are first planned as a list of steps against
 * a running cash figure, without touching the board, and apply then carries the list out on the
 * player model. The count of trade agreements is shared by the proposal methods to stop them after
 * one success.
 */
#include "game/robot/BusinessConsultant.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/robot/AbstractBehaviour.h"
#include "game/robot/BuyerBehaviour.h"
#include "game/robot/ExchangerBehaviour.h"
#include "game/robot/PassiveBehaviour.h"
#include "game/robot/PropertyCounter.h"
#include "game/robot/StandardBehaviour.h"
#include "game/setup/NumberFormatter.h"
#include "game/trade/TradeWatcher.h"
#include "game/turn/PawnController.h"

namespace tycoon {
namespace {

engine::Random& random() { return engine::Engine::current().random(); }

AbstractPlayer* modelOf(int seat) {
    PawnScript* p = PawnController::getPlayer(seat);
    return p ? p->getModel() : nullptr;
}

constexpr int kFullHouses = 5;  // a hotel

}  // namespace

BusinessConsultant::BusinessConsultant(int playerId) : playerId(playerId) {}

BusinessConsultant::~BusinessConsultant() = default;

// Looked up on each call instead of being kept, and null when the seat has no pawn, so callers
// check it before use.
AbstractPlayer* BusinessConsultant::playerModel() const { return modelOf(playerId); }

// The character is drawn at random on first use and then kept, so a robot does not change its
// manner between turns. One given through setBehaviour beforehand prevents the draw.
AbstractBehaviour& BusinessConsultant::behaviour() {
    if (!_behaviour) {
        switch (random().range(0, 4)) {
            case 0: _behaviour = std::make_unique<BuyerBehaviour>(); break;
            case 1: _behaviour = std::make_unique<ExchangerBehaviour>(); break;
            case 2: _behaviour = std::make_unique<PassiveBehaviour>(); break;
            default: _behaviour = std::make_unique<StandardBehaviour>(); break;
        }
        engine::log::debug(_behaviour->getName());
        _behaviour->setup(*this);
    }
    return *_behaviour;
}

// Takes ownership and binds the behaviour to this consultant, which it needs for its estimates.
// Passing null drops the present one, and the next call to behaviour draws a new one.
void BusinessConsultant::setBehaviour(std::unique_ptr<AbstractBehaviour> chosen) {
    _behaviour = std::move(chosen);
    if (_behaviour) _behaviour->setup(*this);
}

PropertyCounter& BusinessConsultant::propertyCounter() {
    if (!_propertyCounter) {
        // The consultant is only ever asked about a seat that has a model (its own robot).
        _propertyCounter = std::make_unique<PropertyCounter>(*playerModel());
    }
    return *_propertyCounter;
}

// The count is cleared and the counter refreshed before the plan runs, because the plan chooses
// its steps from the counter and its proposals stop once the count is above 0.
void BusinessConsultant::doTurnFinishActions() {
    if (!playerModel()) return;
    tradeAgreementsCount = 0;
    propertyCounter().refreshData();
    behaviour().doTurnFinishActions();
}

// Weighs both sides in money and accepts an even trade. If the robot would give a square it
// estimates at 400 with a factor of 1.25, it gives 500; 300 in cash and a square worth 200 to it
// balance that exactly, and the answer is YES if its own cash part is also below its cash.
TradeOffer::Answer BusinessConsultant::reviewOffer(const TradeOffer& offer) {
    const AbstractPlayer* me = playerModel();
    if (!me) return TradeOffer::Answer::NO;
    propertyCounter().refreshData();
    // The robot may be on either side of the offer, so the opponent is whichever id is not its
    // own.
    const int opponent = offer.getAId() == playerId ? offer.getBId() : offer.getAId();
    int give = offer.getCash(playerId);
    int get = offer.getCash(opponent);
    AbstractBehaviour& b = behaviour();
    for (int landId : offer.getCards(playerId))
        give += engine::roundToInt(static_cast<float>(b.estimateOwnLand(landId)) * b.getOwnEstimationParam(opponent));
    for (int landId : offer.getCards(opponent)) get += b.estimateOpponentsLand(landId, opponent);
    engine::log::debug("review - give: " + std::to_string(give) + " , get: " + std::to_string(get));
    if (get < give) return TradeOffer::Answer::NO;
    // Never agree to pay all the cash there is, or more.
    return offer.getCash(playerId) < me->getCash() ? TradeOffer::Answer::YES : TradeOffer::Answer::NO;
}

// Offers cash alone, at the robot's own estimate, for one square. True means that the offer was
// accepted by a robot or put to the human; false lets proposeForFirst go on to the next candidate.
bool BusinessConsultant::proposeFor(int landId) {
    AbstractPlayer* me = playerModel();
    const LandScript* land = LandsController::getLand(landId);
    if (!me || !land) return false;
    const int ownerId = land->ownerId;
    AbstractPlayer* owner = modelOf(ownerId);
    if (!owner || ownerId == playerId) return false;

    TradeOffer offer(ownerId, playerId);
    const int estimate = behaviour().estimateOpponentsLand(landId, ownerId);
    offer.setCash(playerId, estimate);
    offer.getCards(ownerId).add(landId);
    if (me->getCash() < estimate) return false;

    // A robot owner answers at once through its own reviewOffer. Only a YES counts as this turn's
    // proposal, so after a refusal another owner can still be asked.
    if (ownerId != PawnController::humanId()) {
        const TradeOffer::Answer answer = owner->reviewOffer(offer);
        offer.logAnswer(playerId, answer);
        if (answer != TradeOffer::Answer::YES) return false;
        ++tradeAgreementsCount;
        offer.showInfoMenu();
        return true;
    }
    if (TradeWatcher::getInstance().isDeclined(offer)) {
        // The human said no to these squares before: ask again now and then, for more.
        if (!isNeededSameOfferAgain()) return false;
        // An estimate of 700 is raised to 910, and the robot must have more than that, not just as
        // much.
        const int raised = engine::roundToInt(static_cast<float>(estimate) * 1.3f);
        if (raised >= me->getCash()) return false;
        offer.setCash(playerId, raised);
    }
    // Counted before the answer is known: an offer put to the human uses up the turn's proposal
    // even if it is refused later.
    ++tradeAgreementsCount;
    // The human answers on the trade screen, later.
    owner->reviewOffer(offer);
    return true;
}

// The candidates are tried in the order given, and the count also blocks the other kinds of
// purchase later in the same turn.
void BusinessConsultant::proposeForFirst(const std::vector<int>& candidates) {
    if (tradeAgreementsCount > 0) return;  // one proposal a turn
    for (int landId : candidates)
        if (proposeFor(landId)) return;
}

void BusinessConsultant::tryBuyKarvonies() {
    if (!playerModel()) return;
    std::vector<int> candidates;
    for (const auto& [landId, land] : propertyCounter().remainingLandsForKarvony) candidates.push_back(landId);
    proposeForFirst(candidates);
}

// An ownerId of -1 marks a square nobody owns, which leaves no one to make an offer to.
void BusinessConsultant::tryBuyCompany() {
    std::vector<int> candidates;
    for (const LandScript* land : LandsController::getCompanies())
        if (land && land->ownerId != -1 && land->ownerId != playerId) candidates.push_back(land->id);
    proposeForFirst(candidates);
}

void BusinessConsultant::tryBuyTransport() {
    const AbstractPlayer* me = playerModel();
    if (!me) return;
    std::vector<int> candidates;
    for (const LandScript* land : LandsController::getTransports()) {
        if (!land || land->ownerId == -1 || land->ownerId == playerId) continue;
        // An owner with more transports than the robot will not part with one.
        const AbstractPlayer* owner = modelOf(land->ownerId);
        // An owner with the same number stays a candidate: a robot with one transport asks an
        // owner with one, but not an owner with two.
        if (owner && owner->getOwnedTransportsCount() > me->getOwnedTransportsCount()) continue;
        candidates.push_back(land->id);
    }
    proposeForFirst(candidates);
}

// Works through up to five passes, from the squares that cost the robot least to everything it has
// left, and returns as soon as a pass ends without debt. The first pass runs even without debt.
// Nothing on the board changes here.
BusinessConsultant::MortgagePlan BusinessConsultant::planMortgages() const {
    MortgagePlan plan;
    const AbstractPlayer* me = playerModel();
    if (!me) return plan;
    // The plan's own cash and mortgages, as the board would stand after each step.
    int cash = me->getCash();
    // The squares' own mortgage flags do not change while planning, so this set keeps a later pass
    // from mortgaging the same square twice and counting its money again.
    std::set<int> mortgaged;
    // One pass: every owned square not yet mortgaged, in ascending id, looked at afresh; the
    // pass ends as soon as cash is above 0.
    const auto pass = [&](auto&& act) {
        // Cash is tested after each square looked at, whether or not it was mortgaged. From -150,
        // two squares worth 100 and 80 bring it to -50 and then 30, and the pass ends. With cash
        // above 0 from the start, just the first unmortgaged square is considered.
        for (const auto& [id, land] : me->getOwnedLands()) {
            if (land->isMortgaged || mortgaged.contains(id)) continue;
            act(*land);
            if (cash > 0) return;
        }
    };
    const auto mortgage = [&](const LandScript& land) {
        plan.steps.push_back({Step::Kind::Mortgage, land.id});
        mortgaged.insert(land.id);
        cash += land.getMortgageValue();
    };
    const auto inDebt = [&] { return cash < 0; };

    // Squares that break no group and no set first (a debt-free robot gives up one at most).
    pass([&](const LandScript& land) {
        const bool spare = (land.type == LandType::Land && !LandsController::isKarvony(land)) ||
                           (land.type == LandType::Transport && me->getOwnedTransportsCount() == 1) ||
                           (land.type == LandType::Company && me->getOwnedCompaniesCount() == 1);
        if (spare) mortgage(land);
    });
    if (!inDebt()) return plan;
    // Still in debt, the robot gives up its transports and the squares of groups without houses,
    // even if that breaks a set.
    pass([&](const LandScript& land) {
        if (land.type == LandType::Transport ||
            (land.type == LandType::Land && LandsController::getHouseCountsByGroup(land.group) == 0))
            mortgage(land);
    });
    if (!inDebt()) return plan;
    pass([&](const LandScript& land) {
        if (land.type == LandType::Company || land.type == LandType::Transport) mortgage(land);
    });
    if (!inDebt()) return plan;
    // All houses of a square go in one step, with a negative count. The square is not entered in
    // the mortgaged set, so the last pass can still mortgage it for more.
    pass([&](const LandScript& land) {
        if (land.type != LandType::Land || land.houseCount <= 0) return;
        plan.steps.push_back({Step::Kind::Houses, land.id, -land.houseCount});
        cash += me->getChangeHouseCountPrice(land.id, -land.houseCount);
    });
    if (!inDebt()) return plan;
    pass(mortgage);
    // Bankrupt means below 0 after everything has been given up; ending at exactly 0 is enough to
    // stay in the game.
    plan.bankrupt = inDebt();
    return plan;
}

// The planned steps are carried out even when they cannot clear the debt, and bankruptcy is
// declared after them.
void BusinessConsultant::tryToMortgage() {
    AbstractPlayer* me = playerModel();
    if (!me) return;
    const MortgagePlan plan = planMortgages();
    apply(plan.steps);
    if (plan.bankrupt) me->declareBankrupt();
}

// Plans nothing when cash is under the wanted amount. Full groups come first, then transports,
// other group squares and companies; the first square that cannot be paid for ends the whole plan,
// even if a cheaper one follows.
std::vector<BusinessConsultant::Step> BusinessConsultant::planUnmortgages(int desiredCashAfterAction) {
    std::vector<Step> steps;
    const AbstractPlayer* me = playerModel();
    if (!me || me->getCash() < desiredCashAfterAction) return steps;
    int cash = me->getCash();
    std::set<int> unmortgaged;
    // The set stands in for the mortgage flag, which stays on until the steps are applied; without
    // it the later loops would buy back a full group's squares a second time.
    const auto ownMortgaged = [me, &unmortgaged](const LandScript* land) {
        return land && land->ownerId == me->getId() && land->isMortgaged && !unmortgaged.contains(land->id);
    };
    const auto unmortgage = [&](const LandScript& land) {
        steps.push_back({Step::Kind::Unmortgage, land.id});
        unmortgaged.insert(land.id);
        cash -= land.getUnmortgagePrice();
    };
    for (int group : propertyCounter().ownedFullKarvonies)
        for (const LandScript* land : LandsController::getLandsByGroup(group)) {
            if (!ownMortgaged(land)) continue;
            // The price must be below the cash, so a purchase leaves at least 1.
            if (land->getUnmortgagePrice() >= cash) return steps;
            unmortgage(*land);
        }

    // The rest is bought back only while the cash stays above a lower bar; false stops it all.
    const int lowered = desiredCashAfterAction - 1000;
    const auto buyBack = [&](const LandScript* land, bool wanted) {
        if (cash < lowered) return false;
        if (!wanted || !ownMortgaged(land)) return true;
        if (land->getUnmortgagePrice() >= cash) return false;
        unmortgage(*land);
        return true;
    };
    for (const LandScript* land : LandsController::getTransports())
        if (!buyBack(land, true)) return steps;
    for (const auto& [id, land] : me->getOwnedLands())
        if (!buyBack(land, land->type == LandType::Land)) return steps;
    for (const LandScript* land : LandsController::getCompanies())
        if (!buyBack(land, true)) return steps;
    return steps;
}

void BusinessConsultant::tryToUnmortgage(int desiredCashAfterAction) { apply(planUnmortgages(desiredCashAfterAction)); }

// Plans houses for the groups the counter lists as in progress, taking each price off the running
// cash so that the whole list stays affordable.
std::vector<BusinessConsultant::Step> BusinessConsultant::planHouses() {
    std::vector<Step> steps;
    const AbstractPlayer* me = playerModel();
    if (!me) return steps;
    int cash = me->getCash();
    for (const auto& [group, freeSlots] : propertyCounter().ownedInProgressKarvonies) {
        const std::vector<LandScript*> lands = LandsController::getLandsByGroup(group);
        // One mortgaged square rules out building on its whole group. It is read from the board
        // because the mortgages made earlier in the turn come after the counter's refresh.
        if (std::any_of(lands.begin(), lands.end(), [](const LandScript* l) { return l && l->isMortgaged; })) continue;
        // Goes from the group's last square to its first, so the later squares get first call on
        // the cash.
        for (auto it = lands.rbegin(); it != lands.rend(); ++it) {
            const LandScript* land = *it;
            if (!land || land->houseCount >= kFullHouses) continue;
            // One house, or one or two when three or more slots are free.
            const int n = std::min(kFullHouses - land->houseCount, 3);
            const int k = random().range(1, std::max(n, 1));
            // With cash of 500 and houses at 200, two houses leave 100; a further house at 200 is
            // then passed over, but a cheaper one elsewhere can still be added.
            if (k * land->housePrice < cash) {
                steps.push_back({Step::Kind::Houses, land->id, k});
                cash -= k * land->housePrice;
            }
        }
    }
    return steps;
}

void BusinessConsultant::buyMoreHouses() { apply(planHouses()); }

// Carries out the steps in their planned order, which matters because houses must be counted as
// sold before the later mortgages of the same plan. A negative house count sells.
void BusinessConsultant::apply(const std::vector<Step>& steps) {
    AbstractPlayer* me = playerModel();
    if (!me) return;
    for (const Step& step : steps) {
        switch (step.kind) {
            case Step::Kind::Mortgage: me->mortgage(step.landId); break;
            case Step::Kind::Unmortgage: me->unmortgage(step.landId); break;
            case Step::Kind::Houses: me->changeHouseCount(step.landId, step.houses); break;
        }
    }
}

bool BusinessConsultant::isNeededSameOfferAgain() { return random().range(0, 10) == 6; }

// Sets the limit by how the estimate compares with cash, and gives 0 when there is no square on
// auction or the robot is bankrupt. For an estimate of 1000, cash of 1500 allows 1000 plus a
// random part of up to 100; cash of 1050 falls to a draw from 333 up to 500; cash of 450 to a draw
// from 346 up to 450, each draw being rounded.
int BusinessConsultant::getAuctionMaxBid() {
    const AbstractPlayer* me = playerModel();
    const LandScript* onAuction = LandsController::getCurrentLand();
    if (!me || me->getIsBankrupt() || !onAuction) return 0;
    const int a = behaviour().estimateOwnLand(onAuction->id);
    const int cash = me->getCash();
    const int t = engine::roundToInt(static_cast<float>(a) / 10.0f);
    if (a + t < cash) return a + NumberFormatter::roundMoney(random().range(0, t));
    const int h = engine::roundToInt(static_cast<float>(a) * 0.5f);
    if (h < cash) return NumberFormatter::roundMoney(random().range(engine::roundToInt(static_cast<float>(a) / 3.0f), h));
    if (cash > 40)
        return NumberFormatter::roundMoney(random().range(engine::roundToInt(static_cast<float>(cash) / 1.3f), cash));
    return NumberFormatter::roundMoney(random().range(10, 30));
}

}  // namespace tycoon
