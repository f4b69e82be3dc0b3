/*
 * Turns button clicks, taps on squares and calls from the game logic into screens being shown or
 * hidden. awake() installs the object as GameScreens and as a GamePath listener, so it can be
 * asked for popups and told of changes, and onDestroy() undoes both. update() reads the click held
 * by InputManager and acts on its name. The mode of the board is not stored: the position panel
 * that is shown decides what a tap on a square does, and the list of blocking popups decides
 * whether taps and turn buttons count. Where a popup takes data, it is handed over before the
 * popup is activated.
 */
#include "game/ui/GameMenuController.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/online/OnlineController.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/progress/GameStateSaver.h"
#include "game/setup/GameManager.h"
#include "game/setup/StringFormatter.h"
#include "game/setup/TimerUtil.h"
#include "game/trade/TradeOffer.h"
#include "game/turn/PawnController.h"
#include "game/ui/AuctionMenuScript.h"
#include "game/ui/BankruptMenuScript.h"
#include "game/ui/BuildMenuScript.h"
#include "game/ui/InfoPanelScript.h"
#include "game/ui/InputManager.h"
#include "game/ui/LandInfoMenu.h"
#include "game/ui/LobbyMenuScript.h"
#include "game/ui/MessagesMenuScript.h"
#include "game/ui/MiniInfoScript.h"
#include "game/ui/MortgageMenuScript.h"
#include "game/ui/PlayerUIMessageScript.h"
#include "game/ui/TradeInfoMenu.h"
#include "game/ui/TradeMenuScript.h"
#include "game/ui/WinLooseMenuScript.h"

