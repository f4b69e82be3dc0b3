#pragma once
// The game scene's screen manager: the popups, the heads-up buttons, the board modes (main,
// build, mortgage) and the one-line message in the middle of the screen. It is the game
// session's screens (what the rules ask to show) and follows the game path for the player
// panels (money, cards, whose turn it is).
#include <vector>

#include "game/frontend/MenuController.h"
#include "game/session/GamePath.h"
#include "game/session/GameScreens.h"
#include "game/session/GameSession.h"

namespace engine {
class GameObject;
}

namespace tycoon {

class MiniInfoScript;
class UIDicesScript;

class InfoPanelScript;

class GameMenuController : public MenuController<GameMenuController>, public GameScreens, public GameListener {
public:

    struct Popups {
        engine::GameObject* gameUI = nullptr;
        engine::GameObject* startMenu = nullptr;
        engine::GameObject* queueMenu = nullptr;
        engine::GameObject* pauseMenu = nullptr;
        engine::GameObject* loadSavedGameMenu = nullptr;
        engine::GameObject* lobbyMenu = nullptr;
        engine::GameObject* buyMenu = nullptr;
        engine::GameObject* auctionMenu = nullptr;
        engine::GameObject* tradeMenu = nullptr;
        engine::GameObject* tradeInfoMenu = nullptr;
        engine::GameObject* landInfoMenu = nullptr;
        engine::GameObject* mortgageMenu = nullptr;
        engine::GameObject* buildMenu = nullptr;
        engine::GameObject* infoMenu = nullptr;
        engine::GameObject* jailMenu = nullptr;
        engine::GameObject* bankruptMenu = nullptr;
        engine::GameObject* winLooseMenu = nullptr;
        engine::GameObject* playerBankruptPromtMenu = nullptr;
        engine::GameObject* rulesMenu = nullptr;
        engine::GameObject* loadingPage = nullptr;
        engine::GameObject* messagesPage = nullptr;
    };
    struct Panels {
        engine::GameObject* mainButtonsPanel = nullptr;
        engine::GameObject* mortgagePanel = nullptr;
        engine::GameObject* buildPanel = nullptr;
    };

    Popups popups;
    Panels positionPanels;
    MiniInfoScript* miniInfo = nullptr;
    engine::GameObject* rollButton = nullptr;
    engine::GameObject* endTurnButton = nullptr;
    engine::GameObject* bankruptButton = nullptr;
    /// The heads-up "PauseButton": shown at a table with a local human (nobody pauses a robot
    /// game, and its touch box would join the physics of the robots' dice).
    engine::GameObject* pauseButton = nullptr;
    /// The heads-up "ShareButton", shown with the pause button.
    engine::GameObject* shareButton = nullptr;
    std::vector<engine::GameObject*> playerActionButtons;

    void awake() override;
    /// A scene opened by a player's way into a solo game shows its first popup: the continue
    /// popup when a game is saved, else the new-game popup.
    void start() override;
    void onDestroy() override;
    /// The continue popup when a solo game is saved, else the new-game popup; false when the
    /// scene has neither.
    bool openSoloSetup();
    /// The heads-up "RollButton", "EndTurnButton", "BankruptButton", "NewGameButton", the pause
    /// page's ("PauseButton", "RulesButton", "RulesMenuBackButton", "MenuButton", "QuitButton"),
    /// the board modes' buttons ("BuildButton", "MortgageButton" and their finish buttons) and
    /// the panels' trade and quick-message buttons. The game scene's own scene changes load at once.
    void update() override;
    /// The back key on the way into a solo game (the new-game or continue popup, before a game
    /// runs) goes back to the menu; elsewhere the pause page's key answers it.
    void backButtonPressed() override;

    /// A panel's trade button ("TradeButton" and the seat): the composer with an empty offer
    /// from the human to that seat; refused with the fail sound while another popup is open or
    /// for a seat that is not an opponent still in the game.
    void openTradeWith(const std::string& seatText);
    /// A panel's quick-message button ("MessageButton" and the seat): the messages popup for
    /// that seat, again for another seat when it shows already; refused with the fail sound while
    /// another popup is open or for a seat that is not another player's.
    void openMessagesTo(const std::string& seatText);
    /// The message in the middle of the screen (nothing without a controller or message).
    static void showMiniInfo(const std::string& text);
    void showPlayerActionButtons();
    void hidePlayerActionButtons() override;
    /// Shows the per-opponent buttons of seats still in the game, and the other action buttons.
    void showPlayerActionButtonsOnly();
    void hidePlayerActionButtonsOnly();
    void showPositionPanel(engine::GameObject* panel);
    void hidePositionPanels();
    /// A popup that blocks taps on the board is open (besides: one that does not count).
    bool isPopupActive(const engine::GameObject* besides = nullptr) const;
    /// The popup o lies on (o itself or one of its ancestors), or null.
    const engine::GameObject* popupOf(const engine::GameObject& o) const;
    /// A board square was tapped: opens the square's popup for the board mode the human is in.
    void clickOnLandEvent(int landId);

    // What the rules ask to show.
    void showInfo(const std::string& text) override;
    void showMessage(const std::string& text, float seconds) override;
    void showHumanTurnStart(bool onlyEndTurn) override;
    void showHumanTurnEnd(bool inDebt) override;
    void showDebt(bool inDebt, bool done) override;
    void pressRollButtonIfShown() override;
    bool openBuyOffer() override;
    bool openSquareNotice() override;
    bool openJailChoice() override;
    bool openAuction(int landId) override;
    void auctionBid(int seat, int bid, float thinkSeconds) override;
    bool askAuctionBid(int seat, int currentMaxBid) override;
    void openTradeComposer(const TradeOffer& offer, int initiator) override;
    bool announceTrade(const TradeOffer& offer) override;
    void openEndScreen(bool win) override;
    void openBankruptNotice(int seat) override;
    void showGameUI() override;
    void playSound(engine::AudioClip* clip, float volume) override;
    void playSound(GameSound sound) override;
    void playLoop(GameSound sound, float volume) override;
    void stopLoop() override;
    void showMiniInfo(const std::string& text, glm::vec4 color, float seconds) override;
    bool isLobbyShown() const override;
    void showLobbyInfo(const std::string& text) override;
    void lobbyJoinedRoom() override;
    void closeLobby() override;
    void closeTurnScreens() override;
    void auctionStartedElsewhere(int starter, int landId) override;
    void auctionBidElsewhere(int seat, int bid) override;
    void closeTradeComposer() override;
    void showQuickMessage(int senderSeat, const std::string& text, glm::vec4 color, bool bell, float volume) override;

    // The player panels follow the game.
    void onSeatChanged(int seat, int cashDelta) override;
    void onSquareChanged(LandScript& land, SquareChange what, int previousOwner, int houseChange) override;
    void onSeatLeft(int seat) override;
    void onTurnPassed(int previousSeat, int seat) override;
    void onTableSet() override;

private:
    static InfoPanelScript* panelOf(int seat);
    /// The pause page's buttons and the rules page's; false for any other button.
    bool pausePageButton(const std::string& clicked);
    bool registered = false;
    bool rulesFromPause = false;  ///< the rules page was opened from the pause page
};

}  // namespace tycoon
