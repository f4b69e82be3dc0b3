#pragma once
// The auction popup and the auction's rules. A square nobody bought goes round the table: each
// seat still in is asked in seat order, a pass or an offer no higher than the best bid puts the
// seat out for good, and the last bidder standing buys the square for its bid. Robots answer
// through their own bid operation after a short think, remote seats through "auctionNewBid",
// the local human on the keypad; a non-human seat that does not answer within 12 s is out.
//
// Every seat is asked through its own model (doAuctionBid): a robot answers after a short think,
// the local human's seat opens the keypad (askForBid), a remote seat answers by message. The
// first page asks the local human whether to take part only when that seat is in the auction;
// otherwise (a table of robots, a human already out) bidding starts as soon as the popup opens,
// exactly as after "AuctionMenu_SubmitButton". At a table without a local human's seat the
// outcome finishes by itself after autoFinishDelay, as if "AuctionMenu_FinishButton" had been
// pressed. The two countdowns (page 1 and the keypad) are TimerScripts of the popup that call
// page1TimerFinished and page2TimerFinished by name.
#include <array>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "game/session/GameSession.h"

namespace engine {
class GameObject;
class MeshRenderer;
class TextMesh;
}  // namespace engine

namespace tycoon {

class AbstractPlayer;
class MoneyInputScript;
class PriceDetailsScript;

class AuctionMenuScript : public engine::Component {
public:
    /// Seconds a non-human seat has to answer before it is put out.
    static constexpr float bidTimeout = 12.0f;
    /// Seconds from the finish button to the end of the turn after a sale / after no sale.
    static constexpr float saleDelay = 1.5f;
    static constexpr float noSaleDelay = 0.5f;
    /// Seconds from the close button (devices that are not the room's master) to the end of the turn.
    static constexpr float closeDelay = 0.5f;
    /// Seconds the outcome stays on screen at a table without a local human.
    static constexpr float autoFinishDelay = 1.0f;

    /// Whether this device is the room's master client, set by the online connection. Unset, the
    /// device counts as the master (solo games), so an auction can always be finished.
    static std::function<bool()>& isMasterClient() { return values().isMasterClient; }

    // Scene data: the objects and texts of the popup.
    engine::GameObject* page1 = nullptr;       ///< take part or pass
    engine::GameObject* page2 = nullptr;       ///< the bidding
    engine::GameObject* inputPanel = nullptr;  ///< the bid keypad area, shown while the human is asked
    MoneyInputScript* moneyInput = nullptr;
    std::vector<engine::TextMesh*> landNames;        ///< the square's title (colour squares only)
    std::vector<engine::MeshRenderer*> popupImages;  ///< take the square's picture
    engine::MeshRenderer* landIcon = nullptr;        ///< takes the look of the square's panel icon
    engine::TextMesh* priceText = nullptr;
    engine::TextMesh* page2LandTitle = nullptr;
    std::vector<engine::TextMesh*> currentBidColorTexts;  ///< coloured like the best bidder
    engine::TextMesh* currentBidPlayerName = nullptr;
    engine::TextMesh* currentBidPrice = nullptr;
    engine::TextMesh* winnerName = nullptr;
    engine::GameObject* finishButton = nullptr;  ///< master device or solo: ends the auction
    engine::GameObject* closeButton = nullptr;   ///< other devices: only closes the popup
    /// The square's price table: priceDetails for a colour square, the other two for a transport
    /// and a company; the one of the square's kind shows, filled from the square.
    PriceDetailsScript* priceDetails = nullptr;
    PriceDetailsScript* transportPriceDetails = nullptr;
    PriceDetailsScript* companyPriceDetails = nullptr;

    /// The square on auction; -1 means the current player's square. Set before the popup opens.
    int currentLandId = -1;
    /// The seat on whose turn the auction runs; -1 means the current player.
    int auctionStarterId = -1;

    AuctionMenuScript();

    /// The auction component of the game scene's auction popup, or null.
    static AuctionMenuScript* find();

    /// Popup shown: resets and draws the auction.
    void onEnable() override;
    /// Popup hidden: forgets the square and the starter and drops pending timeouts.
    void onDisable() override;
    /// Reacts to the auction's buttons.
    void update() override;

    /// The page-1 countdown ran out: the human passes (and the other devices are told, as on
    /// "AuctionMenu_DeclineButton").
    void page1TimerFinished();
    /// The keypad countdown ran out while the human was asked: the human passes.
    void page2TimerFinished();
    /// The human passes on the first page.
    void declinePage1();
    /// The human passes at the keypad.
    void declinePage2();
    /// Asks the next seat still in for a bid, starting at playerId, or ends the auction.
    void waitForBid(int playerId);
    /// Registers one bid (a value no higher than the best bid, such as -1, is a pass) after
    /// waitTime seconds, then asks the next seat.
    engine::Routine bidCallbackFromPlayer(int playerId, int bidValue, float waitTime);
    /// Starts bidCallbackFromPlayer: robots bid this way (wait 0.8 s), and a bid received from
    /// another device does too (wait 0).
    void startBid(int playerId, int bidValue, float waitTime);
    /// The non-human seat being asked did not answer in time: it is out.
    void cancelWaiting();
    /// Records and shows the new best bid.
    void setupMaxBidder(int bidderId, int bidValue);
    /// The seat that ends the auction, or -1 while it goes on.
    int getWinnerId() const;
    /// The next seat after currentBidderId that is not bankrupt, wrapping round the table.
    int getNextBidderId(int currentBidderId) const;
    /// The local human's seat is asked to bid above currentMaxBid (its doAuctionBid): the keypad,
    /// preset to currentMaxBid + 100, with its own countdown in place of the 12-s timeout. False
    /// when that seat is not the one being asked.
    bool askForBid(int seat, int currentMaxBid);
    /// Shows the outcome and the button that closes it.
    void applyWinner();
    /// "AuctionMenu_FinishButton": tells the other devices, sells the square to the best bidder,
    /// closes the popup and ends the turn.
    void finishAuction();
    /// "AuctionMenu_CloseButton": closes the popup and ends the turn (the sale comes from the master).
    void closeAuction();
    /// The "auctionStarted" of another device: opens the popup for that square and starter,
    /// straight on the bidding page.
    void startedOnAnotherDevice(int starterId, int landId);

    int getCurrentMaxBidderId() const { return currentMaxBidderId; }
    int getCurrentMaxBidValue() const { return currentMaxBidValue; }
    /// Per seat: 0 in without a bid yet, above 0 its last accepted bid, -1 out.
    const std::array<int, 4>& getMaxBids() const { return maxBids; }
    int getActivePlayerId() const { return activePlayerId; }

private:
    static int seatsInPlay();
    static bool isSeat(int id);
    static AbstractPlayer* playerAt(int id);
    void sendAuctionStarted() const;
    void leavePage1();
    void closePopup(float turnDelay);
    void onBidButton();

    int currentMaxBidderId = -1;
    int currentMaxBidValue = 0;
    std::array<int, 4> maxBids{};
    int activePlayerId = 0;

    // Which question is open, so a late countdown or a stray press cannot answer twice.
    bool page1Waiting = false;
    bool humanAsked = false;
    bool outcomeShown = false;
    // Opened by another device's call: that device has told the room already.
    bool openedElsewhere = false;
    // This class's values in the game session.
    struct Values {
        std::function<bool()> isMasterClient{};
    };
    static Values& values() { return GameSession::current().part<Values>(); }
};

}  // namespace tycoon