namespace tycoon {
namespace {
void setShown(engine::GameObject* o, bool on) {
    if (o) o->setActive(on);
}
bool shown(const engine::GameObject* o) { return o && o->activeSelf(); }
// The heads-up buttons that act on the human's turn or board mode.
bool isTurnButton(const std::string& name) {
    // Trade and message buttons are left out because openTradeWith and openMessagesTo make their
    // own popup test. The pause button is left out too, since its press has to be able to close
    // the page it opened.
    return name == "RollButton" || name == "EndTurnButton" || name == "BankruptButton" || name == "MortgageButton" ||
           name == "BuildButton" || name == "MortgageFinishButton" || name == "BuildFinishButton";
}
}  // namespace

void GameMenuController::awake() {
    becomeInstance();
    // The auction's finish button is the master's.
    AuctionMenuScript::isMasterClient() = [] { return OnlineController::instance() && OnlineController::instance()->isMasterClient(); };
    GameScreens::install(this);
    GamePath::current().addListener(*this);
    registered = true;
}

void GameMenuController::start() {
    GameManager& gm = GameManager::instance();
    if (!gm.setupOnOpen) return;
    gm.setupOnOpen = false;
    if (!gm.isOnline) {
        openSoloSetup();
        return;
    }
    // An online game: the lobby, which connects a second later.
    if (popups.lobbyMenu) setShown(popups.lobbyMenu, true);
    else if (OnlineController* online = OnlineController::instance()) online->invoke("connect", 1.0f);
}

bool GameMenuController::openSoloSetup() {
    // A saved game puts the load popup first, otherwise the start popup comes. If the scene lacks
    // the chosen one the result is false and nothing is shown; the other is not tried.
    engine::GameObject* first = GameStateSaver::instance().isGameSaved() ? popups.loadSavedGameMenu : popups.startMenu;
    if (!first) return false;
    first->setActive(true);
    return true;
}

void GameMenuController::onDestroy() {
    leaveInstance();
    if (!registered) return;
    // Uninstalled only while it is still the current one: if another controller has been installed
    // meanwhile, clearing the slot would cut the game off from that one's screens.
    if (&GameScreens::current() == this) GameScreens::install(nullptr);
    GamePath::current().removeListener(*this);
    registered = false;
}

void GameMenuController::update() {
    // Comes before the test for an empty click, because the back key has to work in frames where
    // no button was clicked.
    backButtonHandler();
    // A reference to InputManager's own string, not a copy: after a clear() it reads as empty, so
    // a branch that clears it must not compare it again.
    const std::string& clicked = InputManager::clickedButton();
    if (clicked.empty()) return;
    if (clicked == "NewGameButton") {
        SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2));
        InputManager::clickedButton().clear();
        GameManager::instance().isOnline ? GameManager::instance().newOnlineGame() : GameManager::instance().newSoloGame();
        return;
    }
    if (pausePageButton(clicked)) return;
    // The heads-up buttons of the human's turn stay on screen beside a popup that blocks the
    // board (a square's card, the builder, the pause page), and a press would act behind it: a
    // roll would open the next square's offer under the card. Refused until the popup closes.
    if (isTurnButton(clicked) && isPopupActive()) {
        SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClickFail));
        // Cleared so that components which read the click later in this frame do not act on the
        // refused press.
        InputManager::clickedButton().clear();
        return;
    }
    // The board modes: build and mortgage put the other actions away until their finish button.
    if (clicked == "MortgageButton" || clicked == "BuildButton" || clicked == "MortgageFinishButton" ||
        clicked == "BuildFinishButton") {
        SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2));
        if (clicked == "MortgageButton" || clicked == "BuildButton") {
            // The shown panel is the mode itself: clickOnLandEvent looks at it to choose the
            // popup. The buttons are then put away with the "Only" version, as the full
            // hidePlayerActionButtons would hide this panel too.
            showPositionPanel(clicked == "BuildButton" ? positionPanels.buildPanel : positionPanels.mortgagePanel);
            hidePlayerActionButtonsOnly();
        } else {
            showPositionPanel(positionPanels.mainButtonsPanel);
            showPlayerActionButtonsOnly();
        }
        return;
    }
    if (clicked == "BankruptButton") {
        SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2));
        setShown(popups.playerBankruptPromtMenu, true);
        return;
    }
    if (clicked.starts_with("TradeButton")) return openTradeWith(clicked.substr(std::string_view("TradeButton").size()));
    if (clicked.starts_with("MessageButton")) return openMessagesTo(clicked.substr(std::string_view("MessageButton").size()));
    PawnController* pc = PawnController::instance();
    if (!pc) return;
    if (clicked == "RollButton") {
        SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2));
        pc->rollPressed();
        setShown(rollButton, false);
        hidePlayerActionButtons();
    } else if (clicked == "EndTurnButton") {
        // A press that arrives when the turn is no longer the human's is dropped without a sound;
        // otherwise it would end another seat's turn.
        if (PawnController::getCurrentPlayerIndex() != PawnController::humanId()) return;
        SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2));
        // The buttons go before endTurnPressed(), so whatever that call shows for the next turn is
        // not hidden again afterwards.
        setShown(endTurnButton, false);
        hidePlayerActionButtons();
        pc->endTurnPressed();
    }
}

void GameMenuController::backButtonPressed() {
    MenuController::backButtonPressed();
    if (shown(popups.startMenu) || shown(popups.loadSavedGameMenu)) GameManager::instance().backToMainMenu();
}

namespace {
// The seat a per-opponent button's name ends in, with its model; null for anything else.
const AbstractPlayer* seatNamed(const std::string& seatText, int& seat) {
    seat = -1;
    // The whole text has to be a number: "2" gives seat 2, while "2x" and an empty text give null.
    // Since "2x" still leaves 2 in seat, callers must judge by the returned model and not by seat.
    const auto [end, error] = std::from_chars(seatText.data(), seatText.data() + seatText.size(), seat);
    const PawnScript* pawn = error == std::errc() && end == seatText.data() + seatText.size() ? PawnController::getPlayer(seat) : nullptr;
    return pawn ? pawn->getModel() : nullptr;
}
}  // namespace

