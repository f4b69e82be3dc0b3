// A solo game in the game scene played by touches alone, as a person plays it: the human's
// turns go from the roll button through the screens the squares open to the end-turn button,
// with the physical dice, while the robots play theirs.
#include <gtest/gtest.h>

#include <string>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/setup/GameStarter.h"
#include "game/turn/PawnController.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"
#include "scenes/Scenes.h"

namespace {

using tycoon::GameMenuController;
using tycoon::PawnController;

// Looks at the whole hierarchy: a button that is active on a hidden popup does not count as shown.
// Null counts as hidden.
bool shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }

// Each pass of the loop waits until something asks the human, answers it, and looks again. It ends
// after six turns closed with the end-turn button, or at the human's bankruptcy.
TEST(HumanGame, TheHumansTurnsArePlayedByTouchesThroughTheirScreens) {
    engine::Engine e{5};
    engine::HeadlessBackend hb{e};
    scenes::registerAll(e);
    ASSERT_TRUE(e.loadSceneNow(scenes::kGame));
    hb.runFrames(1);
    ASSERT_TRUE(tycoon::GameStarter::newSoloGame());
    GameMenuController& menu = *GameMenuController::instance();
    const int human = PawnController::humanId();
    ASSERT_GE(human, 0);
    engine::Input& input = engine::Input::of(e);
    const engine::Camera& ui = *e.find("UICamera")->getComponent<engine::Camera>();
    std::int64_t finger = 0;
    // The finger goes down and up in separate frames, so the press is seen before the release; two
    // more frames let the result show. Each touch takes a new finger id, used for both halves.
    const auto touch = [&](const engine::GameObject& button) {
        const glm::vec2 at = glm::vec2(ui.worldToScreenPoint(button.transform().position()));
        input.pointerDown(++finger, at);
        hb.runFrames(1);
        input.pointerUp(finger, at);
        hb.runFrames(2);
    };
    // Searches direct children only, hidden ones included. On a miss it records a failure and
    // returns the popup itself, so the caller still has a valid reference.
    const auto child = [](engine::GameObject& popup, const std::string& name) -> engine::GameObject& {
        for (engine::Transform* c : popup.transform().children())
            if (c->gameObject().name == name) return c->gameObject();
        ADD_FAILURE() << "no " << name << " on " << popup.name;
        return popup;
    };
    tycoon::GameMenuController::Popups& p = menu.popups;

    int rolls = 0, endedTurns = 0, answered = 0;
    tycoon::AbstractPlayer& me = *PawnController::getPlayer(human)->getModel();
    while (endedTurns < 6 && !me.getIsBankrupt()) {
        // Whatever the human is asked next; the robots play meanwhile.
        ASSERT_TRUE(hb.runUntil([&] {
            // Everything the loop can answer must be listed here; a question left out would hold
            // the wait until its limit of 300 s.
            return shown(menu.rollButton) || shown(menu.endTurnButton) || shown(menu.bankruptButton) || shown(p.buyMenu) ||
                   shown(p.infoMenu) || shown(p.jailMenu) || shown(p.auctionMenu) || shown(p.tradeMenu) || shown(p.bankruptMenu) ||
                   shown(p.tradeInfoMenu);
        }, 300.0)) << "the human is asked something; seat " << PawnController::getCurrentPlayerIndex() << " on turn, human " << human
                   << ", rolls " << rolls << ", ended " << endedTurns << ", answered " << answered << ", shown:" << [&] {
                          // Runs only when the wait fails: names the active popups, found as
                          // siblings of the auction menu.
                          std::string names;
                          for (engine::Transform* c : p.auctionMenu->transform().parent()->children())
                              if (c->gameObject().activeSelf()) names += " " + c->gameObject().name;
                          return names;
                      }();
        // Handled before the check of whose turn it is, since these can open while a robot plays.
        if (shown(p.auctionMenu) || shown(p.tradeMenu) || shown(p.bankruptMenu) || shown(p.tradeInfoMenu)) {
            // The auction and a robot's offer are answered "no", notices are closed.
            if (shown(p.auctionMenu) && shown(&child(*p.auctionMenu, "Page1"))) touch(*e.find("AuctionMenu_DeclineButton"));
            else if (shown(p.bankruptMenu)) touch(*e.find("BankruptMenu_OKButton"));
            else if (shown(p.tradeInfoMenu)) touch(child(*p.tradeInfoMenu, "TradeInfoMenu_OKButton"));
            else if (shown(p.tradeMenu)) touch(child(*p.tradeMenu, "TradeMenu_DeclineButton"));
            // Gives the screen time to change. An auction not on its first page gets no touch,
            // only this wait.
            hb.runFor(0.5);
            continue;
        }
        // What remains is asked on the human's own turn only.
        ASSERT_EQ(PawnController::getCurrentPlayerIndex(), human);
        if (shown(p.buyMenu)) {
            // Buys only with more than 8000 in cash; at exactly 8000 the offer is declined.
            touch(child(*p.buyMenu, me.getCash() > 8000 ? "BuyMenu_BuyButton" : "BuyMenu_DontBuyButton"));
            ++answered;
        } else if (shown(p.infoMenu)) {
            touch(child(*p.infoMenu, "ChanceMenu_OKButton"));
            ++answered;
        } else if (shown(p.jailMenu)) {
            // Rolling in jail is both an answer and a roll, so it raises both counts.
            touch(child(*p.jailMenu, "JailMenu_RollButton"));
            ++answered;
            ++rolls;
        } else if (shown(menu.rollButton)) {
            touch(*menu.rollButton);
            // The button must be gone by now, or the next pass would press it again for the same
            // roll.
            EXPECT_FALSE(shown(menu.rollButton));
            ++rolls;
        } else if (shown(menu.endTurnButton)) {
            touch(*menu.endTurnButton);
            // The turn must have passed within the frames that touch runs, before any further
            // waiting.
            EXPECT_NE(PawnController::getCurrentPlayerIndex(), human) << "the turn passed on";
            ++endedTurns;
        } else if (shown(menu.bankruptButton)) {
            // Takes two touches, the button and the prompt's yes; the bankruptcy then ends the
            // loop.
            touch(*menu.bankruptButton);
            ASSERT_TRUE(shown(p.playerBankruptPromtMenu));
            touch(child(*p.playerBankruptPromtMenu, "PlayerBankruptPromtMenu_YesButton"));
            EXPECT_TRUE(me.getIsBankrupt());
        }
    }
    // A turn may take more than one roll, so the counts need not be equal.
    EXPECT_GE(rolls, endedTurns);
    // Counts purchase offers, info screens and jail only, not auctions, trades or notices.
    EXPECT_GT(answered, 0) << "some square asked the human";
}

}  // namespace
