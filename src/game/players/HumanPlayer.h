#pragma once
// The seat of the local human: its choices come from the screens.
#include "game/players/AbstractPlayer.h"

namespace tycoon {

class HumanPlayer : public AbstractPlayer {
public:
    /// The roll button, or the end-turn button when a continued solo game was left with only the
    /// turn to end; then the action buttons.
    void doRoll() override;
    /// The buy offer of a free square, the notice of a card or a square, rent, or the flight to
    /// jail; the screen that opens completes the turn.
    void doLandAction(int landId) override;
    /// The turn's records join the lifetime statistics (cash, net worth, squares held of each
    /// kind, houses, hotels, complete groups); no wait.
    float doTurnFinishActions() override;
    /// Another roll after a double; else the end-turn button, or the bankrupt button while cash
    /// is below 0.
    void finishTurn(int doublesCount) override;
    /// The jail choice.
    void doJailAction() override;
    /// The trade screen opens with the offer; the human's answer comes from there, so for now
    /// the answer is WAITING.
    TradeOffer::Answer reviewOffer(TradeOffer offer) override;
    /// The auction's keypad; without it the human passes.
    void doAuctionBid(int currentMaxBid) override;
    /// Out of the game: the buttons go, play passes on elsewhere, and the losing end screen.
    void declareBankrupt() override;
};

}  // namespace tycoon