void GameMenuController::openTradeWith(const std::string& seatText) {
    int seat = -1;
    const AbstractPlayer* opponent = seatNamed(seatText, seat);
    // A panel's button shows beside other popups (a square's card, a notice), and a trade
    // opened over them would leave them waiting behind it; nor is there a trade with oneself or
    // with a seat that is out.
    if (!opponent || seat == PawnController::humanId() || opponent->getIsBankrupt() || isPopupActive() || !popups.tradeMenu) {
        SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClickFail));
        return;
    }
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2));
    TradeMenuScript::setupClean(seat);
    popups.tradeMenu->setActive(true);
}

// The messages page itself is left out of the popup test, so with it open for one seat a press for
// another seat switches it over instead of being refused.
void GameMenuController::openMessagesTo(const std::string& seatText) {
    int seat = -1;
    // Over another popup the messages would cover what it asks; a message goes to another seat.
    if (!seatNamed(seatText, seat) || seat == PawnController::humanId() || !popups.messagesPage ||
        isPopupActive(popups.messagesPage)) {
        SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClickFail));
        return;
    }
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2));
    MessagesMenuScript::setup(seat);
    // Shown again, so it starts afresh for the seat.
    popups.messagesPage->setActive(false);
    popups.messagesPage->setActive(true);
}

// The pause page (the heads-up "PauseButton", P and the back key toggle it) and what it offers:
// the rules, the menu and leaving the game.
bool GameMenuController::pausePageButton(const std::string& clicked) {
    const bool consumes = clicked == "MenuButton" || clicked == "QuitButton" || clicked == "RulesButton" ||
                          clicked == "RulesMenuBackButton";
    // The pause click is not consumed and stays readable by others; the other four are cleared.
    // Either way the true result makes update() stop.
    if (!consumes && clicked != "PauseButton") return false;
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2));
    // Copied before the clear: clicked refers to the string being emptied, so the tests below
    // would all fail and fall into the last branch, closing the rules.
    const std::string button = clicked;
    if (consumes) InputManager::clickedButton().clear();
    if (button == "PauseButton") {
        setShown(popups.pauseMenu, !shown(popups.pauseMenu));
    } else if (button == "MenuButton") {
        GameManager::instance().backToMainMenu();
    } else if (button == "QuitButton") {
        GameManager::instance().quit();
    } else if (button == "RulesButton") {
        // The rules take the pause page's place; the game stays paused behind them.
        rulesFromPause = shown(popups.pauseMenu);
        setShown(popups.pauseMenu, false);
        if (!GameManager::instance().isOnline) TimerUtil::pause();
        setShown(popups.rulesMenu, true);
    } else {
        setShown(popups.rulesMenu, false);
        // The rules go back to where they came from: a pause page is shown again and the clock is
        // not released, while without one the game resumes here.
        if (rulesFromPause) setShown(popups.pauseMenu, true);
        else TimerUtil::release();
        rulesFromPause = false;
    }
    return true;
}

void GameMenuController::showMiniInfo(const std::string& text) {
    if (instance() && instance()->miniInfo) instance()->miniInfo->showInfo(text);
}

void GameMenuController::showPlayerActionButtons() {
    showPlayerActionButtonsOnly();
    showPositionPanel(positionPanels.mainButtonsPanel);
}

// With no mode panel left shown, clickOnLandEvent finds no mode, and a tap on a square does
// nothing until a panel is shown again.
void GameMenuController::hidePlayerActionButtons() {
    hidePlayerActionButtonsOnly();
    hidePositionPanels();
}

void GameMenuController::showPlayerActionButtonsOnly() {
    const int players = GameManager::instance().numberOfPlayers;
    for (engine::GameObject* button : playerActionButtons) {
        if (!button) continue;
        int seat = -1;
        if (button->name == "TradeButton0") seat = 0;
        else if (button->name == "TradeButton1") seat = 1;
        else if (button->name == "TradeButton2" && players > 2) seat = 2;
        else if (button->name == "TradeButton3" && players >= 4) seat = 3;
        // A button tied to no seat keeps -1 and is shown. For a trade button the seat's model
        // decides: a bankrupt player is no partner, so that button stays hidden when the others
        // return.
        bool show = true;
        if (seat >= 0) {
            PawnScript* p = PawnController::getPlayer(seat);
            show = !(p && p->getModel() && p->getModel()->getIsBankrupt());
        }
        button->setActive(show);
    }
}

