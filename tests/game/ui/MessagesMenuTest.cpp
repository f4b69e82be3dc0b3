// The messages popup in a solo game: it stands the game still while it shows (the button is an
// online game's, but the popup keeps to the clock's rule wherever it opens) and lets go only of
// the pause it made. The online side is tested on devices meeting in a room (QuickMessagesTest).
#include <gtest/gtest.h>

#include "GameSceneTable.h"
#include "engine/input/Input.h"
#include "game/ui/InfoPanelScript.h"
#include "game/ui/PlayerUIMessageScript.h"
#include "game/setup/TimerUtil.h"
#include "game/session/GameScreens.h"
#include "game/ui/MessagesMenuScript.h"

namespace {

using testing_support::GameSceneTable;
using tycoon::TimerUtil;

TEST(MessagesMenu, InASoloGameStandsTheGameStillAndLetsGoOnlyOfItsOwnPause) {
    GameSceneTable t{3};
    EXPECT_FALSE(GameSceneTable::shown(t.e.find("MessageButton1"))) << "quick messages are for online games";
    t.press("MessageButton1");
    ASSERT_TRUE(GameSceneTable::shown(t.popups().messagesPage));
    EXPECT_EQ(tycoon::MessagesMenuScript::opponentId(), 1);
    EXPECT_TRUE(TimerUtil::paused());
    t.press("MessagesMenu_CancelButton");
    EXPECT_FALSE(GameSceneTable::shown(t.popups().messagesPage));
    EXPECT_FALSE(TimerUtil::paused());

    // Over the pause page (which the button refuses, but a popup may still be left open under
    // another): closing it leaves the page's pause in force.
    t.press("MessageButton0");
    EXPECT_FALSE(GameSceneTable::shown(t.popups().messagesPage)) << "no message to oneself";
    t.press("PauseButton");
    ASSERT_TRUE(TimerUtil::paused());
    t.press("MessageButton2");
    EXPECT_FALSE(GameSceneTable::shown(t.popups().messagesPage)) << "not over another popup";
    t.popups().messagesPage->setActive(true);
    t.press("MessagesMenu_CancelButton");
    EXPECT_TRUE(TimerUtil::paused()) << "the pause page's own";
    t.press("PauseMenu_ResumeButton");
    EXPECT_FALSE(TimerUtil::paused());
}

// The keys take the buttons' road: W writes, Enter ends typing and then sends, Esc closes.
TEST(MessagesMenu, AnswersItsKeys) {
    GameSceneTable t{3};
    engine::Input& input = engine::Input::of(t.e);
    const auto key = [&](char k) {
        k == 27 ? input.pressBackKey() : input.pressKey(k);
        t.hb.runFrames(3);
    };
    t.press("MessageButton2");
    auto& menu = *t.popups().messagesPage->getComponent<tycoon::MessagesMenuScript>();
    key('w');
    ASSERT_NE(menu.keyboard, nullptr);
    input.typeText("gg");
    input.submitText();
    t.hb.runFrames(2);
    EXPECT_EQ(menu.customMessage, "gg");
    key('\n');
    EXPECT_FALSE(GameSceneTable::shown(t.popups().messagesPage)) << "sent";
    // Shown here as on every device (a solo game has nobody to send it to).
    const auto* line = tycoon::PawnController::getPlayer(0)->infoPanel->messageText;
    ASSERT_TRUE(line->gameObject().activeSelf());
    EXPECT_EQ(line->text->text, "@" + t.player(2).playerName + " gg");
    t.press("MessageButton1");
    key(27);
    EXPECT_FALSE(GameSceneTable::shown(t.popups().messagesPage));
    EXPECT_FALSE(GameSceneTable::shown(t.popups().pauseMenu)) << "Esc closes the messages, not the game";
}

}  // namespace

namespace {

// The online turn timer presses the roll button through its last 20 s: behind the messages popup
// (or any popup that blocks the board) the press waits, rather than being refused with the fail
// sound at every step, and comes once the popup has closed.
TEST(MessagesMenu, TheTimersRollPressWaitsForThePopupToClose) {
    GameSceneTable t{3};
    tycoon::PawnController::instance()->startGame();
    t.hb.runFrames(2);
    ASSERT_TRUE(GameSceneTable::shown(t.menu->rollButton)) << "the human's turn";
    t.press("MessageButton1");
    ASSERT_TRUE(GameSceneTable::shown(t.popups().messagesPage));
    tycoon::GameScreens::current().pressRollButtonIfShown();
    EXPECT_EQ(tycoon::InputManager::simulatedClickButton(), "");
    t.press("MessagesMenu_CancelButton");
    tycoon::GameScreens::current().pressRollButtonIfShown();
    EXPECT_EQ(tycoon::InputManager::simulatedClickButton(), "RollButton");
}

}  // namespace
