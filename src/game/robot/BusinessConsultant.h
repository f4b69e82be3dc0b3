#pragma once
// A robot's business mind, bound to its seat. At the end of each robot turn it refreshes the
// tally of the robot's groups and lets the robot's character run a plan of the operations
// below: raise cash (or go bankrupt), build, propose to buy a company, a transport or the
// squares that complete a group, unmortgage. It also answers trade offers made to the robot
// and sets the robot's limit in auctions. Every draw goes through the engine's seeded source.
#include <memory>
#include <vector>

#include "game/trade/TradeOffer.h"

namespace tycoon {

class AbstractBehaviour;
class AbstractPlayer;
class PropertyCounter;

class BusinessConsultant {
public:
    /// One change a plan makes to the seat's squares, in the order the plan makes them.
    struct Step {
        enum class Kind { Mortgage, Unmortgage, Houses };
        Kind kind;
        int landId;
        int houses = 0;  ///< Houses: the change, + built, - sold
    };
    /// What raising cash would do: the steps, and whether the debt stays and ends in bankruptcy.
    struct MortgagePlan {
        std::vector<Step> steps;
        bool bankrupt = false;
    };

    explicit BusinessConsultant(int playerId);
    ~BusinessConsultant();
    BusinessConsultant(const BusinessConsultant&) = delete;
    BusinessConsultant& operator=(const BusinessConsultant&) = delete;

    int getPlayerId() const { return playerId; }
    /// The model of the robot's seat, looked up each time; null when the seat has none.
    AbstractPlayer* playerModel() const;
    /// The robot's character, drawn at random on first use.
    AbstractBehaviour& behaviour();
    /// Puts a chosen character in place of the drawn one (tests, simulations).
    void setBehaviour(std::unique_ptr<AbstractBehaviour> chosen);
    /// The tally of the robot's groups, created on first use.
    PropertyCounter& propertyCounter();
    /// Trade proposals made in the current turn-end plan.
    int getTradeAgreementsCount() const { return tradeAgreementsCount; }

    /// The turn-end plan.
    void doTurnFinishActions();
    /// YES when what the robot gets is worth at least what it gives and it keeps some cash.
    TradeOffer::Answer reviewOffer(const TradeOffer& offer);
    /// Proposes to buy a square that would complete (or nearly complete) a group.
    void tryBuyKarvonies();
    /// Proposes to buy a company.
    void tryBuyCompany();
    /// Proposes to buy a transport from an owner with no more transports than the robot.
    void tryBuyTransport();
    /// Raises cash by mortgaging and selling houses; bankrupt when even that leaves a debt.
    void tryToMortgage();
    /// Buys back mortgaged squares while the cash stays above desiredCashAfterAction.
    void tryToUnmortgage(int desiredCashAfterAction);
    /// Builds on the groups owned entirely.
    void buyMoreHouses();

    // The same three decisions as plans, made from the board as it stands without changing it,
    // so a seat that acts through its screens can carry out what its consultant chose. The
    // house plan makes the plan's draws.
    MortgagePlan planMortgages() const;
    std::vector<Step> planUnmortgages(int desiredCashAfterAction);
    std::vector<Step> planHouses();
    /// Carries a plan out on the seat's model.
    void apply(const std::vector<Step>& steps);
    /// True once in ten draws: a declined offer is tried again.
    bool isNeededSameOfferAgain();
    /// The robot's limit for the square now on auction.
    int getAuctionMaxBid();

private:
    // The proposal procedure the three tryBuy operations share: the first candidate that is
    // agreed (another robot) or put to the human ends it.
    void proposeForFirst(const std::vector<int>& candidates);
    // False to move on to the next candidate.
    bool proposeFor(int landId);

    int playerId;
    std::unique_ptr<AbstractBehaviour> _behaviour;
    std::unique_ptr<PropertyCounter> _propertyCounter;
    int tradeAgreementsCount = 0;
};

}  // namespace tycoon