void GameMenuController::hidePlayerActionButtonsOnly() {
    for (engine::GameObject* button : playerActionButtons) setShown(button, false);
}

void GameMenuController::showPositionPanel(engine::GameObject* panel) {
    // Hiding all three first keeps at most one mode panel shown. clickOnLandEvent depends on it:
    // it takes the first one it finds shown and looks no further.
    hidePositionPanels();
    setShown(panel, true);
}

void GameMenuController::hidePositionPanels() {
    setShown(positionPanels.mainButtonsPanel, false);
    setShown(positionPanels.buildPanel, false);
    setShown(positionPanels.mortgagePanel, false);
}

namespace {
// The popups that block taps on the board.
std::array<const engine::GameObject*, 16> blockingPopups(const GameMenuController::Popups& p) {
    // isPopupActive and popupOf both read this list, so a popup that must stop taps and turn
    // buttons belongs here, with the array's size raised to match. Unset popups stay in it as
    // null, and both readers cope with that.
    return {p.startMenu, p.queueMenu,    p.pauseMenu,  p.loadSavedGameMenu, p.buyMenu,      p.auctionMenu,
            p.tradeMenu, p.tradeInfoMenu, p.landInfoMenu, p.buildMenu,       p.mortgageMenu, p.jailMenu,
            p.bankruptMenu, p.winLooseMenu, p.rulesMenu, p.messagesPage};
}
}  // namespace

bool GameMenuController::isPopupActive(const engine::GameObject* besides) const {
    for (const engine::GameObject* o : blockingPopups(popups))
        if (o != besides && shown(o)) return true;
    return false;
}

const engine::GameObject* GameMenuController::popupOf(const engine::GameObject& o) const {
    const auto all = blockingPopups(popups);
    // The climb starts at the object itself, so a popup is its own answer and a button deep inside
    // gets the nearest blocking popup above it. Null entries cannot match, as the address of a
    // real object is never null.
    for (const engine::Transform* t = &o.transform(); t; t = t->parent())
        if (std::find(all.begin(), all.end(), &t->gameObject()) != all.end()) return &t->gameObject();
    return nullptr;
}

void GameMenuController::clickOnLandEvent(int landId) {
    // Three things stop a tap without a sound: a blocking popup, a turn that is not the human's,
    // and an id with no square. What is left is answered by the mode panel shown.
    if (isPopupActive()) return;
    if (PawnController::getCurrentPlayerIndex() != PawnController::humanId()) return;
    LandScript* land = LandsController::getLand(landId);
    if (!land) return;
    auto play = [](engine::AudioClip* SoundEffects::*clip) { SoundEffects::playSound(SoundEffects::clip(clip)); };
    if (shown(positionPanels.mainButtonsPanel)) {
        play(&SoundEffects::buttonClick);
        LandInfoMenu::setup(landId);
        setShown(popups.landInfoMenu, true);
    } else if (shown(positionPanels.buildPanel)) {
        // The builder opens only if the human owns the square, it is of type Land and not
        // mortgaged, and isUnmortgagedKarvony accepts it. One failure gives the fail sound, and
        // the mode stays on.
        const bool buildable = land->ownerId == PawnController::humanId() && land->type == LandType::Land &&
                               !land->isMortgaged && LandsController::isUnmortgagedKarvony(*land);
        if (!buildable) return play(&SoundEffects::buttonClickFail);
        play(&SoundEffects::buttonClick);
        BuildMenuScript::setup(landId);
        setShown(popups.buildMenu, true);
    } else if (shown(positionPanels.mortgagePanel)) {
        // Houses are counted over the square's whole group, so one house on a neighbour blocks a
        // bare square too. Other types count as 0. A square already mortgaged is not refused here:
        // the popup opens for it as well.
        const int houses = land->type == LandType::Land ? LandsController::getHouseCountsByGroup(land->group) : 0;
        if (land->ownerId != PawnController::humanId() || houses != 0) return play(&SoundEffects::buttonClickFail);
        play(&SoundEffects::buttonClick);
        MortgageMenuScript::setup(landId);
        setShown(popups.mortgageMenu, true);
    }
}

