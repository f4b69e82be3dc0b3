#pragma once
// A seat played by the computer. It plays its turn without any screen: it rolls, buys what it
// can afford or sends the square to auction, draws and applies cards itself, leaves jail by
// card, fee or roll, and bids in auctions. Building, mortgaging, trading and what a square is
// worth are its business consultant's. Each action ends by asking the turn controller to
// complete the turn after a short delay, so that a watching human can follow it.
#include <memory>

#include "game/players/AbstractPlayer.h"
#include "game/robot/BusinessConsultant.h"

namespace tycoon {

class RobotPlayer : public AbstractPlayer {
public:
    /// Seconds from an action to the end of its turn.
    static constexpr float buyDelay = 2.0f;
    static constexpr float shortDelay = 0.7f;
    static constexpr float cardDelay = 1.8f;
    /// Seconds a card stays in the message panel: a card that moves the pawn, any other card.
    static constexpr float moveCardShowTime = 4.0f;
    static constexpr float cardShowTime = 2.8f;
    /// Seconds a robot thinks before its auction bid is registered.
    static constexpr float bidThinkTime = 0.8f;

    /// The robot's business mind, bound to the seat id the robot has when first asked for it.
    BusinessConsultant& businessConsultant() {
        if (!_businessConsultant) _businessConsultant = std::make_unique<BusinessConsultant>(id);
        return *_businessConsultant;
    }

    /// Hides the human's action buttons and throws the dice.
    void doRoll() override;
    /// Buys, auctions, pays, draws a card, goes to jail or collects, by the square's kind.
    void doLandAction(int landId) override;
    /// The consultant's turn-end plan; no wait.
    float doTurnFinishActions() override;
    /// Rolls again after a double, else passes the turn on.
    void finishTurn(int doublesCount) override;
    /// Uses a card, else rolls with 1000 or less in cash, else pays the fee.
    void doJailAction() override;
    TradeOffer::Answer reviewOffer(TradeOffer offer) override;
    /// One bid between 100 and 1000 above the best bid, held at the consultant's limit.
    void doAuctionBid(int currentMaxBidValue) override;
    /// Out of the game; then the end screen when only one other seat is left, else the notice.
    void declareBankrupt() override;
    /// A robot keeps its jail cards for the jail.
    void doCardUsing() {}

private:
    void completeTurnAfter(float seconds);
    void takeCard(bool chest);

    std::unique_ptr<BusinessConsultant> _businessConsultant;
};

}  // namespace tycoon
