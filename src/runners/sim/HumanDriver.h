#pragma once
// Plays the local human's seat as a person would, only through the screens: it looks at which
// popups and buttons are shown (by name) and touches them where they are on the screen, so each
// press takes the road of a finger, the interface camera's ray cast and the input dispatch. A
// square is tapped through the board camera the same way.
//
// Two policies. `sensible` decides as a robot of middle difficulty would, with a business
// consultant of its own seat: buy below the cash in hand or else auction, bid in auctions up to
// the consultant's limit (typed on the keypad), pay, use a card or roll in jail, answer trade
// offers by the consultant's review, and after each roll raise cash, build, propose to buy the
// squares the consultant wants (composed on the trade screen) and unmortgage as the
// consultant's plan says, pressing the mode buttons, the squares and the popups' buttons that
// carry each step out, then end the turn or declare bankruptcy. `monkey` presses any shown
// button (but those that leave the game) or taps any square at random.
//
// What each popup asks of the sensible policy is one row of a table keyed by the popup's
// object name; a popup without a row is pressed nothing on. Every draw goes through the
// engine's seeded source, so a seed replays the same game.
//
// Before a game, in the menu it presses ONLINE GAME (once), and in the lobby START once that has
// been shown for a few seconds (the master's); so a program that starts at the intro plays an
// online game the way a person starts one.
//
// A shown button that a touch cannot reach (no collider, or something else in front of it) is
// a fault of the screen: it is recorded, and the button is pressed by program instead
// (InputManager::simulatedClickButton), so the game goes on and the fault shows in the report.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "game/robot/BusinessConsultant.h"

namespace engine {
class GameObject;
}

namespace tycoon {
class AuctionMenuScript;
class MoneyInputScript;
class TradeMenuScript;
}  // namespace tycoon

namespace runners::sim {

enum class HumanPolicy { None, Sensible, Monkey };

const char* humanPolicyName(HumanPolicy policy);
/// The policy of that name ("sensible", "monkey"), or nothing.
std::optional<HumanPolicy> humanPolicyNamed(const std::string& name);

class HumanDriver : public engine::Component {
public:
    explicit HumanDriver(HumanPolicy policy = HumanPolicy::Sensible) : policy(policy) {}

    /// After the screens, so it looks at what the frame's clicks made of them.
    int updateOrder() const override { return 1000; }
    void update() override;

    HumanPolicy getPolicy() const { return policy; }
    /// Presses made (touches and programmed presses alike).
    int getPresses() const { return presses; }
    /// ONLINE GAME has been pressed on the menu.
    bool hasStartedOnline() const { return startedOnline; }
    /// What went wrong on the screens, one line each: a button a touch cannot reach, a step the
    /// screens would not carry out. Each reads "t=<seconds>s <what>", and " | <particulars>"
    /// where a fault has some.
    const std::vector<std::string>& getFaults() const { return faults; }
    /// What the screens show now, for a report: the seat on turn, the shown popups and buttons.
    std::string describeScreens();
    /// The consultant the sensible policy decides with (its character is drawn on first use).
    tycoon::BusinessConsultant& consultant();

private:
    // One thing to do now: touch a button (under its popup, or a heads-up one), tap a square, or
    // nothing this frame.
    struct Action {
        engine::GameObject* button = nullptr;
        int square = -1;
        explicit operator bool() const { return button || square >= 0; }
    };
    // A step of the consultant's plan being carried out, with where it started.
    struct Goal {
        tycoon::BusinessConsultant::Step step;
        int housesAtStart = 0;
        int presses = 0;
    };
    using Handler = Action (HumanDriver::*)(engine::GameObject& popup);
    // A square the consultant wants to buy, for the cash it would offer.
    struct Proposal {
        int landId;
        int ownerId;
        int cash;
    };
    struct PopupRow {
        const char* popup;
        Handler handler;
    };
    static const std::vector<PopupRow>& popupTable();

    // Presses the way out of a service screen in front; true when one is up.
    bool onServiceScreens();
    Action onMainMenu();
    Action onLobby(engine::GameObject& popup);
    Action decideSensibly();
    Action decideLikeAMonkey();
    void perform(const Action& action);
    void press(engine::GameObject& button);
    void tap(int square);
    // What a touch at the button's place on the interface meets first, or null.
    engine::GameObject* underTouch(engine::GameObject& button);
    void fault(const std::string& what);
    void noteUnanswered(const engine::GameObject& popup, const Action& action);

    // The rows of the table.
    Action onBuyOffer(engine::GameObject& popup);
    Action onNotice(engine::GameObject& popup);
    Action onJail(engine::GameObject& popup);
    Action onAuction(engine::GameObject& popup);
    Action onTradeOffer(engine::GameObject& popup);
    Action onTradeAnnouncement(engine::GameObject& popup);
    Action onBankruptNotice(engine::GameObject& popup);
    Action onBankruptcyPrompt(engine::GameObject& popup);
    Action onLandInfo(engine::GameObject& popup);
    Action onBuildMenu(engine::GameObject& popup);
    Action onMortgageMenu(engine::GameObject& popup);
    Action onPausePage(engine::GameObject& popup);
    Action onRulesPage(engine::GameObject& popup);
    Action onEndScreen(engine::GameObject& popup);
    // The human's own offer on the composer, made into the proposal at the front.
    Action composeProposal(engine::GameObject& popup, tycoon::TradeMenuScript& composer);
    // The next key towards amount on a keypad, then its OK button.
    Action typeAmount(engine::GameObject& popup, const tycoon::MoneyInputScript& keypad, int amount, const char* okButton);
    // The bid the consultant would make now, in tens the keypad can type; 0 to pass.
    int plannedBid(const tycoon::AuctionMenuScript& auction);
    // The heads-up buttons of the human's turn, when no popup asks anything.
    Action onTurnButtons();
    // The next press towards the current goal, from the board modes.
    Action towardsGoal();
    // The next press towards the proposal at the front: the owner's trade button, then the
    // composer.
    Action towardsProposal();
    // The proposals the consultant's plan would make now, in the order it makes them.
    std::vector<Proposal> planProposals();
    // Makes the next part of the turn-end plan; false when the plan is done.
    bool planTurnEnd();
    bool goalDone(const Goal& goal) const;
    void startGoals(const std::vector<tycoon::BusinessConsultant::Step>& steps);

    HumanPolicy policy;
    std::unique_ptr<tycoon::BusinessConsultant> consultant_;
    std::int64_t finger = 0;
    bool held = false;  // a touch is down, to be lifted next frame where it went down
    glm::vec2 heldAt{0.0f};
    double unansweredSince = -1;
    std::string lastPressed;  // the button pressed last, and how many times in a row
    int pressedInARow = 0;  // a shown popup the policy has had nothing to press on since then
    int settle = 0;     // frames to wait before deciding again
    int presses = 0;
    std::vector<std::string> faults;
    std::set<std::string> coveredSeen;  // the monkey's covered buttons, each told once

    // The sensible policy's plan after a roll: 0 not begun, 1 raising cash, 2 building,
    // 3 proposing trades, 4 buying back, 5 done.
    int turnEndPart = 0;
    bool goingBankrupt = false;
    bool rolledThisTurn = false;
    std::vector<Goal> goals;  // front first
    std::vector<Proposal> proposals;  // front first; the first one agreed ends them
    bool proposalSubmitted = false;
    int proposalPresses = 0;
    std::optional<int> bid;  // the bid being typed for the keypad now open
    double endScreenSince = -1;
    bool startedOnline = false;
    double lobbyStartSince = -1;
};

}  // namespace runners::sim