void GameMenuController::showInfo(const std::string& text) {
    if (miniInfo) miniInfo->showInfo(text);
}

void GameMenuController::showMessage(const std::string& text, float seconds) {
    if (miniInfo) miniInfo->showInfo(text, seconds);
}

void GameMenuController::showHumanTurnStart(bool onlyEndTurn) {
    setShown(endTurnButton, onlyEndTurn);
    setShown(rollButton, !onlyEndTurn);
    showPlayerActionButtons();
}

void GameMenuController::showHumanTurnEnd(bool inDebt) {
    setShown(bankruptButton, inDebt);
    setShown(endTurnButton, !inDebt);
    if (!inDebt) setShown(rollButton, false);
    showPlayerActionButtons();
}

// While the debt lasts the bankrupt button stands in for the end button; once it is paid, with
// inDebt false, the two swap. With done true the bankrupt button goes and the end button is left
// as it was.
void GameMenuController::showDebt(bool inDebt, bool done) {
    setShown(bankruptButton, !done && inDebt);
    if (!done) setShown(endTurnButton, !inDebt);
}

void GameMenuController::pressRollButtonIfShown() {
    // Behind a popup the press would be refused, with the fail sound at every physics step (the
    // timer presses at each while its last 20 s run); it is pressed once the popup has closed.
    if (rollButton && rollButton->activeInHierarchy() && !isPopupActive()) InputManager::simulatedClickButton() = rollButton->name;
}

namespace {
bool open(engine::GameObject* popup) {
    if (!popup) return false;
    popup->setActive(true);
    return true;
}
}  // namespace

// False means the scene has no such popup, so no answer will come from one and the caller must not
// wait for it.
bool GameMenuController::openBuyOffer() { return open(popups.buyMenu); }
bool GameMenuController::openSquareNotice() { return open(popups.infoMenu); }
bool GameMenuController::openJailChoice() { return open(popups.jailMenu); }

bool GameMenuController::openAuction(int landId) {
    AuctionMenuScript* auction = AuctionMenuScript::find();
    if (!auction) return false;
    auction->currentLandId = landId;
    auction->gameObject().setActive(true);  // the auction completes the turn
    return true;
}

void GameMenuController::auctionBid(int seat, int bid, float thinkSeconds) {
    if (AuctionMenuScript* auction = AuctionMenuScript::find()) auction->startBid(seat, bid, thinkSeconds);
}

bool GameMenuController::askAuctionBid(int seat, int currentMaxBid) {
    AuctionMenuScript* auction = AuctionMenuScript::find();
    return auction && auction->askForBid(seat, currentMaxBid);
}

void GameMenuController::openTradeComposer(const TradeOffer& offer, int initiator) {
    TradeMenuScript::setup(offer, initiator);
    setShown(popups.tradeMenu, true);
}

bool GameMenuController::announceTrade(const TradeOffer& offer) {
    // The offer is handed over even if nothing is shown. The false result then tells the caller
    // that no window is open which somebody has to close.
    TradeInfoMenu::setup(offer);
    // Nobody would close the announcement at a table without a local human.
    if (PawnController::humanId() < 0 || !popups.tradeInfoMenu) return false;
    popups.tradeInfoMenu->setActive(true);
    return true;
}

