#pragma once
// What the rules ask of whoever shows the game to the person at this device: messages, the
// human's turn buttons, and the popups that a rule opens (the auction, the end screen, the
// bankruptcy notice, a trade to answer or to announce). The game scene's screens register one
// (GameMenuController does); without one, as on a bare test board, nothing is shown and every
// question is answered "not shown".
//
// The rules never include a screen: they call these, or they change the game through the game
// path and the screens follow as listeners (GamePath.h).
#include <glm/glm.hpp>
#include <string>

namespace engine {
class AudioClip;
}

namespace tycoon {

class TradeOffer;

/// The named sounds the rules start (the game's sound set has them).
enum class GameSound { fly, police, chance };

class GameScreens {
public:
    virtual ~GameScreens() = default;

    /// The screens registered in the calling thread's game session, or a silent stand-in.
    static GameScreens& current();
    /// Registers the screens of the game session (null: none).
    static void install(GameScreens* screens);

    /// The one-line message in the middle of the screen.
    virtual void showInfo(const std::string& /*text*/) {}
    /// The message panel with a card's or an event's text, for a given time.
    virtual void showMessage(const std::string& /*text*/, float /*seconds*/) {}

    /// The local human's turn begins: the roll button (or only the end-turn button, when a
    /// continued game stopped there) with the action buttons.
    virtual void showHumanTurnStart(bool /*onlyEndTurn*/) {}
    /// The local human's roll and moves are done: the end-turn button, or the bankrupt button
    /// while cash is below zero.
    virtual void showHumanTurnEnd(bool /*inDebt*/) {}
    /// The local human's debt check: the bankrupt button while in debt, else the end-turn
    /// button; done: neither (the turn passed or the human is out).
    virtual void showDebt(bool /*inDebt*/, bool /*done*/) {}
    /// A robot plays: the human's action buttons go.
    virtual void hidePlayerActionButtons() {}
    /// The turn's time is nearly out: the roll button, if it is showing, presses itself.
    virtual void pressRollButtonIfShown() {}

    /// The local human's questions of a turn, each answered on its screen, which completes the
    /// turn (or rolls); false when there is no such screen. The offer to buy the square under
    /// the current pawn:
    virtual bool openBuyOffer() { return false; }
    /// the card or square notice of the square under the current pawn (a card is drawn when it
    /// opens and applied when the human confirms it):
    virtual bool openSquareNotice() { return false; }
    /// the jail choice: pay, use a card, or roll for a double.
    virtual bool openJailChoice() { return false; }

    /// Opens the auction of a square nobody bought; false when there is no auction to open.
    virtual bool openAuction(int /*landId*/) { return false; }
    /// A robot's bid in the auction now running, after it thought for thinkSeconds.
    virtual void auctionBid(int /*seat*/, int /*bid*/, float /*thinkSeconds*/) {}
    /// The local human's seat is asked to bid above currentMaxBid: the keypad, whose bid or pass
    /// comes back to the auction; false when it cannot be shown.
    virtual bool askAuctionBid(int /*seat*/, int /*currentMaxBid*/) { return false; }

    /// A trade for the local human to answer (the composer), made by initiator.
    virtual void openTradeComposer(const TradeOffer& /*offer*/, int /*initiator*/) {}
    /// The announcement of a trade agreed between two other seats; false when none is shown
    /// (a solo trade is then applied at once).
    virtual bool announceTrade(const TradeOffer& /*offer*/) { return false; }

    /// The game is over for this device: the end screen, won or lost.
    virtual void openEndScreen(bool /*win*/) {}
    /// Another seat went bankrupt and the game goes on.
    virtual void openBankruptNotice(int /*seat*/) {}
    /// A continued game: the heads-up interface at once.
    virtual void showGameUI() {}

    /// A clip of a piece of the game (a die's knock, a pawn's step) over whatever plays.
    virtual void playSound(engine::AudioClip* /*clip*/, float /*volume*/) {}
    virtual void playSound(GameSound /*sound*/) {}
    /// A sound in a loop (a pawn's flight) until stopLoop.
    virtual void playLoop(GameSound /*sound*/, float /*volume*/) {}
    virtual void stopLoop() {}

    // ---- Online ----
    /// A short coloured line over the board for a given time (a departure, a timeout, a card
    /// drawn on another device).
    virtual void showMiniInfo(const std::string& /*text*/, glm::vec4 /*color*/, float /*seconds*/) {}
    /// The lobby is up (the room is being joined and its players shown).
    virtual bool isLobbyShown() const { return false; }
    /// The lobby's status line (translated there).
    virtual void showLobbyInfo(const std::string& /*text*/) {}
    /// The lobby's room was joined: it starts showing the room's players.
    virtual void lobbyJoinedRoom() {}
    /// The game starts: the lobby goes and the heads-up interface comes.
    virtual void closeLobby() {}
    /// The turn ran out of time: the end-turn and action buttons go and every popup closes.
    virtual void closeTurnScreens() {}
    /// An auction another device opened, straight on its bidding page.
    virtual void auctionStartedElsewhere(int /*starter*/, int /*landId*/) {}
    /// A bid (or -1, a pass) another device made in the auction now running.
    virtual void auctionBidElsewhere(int /*seat*/, int /*bid*/) {}
    /// The trade composer closes (the trade it showed was settled elsewhere).
    virtual void closeTradeComposer() {}
    /// A quick message shown on the sender's panel in the given colour, with its sound.
    virtual void showQuickMessage(int /*senderSeat*/, const std::string& /*text*/, glm::vec4 /*color*/, bool /*bell*/,
                                  float /*volume*/) {}
};

}  // namespace tycoon
