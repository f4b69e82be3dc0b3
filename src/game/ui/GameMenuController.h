#pragma once
// The game scene's screen manager: the popups, the heads-up buttons, the board modes (main,
// build, mortgage) and the one-line message in the middle of the screen.
#include <vector>

#include "engine/core/Component.h"
#include "game/session/GameSession.h"

namespace engine {
class GameObject;
}

namespace tycoon {

class MiniInfoScript;
class UIDicesScript;

class GameMenuController : public engine::Component {
public:
    static GameMenuController*& instance() { return GameSession::current().instance<GameMenuController>(); }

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
    std::vector<engine::GameObject*> playerActionButtons;
    UIDicesScript* uiDices = nullptr;

    void awake() override;
    void onDestroy() override;

    /// The message in the middle of the screen (nothing without a controller or message).
    static void showMiniInfo(const std::string& text);
    void showPlayerActionButtons();
    void hidePlayerActionButtons();
    /// Shows the per-opponent buttons of seats still in the game, and the other action buttons.
    void showPlayerActionButtonsOnly();
    void hidePlayerActionButtonsOnly();
    void showPositionPanel(engine::GameObject* panel);
    void hidePositionPanels();
    /// A popup that blocks taps on the board is open.
    bool isPopupActive() const;
    /// A board square was tapped: opens the square's popup for the board mode the human is in.
    void clickOnLandEvent(int landId);
};

}  // namespace tycoon