void GameMenuController::openEndScreen(bool win) {
    WinLooseMenuScript::setup(win);
    setShown(popups.winLooseMenu, true);
}

void GameMenuController::openBankruptNotice(int seat) {
    // With no local human nobody would close the notice, which pauses a solo game until its OK.
    if (PawnController::humanId() < 0) return;
    BankruptMenuScript::setup(seat);
    setShown(popups.bankruptMenu, true);
}

void GameMenuController::showGameUI() { setShown(popups.gameUI, true); }

namespace {
engine::AudioClip* named(GameSound sound) {
    switch (sound) {
        case GameSound::fly: return SoundEffects::clip(&SoundEffects::fly);
        case GameSound::police: return SoundEffects::clip(&SoundEffects::police);
        case GameSound::chance: return SoundEffects::clip(&SoundEffects::chance);
    }
    // Reached by a sound with no case above. playLoop skips the null clip, while playSound hands
    // it on to SoundEffects.
    return nullptr;
}
}  // namespace

void GameMenuController::playSound(engine::AudioClip* clip, float volume) { SoundEffects::playSound(clip, volume); }
void GameMenuController::playSound(GameSound sound) { SoundEffects::playSound(named(sound)); }
void GameMenuController::playLoop(GameSound sound, float volume) {
    if (engine::AudioClip* clip = named(sound)) SoundEffects::playLoop(clip, volume);
}
void GameMenuController::stopLoop() { SoundEffects::stopLoop(); }

InfoPanelScript* GameMenuController::panelOf(int seat) {
    // Panels are found through the pawn, where onTableSet stored them: the first panel belongs to
    // the human, so a panel's place is not the seat number.
    PawnScript* pawn = PawnController::getPlayer(seat);
    return pawn ? pawn->infoPanel : nullptr;
}

void GameMenuController::onSeatChanged(int seat, int cashDelta) {
    InfoPanelScript* panel = panelOf(seat);
    PawnScript* pawn = PawnController::getPlayer(seat);
    if (!panel || !pawn || !pawn->getModel()) return;
    // A change of 0 redraws the sum without announcing a gain or loss; the sum comes from the
    // model and is not worked out from cashDelta.
    if (cashDelta != 0) panel->showCashChangeMiniInfo(cashDelta);
    panel->showMoney(*pawn->getModel());
}

void GameMenuController::onSquareChanged(LandScript& land, SquareChange what, int previousOwner, int /*houseChange*/) {
    // Once the owner is -1 the square no longer says whose it was, so the card is taken from
    // previousOwner's panel. Changes that are neither Cleared nor Owner leave the cards alone.
    if (what == SquareChange::Cleared || (what == SquareChange::Owner && land.ownerId == -1)) {
        if (InfoPanelScript* panel = panelOf(previousOwner)) panel->removeLandCard(land.id);
    } else if (what == SquareChange::Owner) {
        if (InfoPanelScript* panel = panelOf(land.ownerId)) panel->addLandCard(land.id);
    }
}

void GameMenuController::onSeatLeft(int seat) {
    if (InfoPanelScript* panel = panelOf(seat); panel && panel->miniInfo) panel->miniInfo->gameObject().setActive(false);
}

void GameMenuController::onTurnPassed(int previousSeat, int seat) {
    PawnScript* previous = PawnController::getPlayer(previousSeat);
    if (previous && previous->getModel() && !previous->getModel()->getIsBankrupt())
        if (InfoPanelScript* panel = panelOf(previousSeat)) panel->setTurnEnded();
    if (InfoPanelScript* panel = panelOf(seat)) panel->setTurnStarted();
}

