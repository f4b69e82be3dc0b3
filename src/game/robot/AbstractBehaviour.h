#pragma once
// A robot's character: what a square is worth to it (to give away, to take, to bid on) and
// which of its consultant's operations run at the end of its turn, with which cash thresholds.
// The characters share the estimates below and differ in one multiplier and their plan.
namespace tycoon {

class BusinessConsultant;

class AbstractBehaviour {
public:
    virtual ~AbstractBehaviour() = default;

    /// The thresholds of one character's turn-end plan.
    struct Plan {
        int mortgageBelowCash;       ///< raise cash when below this
        bool buysCompanies;          ///< tries to buy a company once it has one
        int transportsNeeded;        ///< tries to buy transports once it has this many
        int ownedSquaresHard;        ///< squares owned on the board above which a hard robot completes groups
        int ownedSquaresOther;       ///< the same for the other hardness levels
        int unmortgageCash;          ///< cash wanted left after unmortgaging
    };
    /// The character's thresholds.
    virtual Plan plan() const = 0;
    /// The character's turn-end plan: its consultant's steps with its thresholds.
    void doTurnFinishActions() { runPlan(plan()); }
    /// How dearly the character holds on to its own squares.
    virtual float getOwnBehaviourEstimationParamMultipier() const = 0;
    /// What a square is worth to the robot as its own (also its base for auction bids).
    virtual int estimateOwnLand(int landId);
    /// What an opponent's square is worth to the robot: the price it offers for it.
    virtual int estimateOpponentsLand(int landId, int opponentId);

    /// The character's class name ("BuyerBehaviour", ...), as logged when it is drawn.
    virtual const char* getName() const = 0;

    /// Binds the behaviour to its owner.
    void setup(BusinessConsultant& owner);
    /// The factor applied to estimateOwnLand when the robot gives a square to opponentId.
    float getOwnEstimationParam(int opponentId) const;

protected:
    /// Runs the turn-end steps in their fixed order with the character's thresholds.
    void runPlan(const Plan& plan);

    BusinessConsultant* consultant = nullptr;
};

}  // namespace tycoon
