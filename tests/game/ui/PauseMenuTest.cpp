// The pause page and the rules page it opens, pressed by touch and by their keys (P and the back
// key take the buttons' road), the game clock they stop, and the rewarded video offered beside
// the bankruptcy button when the advertising service has none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameSceneTable.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/store/PrefsStore.h"
#include "game/frontend/MainMenuController.h"
#include "game/services/AdsController.h"
#include "game/setup/TimerUtil.h"
#include "scenes/Scenes.h"

namespace {

using testing_support::GameSceneTable;

struct PausePage : ::testing::Test {
    GameSceneTable t{3};
    engine::Input& input = engine::Input::of(t.e);

    void SetUp() override {
        ASSERT_TRUE(GameSceneTable::shown(t.menu->pauseButton)) << "a table with a human has the pause button";
        tycoon::PawnController::instance()->startGame();
        t.hb.runFrames(2);
    }
    double gameTime() const { return t.e.time().time; }
    bool paused() { return GameSceneTable::shown(t.popups().pauseMenu); }
    bool rules() { return GameSceneTable::shown(t.popups().rulesMenu); }
    void key(char k) {
        k == 27 ? input.pressBackKey() : input.pressKey(k);
        t.hb.runFrames(3);
    }
};

TEST_F(PausePage, StopsTheGameClockAndTheRobotsUntilResumed) {
    // A robot's turn is on when the page opens.
    auto& pc = *tycoon::PawnController::instance();
    t.menu->hidePlayerActionButtons();
    pc.setCurrentPlayerId(1);
    t.press("PauseButton");
    ASSERT_TRUE(paused());
    EXPECT_TRUE(tycoon::TimerUtil::paused());
    pc.doNextRoll();
    const double frozen = gameTime();
    const int square = tycoon::PawnController::getPlayer(1)->getCurrentPosition();
    t.hb.runFrames(150);  // five seconds of frames (game time would never reach 5 s)
    EXPECT_EQ(gameTime(), frozen) << "game time stands still";
    EXPECT_EQ(tycoon::PawnController::getPlayer(1)->getCurrentPosition(), square) << "the robot's pawn waits";

    t.press("PauseMenu_ResumeButton");
    EXPECT_FALSE(paused());
    EXPECT_FALSE(tycoon::TimerUtil::paused());
    t.hb.runFor(1.0);
    EXPECT_NEAR(gameTime() - frozen, 1.0, 0.1) << "and runs again";
    EXPECT_TRUE(t.hb.runUntil([&] { return tycoon::PawnController::getPlayer(1)->getCurrentPosition() != square; }, 15.0))
        << "the robot plays on";
}

TEST_F(PausePage, PAndTheBackKeyOpenAndCloseItLikeItsButtons) {
    const struct {
        char open, close;
    } cases[] = {{'p', 'p'}, {27, 27}, {'p', 27}, {27, 'p'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("open ") + (c.open == 27 ? "Esc" : "P") + ", close " + (c.close == 27 ? "Esc" : "P"));
        key(c.open);
        EXPECT_TRUE(paused());
        EXPECT_TRUE(tycoon::TimerUtil::paused());
        key(c.close);
        EXPECT_FALSE(paused());
        EXPECT_FALSE(tycoon::TimerUtil::paused());
    }
    // Another popup that blocks the board keeps the keys for its own buttons.
    t.popups().bankruptMenu->setActive(true);
    key('p');
    key(27);
    EXPECT_FALSE(paused());
    t.press("BankruptMenu_OKButton");
    EXPECT_FALSE(GameSceneTable::shown(t.popups().bankruptMenu));
    EXPECT_FALSE(tycoon::TimerUtil::paused()) << "the notice's OK lets the game go on";
}

TEST_F(PausePage, TheRulesTakeItsPlaceAndTheGameStaysPausedUntilResumed) {
    t.press("PauseButton");
    t.press("RulesButton");
    EXPECT_TRUE(rules());
    EXPECT_FALSE(paused()) << "the rules stand in for the pause page";
    EXPECT_TRUE(tycoon::TimerUtil::paused());
    key(27);
    EXPECT_FALSE(rules());
    EXPECT_TRUE(paused()) << "back to the pause page";
    EXPECT_TRUE(tycoon::TimerUtil::paused());
    t.press("RulesButton");
    t.press("RulesMenuBackButton");
    EXPECT_TRUE(paused());
    EXPECT_TRUE(tycoon::TimerUtil::paused());
    key(27);
    EXPECT_FALSE(paused());
    EXPECT_FALSE(tycoon::TimerUtil::paused());
}

TEST_F(PausePage, OnlineItPausesNothing) {
    tycoon::GameManager::instance().isOnline = true;
    t.press("PauseButton");
    EXPECT_TRUE(paused());
    EXPECT_FALSE(tycoon::TimerUtil::paused()) << "the other devices play on";
    const double before = gameTime();
    t.hb.runFor(1.0);
    EXPECT_GT(gameTime(), before);
    t.press("PauseButton");
    EXPECT_FALSE(paused());
    tycoon::GameManager::instance().isOnline = false;
}

// With no video ready (the house cards turned off) the offer beside the bankruptcy button stays
// hidden, and a press (a stale one) is refused without touching the debt.
TEST_F(PausePage, WithoutAVideoTheDebtOfferIsHiddenAndAPressIsRefused) {
    t.e.prefs().setInt(tycoon::AdsController::houseAdsSetting, 0);
    std::vector<std::string> lines;
    engine::log::setSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    tycoon::AbstractPlayer& human = t.player(0);
    human.setInitialCash(-700);
    t.menu->showHumanTurnEnd(true);
    t.hb.runFrames(1);
    ASSERT_TRUE(GameSceneTable::shown(t.menu->bankruptButton));
    engine::GameObject* video = GameSceneTable::find(*t.menu->bankruptButton, "VideoPayDebtButton");
    ASSERT_NE(video, nullptr);
    EXPECT_FALSE(video->activeSelf());
    t.press("VideoPayDebtButton");
    EXPECT_EQ(human.getCash(), -700);
    EXPECT_TRUE(GameSceneTable::shown(t.menu->bankruptButton));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Event Tracked: rewarded_interstitial_not_available"), lines.end());
    engine::log::setSink(nullptr);
}

}  // namespace

namespace {

// MENU leaves the paused game for the menu, which opens on its home page with the clock running.
TEST_F(PausePage, MenuGoesToTheMenuSceneWithTheClockRunningAgain) {
    t.press("PauseButton");
    ASSERT_TRUE(tycoon::TimerUtil::paused());
    t.press("MenuButton");
    ASSERT_TRUE(t.hb.runUntil([&] { return tycoon::MainMenuController::instance() != nullptr; }, 2.0));
    t.hb.runFrames(2);
    EXPECT_EQ(t.e.activeScene().name(), scenes::kMenu);
    EXPECT_TRUE(GameSceneTable::shown(tycoon::MainMenuController::instance()->popups.homeMenu));
    EXPECT_FALSE(tycoon::TimerUtil::paused());
    EXPECT_EQ(t.e.time().timeScale, 1.0f);
}

}  // namespace