void GameMenuController::onTableSet() {
    PawnController* pc = PawnController::instance();
    if (!pc) return;
    setShown(pauseButton, PawnController::humanId() >= 0);
    setShown(shareButton, PawnController::humanId() >= 0);
    const int players = GameManager::instance().numberOfPlayers;
    // The first panel always shows the human (seat 0 at a table of robots only); the others
    // follow in turn order.
    const int human = PawnController::humanId();
    const int first = human >= 0 ? human : 0;
    for (int i = 0; i < players; ++i) {
        // Counts on from first and wraps: with four players and the human in seat 2, the panels
        // get seats 2, 3, 0 and 1.
        const int seat = (first + i) % players;
        PawnScript* p = PawnController::getPlayer(seat);
        InfoPanelScript* panel = pc->infoPanels[static_cast<size_t>(i)];
        if (!p) continue;
        if (panel) panel->activate(seat);
        // panelOf() follows this link; without it the money, card and turn events of the seat
        // would find no panel.
        p->infoPanel = panel;
        if (panel && p->getModel()) panel->showMoney(*p->getModel());
    }
}

// ---------------------------------------------------------------- online

void GameMenuController::showMiniInfo(const std::string& text, glm::vec4 color, float seconds) {
    if (miniInfo) miniInfo->showInfo(text, color, seconds);
}

bool GameMenuController::isLobbyShown() const { return shown(popups.lobbyMenu); }

void GameMenuController::showLobbyInfo(const std::string& text) {
    engine::log::info("lobby: " + text);
    if (LobbyMenuScript* lobby = popups.lobbyMenu ? popups.lobbyMenu->getComponent<LobbyMenuScript>() : nullptr) lobby->showInfo(text);
}

void GameMenuController::lobbyJoinedRoom() {
    if (LobbyMenuScript* lobby = popups.lobbyMenu ? popups.lobbyMenu->getComponent<LobbyMenuScript>() : nullptr)
        lobby->joinedRoomEvent();
}

void GameMenuController::closeLobby() {
    setShown(popups.lobbyMenu, false);
    setShown(popups.gameUI, true);
}

void GameMenuController::closeTurnScreens() {
    setShown(endTurnButton, false);
    hidePlayerActionButtonsOnly();
    // The end screen and the messages page are not in this list and stay as they are.
    for (engine::GameObject* popup : {popups.auctionMenu, popups.bankruptMenu, popups.buildMenu, popups.buyMenu, popups.infoMenu,
                                      popups.jailMenu, popups.landInfoMenu, popups.mortgageMenu, popups.pauseMenu,
                                      popups.playerBankruptPromtMenu, popups.rulesMenu, popups.tradeInfoMenu, popups.tradeMenu})
        setShown(popup, false);
}

void GameMenuController::auctionStartedElsewhere(int starter, int landId) {
    if (AuctionMenuScript* auction = AuctionMenuScript::find()) auction->startedOnAnotherDevice(starter, landId);
}

void GameMenuController::auctionBidElsewhere(int seat, int bid) {
    AuctionMenuScript* auction = AuctionMenuScript::find();
    // No think time, because the bid was already made on another device. An auction object that
    // exists but is not active gets nothing, as no round is open to bid in.
    if (auction && auction->isActiveAndEnabled()) auction->startBid(seat, bid, 0);
    // Most often a bid sent just before the master's close reached its sender: nothing to apply,
    // and nothing wrong.
    else engine::log::info("online: a bid of seat " + std::to_string(seat) + " came with no auction open here: ignored");
}

void GameMenuController::closeTradeComposer() {
    setShown(popups.tradeMenu, false);
    TimerUtil::release();
}

void GameMenuController::showQuickMessage(int senderSeat, const std::string& text, glm::vec4 color, bool bell, float volume) {
    PawnController* pc = PawnController::instance();
    // The panel is found by the player id it shows, not by its place, since the seats are turned
    // so that the human comes first. The sound below plays even if no panel shows the text.
    if (pc)
        for (InfoPanelScript* panel : pc->infoPanels)
            if (panel && panel->getPlayerId() == senderSeat && panel->messageText) panel->messageText->show(text, color);
    SoundEffects::playSound(SoundEffects::clip(bell ? &SoundEffects::bell : &SoundEffects::message), volume);
}

}  // namespace tycoon
