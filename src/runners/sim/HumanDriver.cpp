#include "runners/sim/HumanDriver.h"

#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/robot/AbstractBehaviour.h"
#include "game/robot/PropertyCounter.h"
#include "game/turn/PawnController.h"
#include "game/frontend/MainMenuController.h"
#include "game/ui/AuctionMenuScript.h"
#include "game/ui/BuildMenuScript.h"
#include "game/ui/ChangeCameraScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"
#include "game/ui/MoneyInputScript.h"
#include "game/ui/MortgageMenuScript.h"
#include "game/ui/TradeMenuScript.h"

namespace runners::sim {
namespace {

using engine::GameObject;
using tycoon::BusinessConsultant;
using tycoon::GameMenuController;
using tycoon::PawnController;
using Kind = BusinessConsultant::Step::Kind;

// Frames between a lifted touch and the next decision: the press reaches the screens in the
// frame after the touch began, and what it opens wakes in the frame after that.
constexpr int kSettleFrames = 2;
// A step that has not come about after this many presses is given up (and reported).
constexpr int kGoalPresses = 16;
// The same for a proposal: the trade button, the square, the amount key by key, submitting.
constexpr int kProposalPresses = 40;
// Seconds the end screen stays before the driver leaves it, once its rows are all shown.
constexpr double kEndScreenSeconds = 4.0;
// Seconds the lobby's START is shown before the driver presses it, for others to join meanwhile.
constexpr double kLobbyWaitSeconds = 3.0;

bool shown(const GameObject* o) { return o && o->activeInHierarchy(); }

// The shown object of that name under root, or null.
GameObject* shownChild(GameObject& root, const std::string& name) {
    for (engine::Transform* c : root.transform().children()) {
        GameObject& o = c->gameObject();
        if (!o.activeSelf()) continue;
        if (o.name == name) return &o;
        if (GameObject* below = shownChild(o, name)) return below;
    }
    return nullptr;
}

tycoon::AbstractPlayer* human() {
    tycoon::PawnScript* p = PawnController::getPlayer(PawnController::humanId());
    return p ? p->getModel() : nullptr;
}

bool humansTurn() { return PawnController::humanId() >= 0 && PawnController::getCurrentPlayerIndex() == PawnController::humanId(); }

// Buttons are named for what they do; a per-seat one carries the seat after the word.
bool isButtonName(const std::string& name) {
    size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
    return end >= 6 && name.compare(end - 6, 6, "Button") == 0;
}

// Buttons that leave the game scene: not part of playing it.
bool leavesTheGame(const std::string& name) {
    return name == "MenuButton" || name == "NewGameButton" || name == "QuitButton" || name == "WinLooseMenu_MenuButton";
}

// Whether o is root or hangs under it (a piece standing on a square is part of the square).
bool within(const GameObject& o, const GameObject& root) {
    for (const GameObject* at = &o; at;) {
        if (at == &root) return true;
        const engine::Transform* up = at->transform().parent();
        at = up ? &up->gameObject() : nullptr;
    }
    return false;
}

tycoon::ChangeCameraScript* boardCameras(engine::Engine& e) {
    for (const auto& o : e.activeScene().objects())
        if (auto* c = o->getComponent<tycoon::ChangeCameraScript>()) return c;
    return nullptr;
}

engine::Camera* uiCamera(engine::Engine& e) {
    GameObject* o = e.find("UICamera");
    return o ? o->getComponent<engine::Camera>() : nullptr;
}

}  // namespace

const char* humanPolicyName(HumanPolicy policy) {
    switch (policy) {
        case HumanPolicy::Sensible: return "sensible";
        case HumanPolicy::Monkey: return "monkey";
        case HumanPolicy::None: break;
    }
    return "none";
}

std::optional<HumanPolicy> humanPolicyNamed(const std::string& name) {
    if (name == "sensible") return HumanPolicy::Sensible;
    if (name == "monkey") return HumanPolicy::Monkey;
    return std::nullopt;
}

tycoon::BusinessConsultant& HumanDriver::consultant() {
    if (!consultant_) consultant_ = std::make_unique<BusinessConsultant>(PawnController::humanId());
    return *consultant_;
}

std::string HumanDriver::describeScreens() {
    std::string out = "seat " + std::to_string(PawnController::getCurrentPlayerIndex()) + " on turn, time scale " +
                      std::to_string(engine().time().timeScale) + "; shown:";
    if (GameMenuController* menu = GameMenuController::instance()) {
        const GameMenuController::Popups& p = menu->popups;
        for (const GameObject* popup : {p.pauseMenu, p.buyMenu, p.auctionMenu, p.tradeMenu, p.tradeInfoMenu, p.landInfoMenu, p.mortgageMenu,
                                        p.buildMenu, p.infoMenu, p.jailMenu, p.bankruptMenu, p.winLooseMenu, p.playerBankruptPromtMenu,
                                        p.rulesMenu, p.messagesPage})
            if (shown(popup)) out += " " + popup->name;
    }
    out += "; buttons:";
    for (const auto& o : engine().activeScene().objects())
        if (isButtonName(o->name) && o->activeInHierarchy()) out += " " + o->name;
    return out;
}

const std::vector<HumanDriver::PopupRow>& HumanDriver::popupTable() {
    // The popup on top first: a prompt or a notice opened over another popup is answered before it.
    static const std::vector<PopupRow> rows = {
        {"RulesMenu", &HumanDriver::onRulesPage},
        {"PauseMenu", &HumanDriver::onPausePage},
        {"PlayerBankruptPromtMenu", &HumanDriver::onBankruptcyPrompt},
        {"BankruptMenu", &HumanDriver::onBankruptNotice},
        {"TradeInfoMenu", &HumanDriver::onTradeAnnouncement},
        {"TradeMenu", &HumanDriver::onTradeOffer},
        {"AuctionMenu", &HumanDriver::onAuction},
        {"BuyMenu", &HumanDriver::onBuyOffer},
        {"InfoMenu", &HumanDriver::onNotice},
        {"JailMenu", &HumanDriver::onJail},
        {"BuildMenu", &HumanDriver::onBuildMenu},
        {"MortgageMenu", &HumanDriver::onMortgageMenu},
        {"LandInfoMenu", &HumanDriver::onLandInfo},
    };
    return rows;
}

void HumanDriver::update() {
    engine::Input& input = engine::Input::of(engine());
    if (held) {
        // The touch began last frame; lift it where it went down.
        input.pointerUp(finger, heldAt);
        held = false;
        settle = kSettleFrames;
        return;
    }
    if (settle > 0) {
        --settle;
        return;
    }
    if (!GameMenuController::instance()) {
        // The menu (after the intro): the way into a game, once.
        if (tycoon::MainMenuController::instance() && !onServiceScreens()) perform(onMainMenu());
        return;
    }
    if (GameObject* lobby = GameMenuController::instance()->popups.lobbyMenu; shown(lobby)) {
        perform(onLobby(*lobby));
        return;
    }
    if (PawnController::humanId() < 0) return;
    if (onServiceScreens()) return;
    if (GameObject* end = GameMenuController::instance()->popups.winLooseMenu; shown(end)) {
        // The game is over: the sensible player leaves the end screen once it has read it; the
        // monkey never presses a way out of the game.
        if (policy == HumanPolicy::Sensible) perform(onEndScreen(*end));
        return;
    }
    endScreenSince = -1;
    const tycoon::AbstractPlayer* me = human();
    if (!me || me->getIsBankrupt()) return;
    perform(policy == HumanPolicy::Monkey ? decideLikeAMonkey() : decideSensibly());
}

bool HumanDriver::onServiceScreens() {
    // The services' screens stand in front of everything: the house card is closed once its
    // countdown lets it (the game waits behind it), the rating dialog is put off, notices closed.
    if (!engine().find("ServiceScreens")) return false;
    for (const auto& [screen, button] : {std::pair{"HouseAd", "HouseAd_CloseButton"}, std::pair{"RateUsDialog", "RateUs_LaterButton"},
                                         std::pair{"Notice", "Notice_OKButton"}, std::pair{"ServicesPage", "ServicesPage_CloseButton"}}) {
        GameObject* shownScreen = engine().find(screen);
        if (!shownScreen) continue;
        if (GameObject* b = shownChild(*shownScreen, button)) perform(Action{b});
        return true;
    }
    return false;
}

HumanDriver::Action HumanDriver::onMainMenu() {
    // The driver plays online games: ONLINE GAME on the home page, as a person would press it.
    // Back in the menu after that game, it presses nothing more; its program decides what next.
    const tycoon::MainMenuController& menu = *tycoon::MainMenuController::instance();
    if (startedOnline || !shown(menu.popups.homeMenu)) return {};
    GameObject* online = shownChild(*menu.popups.homeMenu, "NewOnlineGameButton");
    if (online) startedOnline = true;
    return {online};
}

HumanDriver::Action HumanDriver::onLobby(GameObject& popup) {
    // START shows to the master once two are seated; it waits a moment for more to come, as a
    // person looking at the list would.
    GameObject* start = shownChild(popup, "LobbyMenu_StartButton");
    const double now = engine().time().unscaledTime;
    if (!start) {
        lobbyStartSince = -1;
        return {};
    }
    if (lobbyStartSince < 0) lobbyStartSince = now;
    if (now - lobbyStartSince < kLobbyWaitSeconds) return {};
    lobbyStartSince = -1;
    return {start};
}

void HumanDriver::perform(const Action& action) {
    if (action.button) press(*action.button);
    else if (action.square >= 0) tap(action.square);
}

void HumanDriver::fault(const std::string& what) {
    // What went wrong, then after " | " the particulars of this time. A fault that repeats every
    // frame would say nothing new.
    if (faults.size() < 200) faults.push_back("t=" + std::to_string(static_cast<int>(engine().time().unscaledTime)) + "s " + what);
}

void HumanDriver::press(GameObject& button) {
    ++presses;
    pressedInARow = button.name == lastPressed ? pressedInARow + 1 : 1;
    lastPressed = button.name;
    if (engine::Camera* camera = uiCamera(engine())) {
        const glm::vec2 at = glm::vec2(camera->worldToScreenPoint(button.transform().position()));
        GameObject* hit = underTouch(button);
        if (hit == &button) {
            engine::Input::of(engine()).pointerDown(++finger, at);
            held = true;
            heldAt = at;
            return;
        }
        const std::string why = !button.getComponent<engine::Collider>() ? "it has nothing to touch, no collider"
                                : hit                                  ? "\"" + hit->name + "\" is in front of it"
                                                                       : "the touch meets nothing";
        fault("\"" + button.name + "\" is shown but a touch cannot press it (" + why + "): pressed by program");
    } else {
        fault("no interface camera to touch \"" + button.name + "\" through: pressed by program");
    }
    tycoon::InputManager::simulatedClickButton() = button.name;
    settle = kSettleFrames + 1;
}

void HumanDriver::tap(int square) {
    ++presses;
    tycoon::LandScript* land = tycoon::LandsController::getLand(square);
    tycoon::ChangeCameraScript* cameras = boardCameras(engine());
    engine::Camera* board = cameras ? cameras->getCurrentCamera() : nullptr;
    if (land && board) {
        const GameObject& object = land->gameObject();
        const auto* collider = object.getComponent<engine::BoxCollider>();
        const glm::vec3 centre = object.transform().transformPoint(collider ? collider->center() : glm::vec3(0.0f));
        const glm::vec2 at = glm::vec2(board->worldToScreenPoint(centre));
        // The interface takes a touch before the board: a square under a way out of the game (the
        // pause page's MENU) is not tapped, as such a button is never pressed.
        if (engine::Camera* ui = uiCamera(engine())) {
            const engine::Ray front = ui->screenPointToRay(at);
            const auto cover = engine().physics().raycast(front.origin, front.direction, std::numeric_limits<float>::infinity(),
                                                          tycoon::InputManager::kTouchLayers);
            if (cover && cover->object && leavesTheGame(cover->object->name)) {
                settle = kSettleFrames;
                return;
            }
        }
        const engine::Ray ray = board->screenPointToRay(at);
        const auto hit = engine().physics().raycast(ray.origin, ray.direction, std::numeric_limits<float>::infinity(),
                                                    tycoon::InputManager::kTouchLayers);
        if (hit && hit->object && within(*hit->object, object)) {
            engine::Input::of(engine()).pointerDown(++finger, at);
            held = true;
            heldAt = at;
            return;
        }
        fault("square " + std::to_string(square) + " cannot be tapped through the board camera (" +
              (hit && hit->object ? "\"" + hit->object->name + "\" is in front" : std::string("nothing there")) + ")");
    } else {
        fault("no board camera or square " + std::to_string(square) + " to tap");
    }
    settle = kSettleFrames;
}

// ---------------------------------------------------------------- the monkey

GameObject* HumanDriver::underTouch(GameObject& button) {
    engine::Camera* camera = uiCamera(engine());
    if (!camera) return nullptr;
    const glm::vec2 at = glm::vec2(camera->worldToScreenPoint(button.transform().position()));
    const engine::Ray ray = camera->screenPointToRay(at);
    const auto hit = engine().physics().raycast(ray.origin, ray.direction, std::numeric_limits<float>::infinity(),
                                                tycoon::InputManager::kTouchLayers);
    return hit ? hit->object : nullptr;
}

HumanDriver::Action HumanDriver::decideLikeAMonkey() {
    engine::Random& random = engine().random();
    const GameMenuController& menu = *GameMenuController::instance();
    // Half the time a square, half the time a button a finger can reach (when there is one). A
    // button under a popup is out of reach as it should be; one under anything else is a fault
    // of the screen.
    std::vector<GameObject*> buttons;
    for (const auto& o : engine().activeScene().objects()) {
        if (!isButtonName(o->name) || leavesTheGame(o->name) || !o->activeInHierarchy()) continue;
        GameObject* hit = underTouch(*o);
        if (hit == o.get()) {
            buttons.push_back(o.get());
        } else if (hit && !within(*hit, *o)) {
            const GameObject* cover = menu.popupOf(*hit);
            const std::string what = "\"" + o->name + "\" is shown but \"" + hit->name + "\" is in front of it";
            if ((!cover || cover == menu.popupOf(*o)) && coveredSeen.insert(what).second) fault(what);  // once a game
        }
    }
    Action a;
    if (!buttons.empty() && random.range(0, 2) == 0) a.button = buttons[static_cast<size_t>(random.range(0, static_cast<int>(buttons.size())))];
    else a.square = random.range(0, 40);
    return a;
}

// ---------------------------------------------------------------- the sensible player

HumanDriver::Action HumanDriver::decideSensibly() {
    GameMenuController& menu = *GameMenuController::instance();
    const GameMenuController::Popups& p = menu.popups;
    for (GameObject* popup : {p.rulesMenu, p.pauseMenu, p.playerBankruptPromtMenu, p.bankruptMenu, p.tradeInfoMenu, p.tradeMenu,
                              p.auctionMenu, p.buyMenu, p.infoMenu, p.jailMenu, p.buildMenu, p.mortgageMenu, p.landInfoMenu}) {
        if (!shown(popup)) continue;
        for (const PopupRow& row : popupTable())
            if (popup->name == row.popup) {
                const Action a = (this->*row.handler)(*popup);
                noteUnanswered(*popup, a);
                return a;
            }
        fault("popup \"" + popup->name + "\" is shown and the driver has nothing to press on it");
        return {};
    }
    if (!humansTurn()) {
        turnEndPart = 0;
        goingBankrupt = false;
        rolledThisTurn = false;
        goals.clear();
        proposals.clear();
        proposalSubmitted = false;
        return {};
    }
    return onTurnButtons();
}

void HumanDriver::noteUnanswered(const GameObject& popup, const Action& action) {
    // An auction waits a while for the robots' bids; anything shown this long with nothing to
    // press is a popup the human could not leave.
    constexpr double kPatience = 60.0;
    const double now = engine().time().unscaledTime;
    if (action) {
        unansweredSince = -1;
    } else if (unansweredSince < 0) {
        unansweredSince = now;
    } else if (now - unansweredSince > kPatience) {
        fault("popup \"" + popup.name + "\" has been shown for a minute with nothing the driver would press on it");
        unansweredSince = now;
    }
}

HumanDriver::Action HumanDriver::onBuyOffer(GameObject& popup) {
    const tycoon::LandScript* land = tycoon::LandsController::getCurrentLand();
    const tycoon::AbstractPlayer* me = human();
    // As a robot: anything priced below the cash in hand is bought, the rest goes to auction.
    const bool buy = land && me && land->price < me->getCash();
    return {shownChild(popup, buy ? "BuyMenu_BuyButton" : "BuyMenu_AuctionButton")};
}

HumanDriver::Action HumanDriver::onNotice(GameObject& popup) { return {shownChild(popup, "ChanceMenu_OKButton")}; }

HumanDriver::Action HumanDriver::onJail(GameObject& popup) {
    const tycoon::AbstractPlayer* me = human();
    if (!me) return {};
    // As a robot: a card first, a roll for a double while cash is short, else the fee.
    if (me->hasJailCard())
        if (GameObject* card = shownChild(popup, "JailMenu_UseCardButton")) return {card};
    if (me->getCash() > 1000)
        if (GameObject* pay = shownChild(popup, "JailMenu_PayButton")) return {pay};
    return {shownChild(popup, "JailMenu_RollButton")};
}

HumanDriver::Action HumanDriver::onAuction(GameObject& popup) {
    // As a robot: always in, then at each turn on the keypad a bid up to the consultant's limit,
    // or a pass.
    for (const char* name : {"AuctionMenu_SubmitButton", "AuctionMenu_FinishButton", "AuctionMenu_CloseButton"})
        if (GameObject* b = shownChild(popup, name)) return {b};
    const auto* auction = popup.getComponent<tycoon::AuctionMenuScript>();
    if (!auction || !auction->moneyInput || !shown(auction->inputPanel) || !shownChild(popup, "AuctionMenu_BidButton")) {
        bid.reset();  // the keypad closed: the next question is a new one
        return {};
    }
    if (!bid) bid = plannedBid(*auction);
    if (*bid <= 0) return {shownChild(popup, "AuctionMenu_DeclinePage2Button")};
    return typeAmount(popup, *auction->moneyInput, *bid, "AuctionMenu_BidButton");
}

int HumanDriver::plannedBid(const tycoon::AuctionMenuScript& auction) {
    const tycoon::AbstractPlayer* me = human();
    if (!me) return 0;
    // The robots' own bid: a draw between the best bid + 100 and + 1000, neither above the limit.
    const int limit = consultant().getAuctionMaxBid();
    const int best = auction.getCurrentMaxBidValue();
    const int drawn = engine().random().range(std::min(limit, best + 100), std::min(limit, best + 1000));
    // The keypad types tens: up to the next ten, or down when that passes the limit.
    int amount = (drawn + 9) / 10 * 10;
    if (amount > limit) amount = drawn / 10 * 10;
    // The keypad refuses a bid not above the best one or above the cash in hand.
    return amount > best && amount <= me->getCash() ? amount : 0;
}

HumanDriver::Action HumanDriver::typeAmount(GameObject& popup, const tycoon::MoneyInputScript& keypad, int amount,
                                            const char* okButton) {
    // The keypad reads millions: 1250 is "1.25", 1100 "1.1", 12000 "12".
    std::string want = std::to_string(amount / 1000);
    if (const int tens = amount % 1000 / 10; tens > 0) {
        want += "." + std::to_string(tens / 10) + std::to_string(tens % 10);
        while (want.back() == '0') want.pop_back();
    }
    // "0" is an empty keypad: a digit takes its place.
    const std::string typed = keypad.getInputString() == "0" ? "" : keypad.getInputString();
    if (typed == want) return {shownChild(popup, okButton)};
    if (!want.starts_with(typed)) return {shownChild(popup, "MoneyInput_DeleteButton")};
    const char next = want[typed.size()];
    return {shownChild(popup, next == '.' ? "MoneyInput_DotButton" : "MoneyInput_" + std::string(1, next) + "Button")};
}

HumanDriver::Action HumanDriver::onTradeOffer(GameObject& popup) {
    const auto& offer = tycoon::TradeMenuScript::offer();
    auto* composer = popup.getComponent<tycoon::TradeMenuScript>();
    if (!offer || !composer) return {shownChild(popup, "TradeMenu_CancelButton")};
    // The robot said no to the human's offer: read the notice, then put the offer away.
    if (shown(composer->negativeResultPopup)) return {shownChild(popup, "TradeMenu_NegativeReultOKButton")};
    // An offer made to the human is answered as the consultant would.
    if (tycoon::TradeMenuScript::initiatorId() != PawnController::humanId()) {
        const bool yes = consultant().reviewOffer(*offer) == tycoon::TradeOffer::Answer::YES;
        return {shownChild(popup, yes ? "TradeMenu_SubmitButton" : "TradeMenu_DeclineButton")};
    }
    // The human's own: the proposal being made, or else one it did not mean to open.
    if (!proposals.empty() && !proposalSubmitted && tycoon::TradeMenuScript::opponentId() == proposals.front().ownerId)
        return composeProposal(popup, *composer);
    return {shownChild(popup, "TradeMenu_CancelButton")};
}

HumanDriver::Action HumanDriver::composeProposal(GameObject& popup, tycoon::TradeMenuScript& composer) {
    const Proposal& wanted = proposals.front();
    if (++proposalPresses > kProposalPresses) {
        fault("the offer for square " + std::to_string(wanted.landId) + " could not be composed: put away");
        proposalSubmitted = true;  // so it is cancelled and the next one tried
        return {shownChild(popup, "TradeMenu_CancelButton")};
    }
    tycoon::TradeOffer& offer = *tycoon::TradeMenuScript::offer();
    const int me = PawnController::humanId();
    // As a robot proposes: the owner's square for the consultant's estimate in cash.
    if (!offer.getCards(wanted.ownerId).contains(wanted.landId))
        return {shownChild(popup, "TradeMenu_R_" + std::to_string(wanted.landId))};
    if (offer.getCash(me) != wanted.cash || shown(&composer.moneyInput->gameObject())) {
        if (!shown(&composer.moneyInput->gameObject())) return {shownChild(popup, "TradeMenu_ChangeGiveButton")};
        return typeAmount(popup, *composer.moneyInput, wanted.cash, "TradeMenu_MoneyInputOKButton");
    }
    proposalSubmitted = true;
    return {shownChild(popup, "TradeMenu_SubmitButton")};
}

HumanDriver::Action HumanDriver::onTradeAnnouncement(GameObject& popup) { return {shownChild(popup, "TradeInfoMenu_OKButton")}; }

HumanDriver::Action HumanDriver::onBankruptNotice(GameObject& popup) { return {shownChild(popup, "BankruptMenu_OKButton")}; }

HumanDriver::Action HumanDriver::onBankruptcyPrompt(GameObject& popup) {
    return {shownChild(popup, goingBankrupt ? "PlayerBankruptPromtMenu_YesButton" : "PlayerBankruptPromtMenu_CancelButton")};
}

HumanDriver::Action HumanDriver::onLandInfo(GameObject& popup) { return {shownChild(popup, "LandInfoMenu_CloseButton")}; }

HumanDriver::Action HumanDriver::onPausePage(GameObject& popup) { return {shownChild(popup, "PauseMenu_ResumeButton")}; }

HumanDriver::Action HumanDriver::onRulesPage(GameObject& popup) { return {shownChild(popup, "RulesMenuBackButton")}; }

HumanDriver::Action HumanDriver::onEndScreen(GameObject& popup) {
    const double now = engine().time().unscaledTime;
    if (endScreenSince < 0) endScreenSince = now;
    if (now - endScreenSince < kEndScreenSeconds) return {};
    endScreenSince = now;  // one press, then a while again should the screen stay
    return {shownChild(popup, "WinLooseMenu_MenuButton")};
}

HumanDriver::Action HumanDriver::onBuildMenu(GameObject& popup) {
    const tycoon::LandScript* land = tycoon::BuildMenuScript::currentLand();
    auto* builder = popup.getComponent<tycoon::BuildMenuScript>();
    if (goals.empty() || goals.front().step.kind != Kind::Houses || !land || !builder || land->id != goals.front().step.landId)
        return {shownChild(popup, "BuildMenu_CancelButton")};
    Goal& goal = goals.front();
    if (++goal.presses > kGoalPresses) {
        fault("the builder of square " + std::to_string(land->id) + " did not take a plan of " + std::to_string(goal.step.houses) +
              " houses: given up");
        goals.erase(goals.begin());
        return {shownChild(popup, "BuildMenu_CancelButton")};
    }
    const int planned = builder->getHouseCountChange();
    if (planned < goal.step.houses) {
        if (GameObject* house = shownChild(popup, "BuildMenu_BuyHouseButton")) return {house};
        return {shownChild(popup, "BuildMenu_BuyHotelButton")};
    }
    if (planned > goal.step.houses) return {shownChild(popup, "BuildMenu_SellButton")};
    return {shownChild(popup, "BuildMenu_CloseButton")};
}

HumanDriver::Action HumanDriver::onMortgageMenu(GameObject& popup) {
    const tycoon::LandScript* land = tycoon::MortgageMenuScript::currentLand();
    if (goals.empty() || !land || land->id != goals.front().step.landId || goals.front().step.kind == Kind::Houses)
        return {shownChild(popup, "MortgageMenu_CloseButton")};
    Goal& goal = goals.front();
    if (++goal.presses > kGoalPresses) {
        fault("the mortgage of square " + std::to_string(land->id) + " did not change: given up");
        goals.erase(goals.begin());
        return {shownChild(popup, "MortgageMenu_CloseButton")};
    }
    const bool mortgage = goal.step.kind == Kind::Mortgage;
    return {shownChild(popup, mortgage ? "MortgageMenu_MortgageButton" : "MortgageMenu_UnmortgageButton")};
}

bool HumanDriver::goalDone(const Goal& goal) const {
    const tycoon::LandScript* land = tycoon::LandsController::getLand(goal.step.landId);
    if (!land) return true;
    switch (goal.step.kind) {
        case Kind::Mortgage: return land->isMortgaged;
        case Kind::Unmortgage: return !land->isMortgaged;
        case Kind::Houses: return land->houseCount == goal.housesAtStart + goal.step.houses;
    }
    return true;
}

void HumanDriver::startGoals(const std::vector<BusinessConsultant::Step>& steps) {
    goals.clear();
    for (const BusinessConsultant::Step& step : steps) {
        const tycoon::LandScript* land = tycoon::LandsController::getLand(step.landId);
        goals.push_back({step, land ? land->houseCount : 0, 0});
    }
}

bool HumanDriver::planTurnEnd() {
    const tycoon::AbstractPlayer* me = human();
    if (!me) return false;
    BusinessConsultant& c = consultant();
    const tycoon::AbstractBehaviour::Plan plan = c.behaviour().plan();
    // The consultant's turn-end plan one part at a time, each made from the board as the last
    // one left it, as a robot's is.
    while (turnEndPart < 5) {
        const int part = ++turnEndPart;
        if (part == 1) {
            c.propertyCounter().refreshData();
            if (me->getCash() >= plan.mortgageBelowCash) continue;
            const BusinessConsultant::MortgagePlan raise = c.planMortgages();
            goingBankrupt = raise.bankrupt;
            startGoals(raise.steps);
        } else if (part == 2) {
            if (goingBankrupt || c.propertyCounter().ownedInProgressKarvonies.empty()) continue;
            startGoals(c.planHouses());
        } else if (part == 3) {
            if (goingBankrupt) continue;
            proposals = planProposals();
            proposalSubmitted = false;
            proposalPresses = 0;
        } else if (part == 4) {
            if (goingBankrupt) continue;
            startGoals(c.planUnmortgages(plan.unmortgageCash));
        }
        if (!goals.empty() || !proposals.empty()) return true;
    }
    return false;
}

std::vector<HumanDriver::Proposal> HumanDriver::planProposals() {
    std::vector<Proposal> out;
    const tycoon::AbstractPlayer* me = human();
    if (!me) return out;
    BusinessConsultant& c = consultant();
    tycoon::AbstractBehaviour& character = c.behaviour();
    const tycoon::AbstractBehaviour::Plan plan = character.plan();
    const int mine = PawnController::humanId();
    const int ownedOnBoard = tycoon::LandsController::countOwnedLands(tycoon::LandsController::getLands());
    // The squares a robot of this character would try for, in its order: a company once it has
    // one, a transport from an owner with no more of them, the squares that complete a group.
    // Each is offered at the consultant's estimate, when the cash is there.
    const auto consider = [&](const tycoon::LandScript* land) {
        if (!land || land->ownerId == -1 || land->ownerId == mine) return;
        const int estimate = character.estimateOpponentsLand(land->id, land->ownerId);
        if (me->getCash() >= estimate) out.push_back({land->id, land->ownerId, estimate});
    };
    if (plan.buysCompanies && me->getOwnedCompaniesCount() >= 1)
        for (const tycoon::LandScript* land : tycoon::LandsController::getCompanies()) consider(land);
    if (me->getOwnedTransportsCount() >= plan.transportsNeeded && ownedOnBoard > 8)
        for (const tycoon::LandScript* land : tycoon::LandsController::getTransports()) {
            const tycoon::PawnScript* owner = land ? PawnController::getPlayer(land->ownerId) : nullptr;
            if (owner && owner->getModel() && owner->getModel()->getOwnedTransportsCount() > me->getOwnedTransportsCount()) continue;
            consider(land);
        }
    c.propertyCounter().refreshData();
    const int groupBar = me->hardness == 2 ? plan.ownedSquaresHard : plan.ownedSquaresOther;
    if (ownedOnBoard > groupBar)
        for (const auto& [id, land] : c.propertyCounter().remainingLandsForKarvony) consider(land);
    return out;
}

HumanDriver::Action HumanDriver::towardsProposal() {
    GameMenuController& menu = *GameMenuController::instance();
    if (proposalSubmitted && !shown(menu.popups.tradeMenu)) {
        // Answered: an agreed trade ends the proposals of this plan, a refusal tries the next.
        const tycoon::LandScript* land = tycoon::LandsController::getLand(proposals.front().landId);
        if (land && land->ownerId == PawnController::humanId()) proposals.clear();
        else proposals.erase(proposals.begin());
        proposalSubmitted = false;
        proposalPresses = 0;
        return {};
    }
    if (++proposalPresses > kProposalPresses) {
        fault("a proposal for square " + std::to_string(proposals.front().landId) + " could not be made on the trade screen: given up");
        proposals.erase(proposals.begin());
        proposalPresses = 0;
        return {};
    }
    // The owner's trade button shows on its panel in the main mode.
    const GameMenuController::Panels& panels = menu.positionPanels;
    if (shown(panels.buildPanel)) return {shownChild(*panels.buildPanel, "BuildFinishButton")};
    if (shown(panels.mortgagePanel)) return {shownChild(*panels.mortgagePanel, "MortgageFinishButton")};
    const std::string name = "TradeButton" + std::to_string(proposals.front().ownerId);
    for (GameObject* button : menu.playerActionButtons)
        if (button && button->name == name && shown(button)) return {button};
    fault("no trade button \"" + name + "\" shows to propose for square " + std::to_string(proposals.front().landId));
    proposals.erase(proposals.begin());
    return {};
}

HumanDriver::Action HumanDriver::towardsGoal() {
    GameMenuController& menu = *GameMenuController::instance();
    const GameMenuController::Panels& panels = menu.positionPanels;
    Goal& goal = goals.front();
    if (++goal.presses > kGoalPresses) {
        fault("step on square " + std::to_string(goal.step.landId) + " could not be reached through the board modes: given up");
        goals.erase(goals.begin());
        return {};
    }
    const bool houses = goal.step.kind == Kind::Houses;
    GameObject* wanted = houses ? panels.buildPanel : panels.mortgagePanel;
    GameObject* other = houses ? panels.mortgagePanel : panels.buildPanel;
    if (shown(wanted)) return Action{nullptr, goal.step.landId};
    if (shown(other)) return {shownChild(*other, houses ? "MortgageFinishButton" : "BuildFinishButton")};
    if (shown(panels.mainButtonsPanel)) return {shownChild(*panels.mainButtonsPanel, houses ? "BuildButton" : "MortgageButton")};
    return {};
}

HumanDriver::Action HumanDriver::onTurnButtons() {
    GameMenuController& menu = *GameMenuController::instance();
    const tycoon::AbstractPlayer* me = human();
    if (!me) return {};
    while (!goals.empty() && goalDone(goals.front())) goals.erase(goals.begin());

    const bool atEnd = shown(menu.endTurnButton) || shown(menu.bankruptButton);
    if (shown(menu.rollButton) && !atEnd) {
        // Again after a double: a robot's plan runs after every roll, so the human's does too
        // (a debt it cannot raise waits for the end of the turn, where bankruptcy is offered).
        if (rolledThisTurn) {
            if (!goals.empty()) return towardsGoal();
            if (!proposals.empty()) return towardsProposal();
            if (planTurnEnd()) return goals.empty() ? towardsProposal() : towardsGoal();
            const GameMenuController::Panels& panels = menu.positionPanels;
            if (shown(panels.buildPanel)) return {shownChild(*panels.buildPanel, "BuildFinishButton")};
            if (shown(panels.mortgagePanel)) return {shownChild(*panels.mortgagePanel, "MortgageFinishButton")};
        }
        turnEndPart = 0;
        goingBankrupt = false;
        rolledThisTurn = true;
        return {menu.rollButton};
    }
    if (!atEnd) return {};  // the dice roll, the pawn walks, a robot acts
    if (!goals.empty()) return towardsGoal();
    if (!proposals.empty()) return towardsProposal();
    if (planTurnEnd()) return goals.empty() ? towardsProposal() : towardsGoal();

    // Back to the main mode, then the end of the turn.
    const GameMenuController::Panels& panels = menu.positionPanels;
    if (shown(panels.buildPanel)) return {shownChild(*panels.buildPanel, "BuildFinishButton")};
    if (shown(panels.mortgagePanel)) return {shownChild(*panels.mortgagePanel, "MortgageFinishButton")};
    if (goingBankrupt || (me->getCash() < 0 && shown(menu.bankruptButton) && !shown(menu.endTurnButton))) {
        goingBankrupt = true;
        if (shown(menu.bankruptButton)) return {menu.bankruptButton};
        return {};
    }
    if (shown(menu.endTurnButton)) {
        turnEndPart = 0;
        return {menu.endTurnButton};
    }
    return {};  // cash raised: the end-turn button comes back with the next debt check
}

}  // namespace runners::sim
