#pragma once
// Every seat of an online game that is not the local human. While its device is in the room
// (isConnected) the seat is played there: its actions arrive as remote calls, and this model
// only does the few consequences of a move that no call carries. Once its human has left and
// this device is the master, the seat is a robot played here, and every change it makes is sent
// by the model's operations like the local human's.
#include "game/players/RobotPlayer.h"

namespace tycoon {

class OnlinePlayer : public RobotPlayer {
public:
    /// Played elsewhere: the action buttons go and the roll arrives as "diceRolled".
    void doRoll() override;
    /// Played elsewhere: jail, tax and parking, which no call carries.
    void doLandAction(int landId) override;
    float doTurnFinishActions() override;
    /// Played here: "turnFinished" once the turn really ends, then as a robot. Played
    /// elsewhere: the same seat rolls again after a double or from jail, else the turn waits
    /// for "turnFinished".
    void finishTurn(int doublesCount) override;
    void doJailAction() override;
    /// WAITING while played elsewhere (the offer goes out as "tradeOffer").
    TradeOffer::Answer reviewOffer(TradeOffer offer) override;
    void doAuctionBid(int currentMaxBidValue) override;
    /// Out of the game; only the master tells the others.
    void declareBankrupt() override;

private:
    bool drivenHere() const { return !isConnected; }
};

}  // namespace tycoon
