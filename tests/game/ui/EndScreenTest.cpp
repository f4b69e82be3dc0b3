// The end screen of a solo game: the ranking of every seat, the rating points of the human's
// place for a win or a loss at two, three and four seats, the statistics and the sounds, the
// reveal from last place to first, and its buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameSceneTable.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/frontend/MainMenuController.h"
#include "game/presentation/SoundEffects.h"
#include "game/progress/GameStateSaver.h"
#include "game/progress/ScoreSystem.h"
#include "game/progress/UserModel.h"
#include "game/setup/StringFormatter.h"
#include "game/turn/TimeController.h"
#include "game/ui/WinLooseMenuScript.h"

namespace {

using testing_support::GameSceneTable;
using tycoon::ScoreSystem;
using Keys = tycoon::ScoreSystem::IntegerMemoryKeys;

struct Case {
    const char* what;
    int players;
    std::vector<int> cash;          // by seat; the human is seat 0
    std::vector<int> bankruptOrder;  // seats in the order they went bankrupt
    int startPoints;
    std::vector<int> ranking;
    int change;
    const char* pointsText;
    bool green;
    int endPoints;
};

// Game time passes between bankruptcies, so a later one ranks higher.
void goBankrupt(GameSceneTable& t, const std::vector<int>& seats) {
    for (int s : seats) {
        t.player(s).setBankrupt();
        t.hb.runFor(0.5);
    }
}

TEST(EndScreen, RanksEverySeatAndGivesOrTakesThePointsOfTheHumansPlace) {
    const Case cases[] = {
        {"2 seats, won", 2, {9000, 100}, {1}, 50, {0, 1}, 5, "POINTS +5", true, 55},
        {"2 seats, lost", 2, {-100, 9000}, {0}, 50, {1, 0}, -5, "POINTS -5", false, 45},
        {"3 seats, won", 3, {9000, 0, 0}, {2, 1}, 50, {0, 1, 2}, 10, "POINTS +10", true, 60},
        {"3 seats, lost after a robot", 3, {-1, 100, 9000}, {1, 0}, 50, {2, 0, 1}, 5, "POINTS +5", true, 55},
        {"3 seats, lost first", 3, {-1, 100, 9000}, {0}, 50, {2, 1, 0}, -5, "POINTS -5", false, 45},
        {"4 seats, won", 4, {9000, 0, 0, 0}, {3, 1, 2}, 50, {0, 2, 1, 3}, 10, "POINTS +10", true, 60},
        {"4 seats, lost, robots by net worth", 4, {-1, 500, 9000, 3000}, {0}, 50, {2, 3, 1, 0}, -10, "POINTS -10", false, 40},
        {"4 seats, lost third", 4, {-1, 500, 9000, 3000}, {1, 0}, 50, {2, 3, 0, 1}, 1, "POINTS +1", true, 51},
        {"4 seats, lost with 3 points", 4, {-1, 500, 9000, 3000}, {0}, 3, {2, 3, 1, 0}, -10, "POINTS -10", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> events;
        GameSceneTable t(c.players);
        engine::log::setSink([&](engine::LogLevel, std::string_view line) {
            // The game's own events; the services' (sign-in, reminder) come and go on their own.
            if (line.rfind("analytics: ", 0) == 0 && line.rfind("analytics: ps_", 0) != 0 &&
                line != "analytics: notification_scheduled")
                events.emplace_back(line.substr(11));
        });
        t.e.prefs().setInt(tycoon::UserModel::pointsKey, c.startPoints);
        for (int s = 0; s < c.players; ++s) t.player(s).setInitialCash(c.cash[static_cast<size_t>(s)]);
        goBankrupt(t, c.bankruptOrder);
        const bool won = c.bankruptOrder.size() == static_cast<size_t>(c.players - 1) &&
                         std::find(c.bankruptOrder.begin(), c.bankruptOrder.end(), 0) == c.bankruptOrder.end();
        t.hb.runFor(3.0);  // earlier sounds have ended
        t.menu->openEndScreen(won);
        const auto heard = engine::Audio::of(t.e).playingClips();
        auto& end = *t.popups().winLooseMenu->getComponent<tycoon::WinLooseMenuScript>();

        EXPECT_EQ(end.getOrdering(), c.ranking);
        EXPECT_EQ(end.getPointsChange(), c.change);
        EXPECT_EQ(end.points->text, c.pointsText);
        EXPECT_EQ(end.points->color, c.green ? glm::vec4(0, 1, 0, 1) : glm::vec4(1, 0, 0, 1));
        EXPECT_EQ(tycoon::UserModel::instance().getPoints(), c.endPoints);
        EXPECT_EQ(ScoreSystem::instance().getIntValue(Keys::WonSoloGames), won ? 1 : 0);
        EXPECT_EQ(end.title->text, won ? "YOU WON" : "GAME OVER");
        const tycoon::SoundEffects& sounds = *tycoon::SoundEffects::instance();
        EXPECT_NE(std::find(heard.begin(), heard.end(), won ? sounds.win : sounds.loose), heard.end());
        EXPECT_EQ(std::find(heard.begin(), heard.end(), won ? sounds.loose : sounds.win), heard.end());
        std::vector<std::string> expected = {won ? "win_solo" : "loose_solo"};
        if (c.endPoints == 0 && c.startPoints + c.change < 0) expected.push_back("points_goes_minus");
        expected.push_back(c.change < 1 ? "points_adjust_take" : "points_adjust_give");
        EXPECT_EQ(events, expected);
        EXPECT_FALSE(tycoon::TimeController::instance()->isTicking) << "the turn timer stops for good";

        // Rows beyond the table hide; the rows show from last place to first.
        for (size_t row = 0; row < 4; ++row)
            EXPECT_EQ(end.playerNames[row]->gameObject().activeSelf(), static_cast<int>(row) < c.players) << "row " << row;
        for (int row = c.players - 1; row >= 0; --row) {
            const auto r = static_cast<size_t>(row);
            ASSERT_TRUE(t.hb.runUntil([&] { return !end.playerNames[r]->text.empty(); }, 1.0)) << "row " << row;
            for (int above = 0; above < row; ++above)
                EXPECT_TRUE(end.playerNames[static_cast<size_t>(above)]->text.empty()) << "row " << above << " before row " << row;
            const tycoon::AbstractPlayer& seat = t.player(c.ranking[r]);
            EXPECT_EQ(end.playerNames[r]->text, seat.playerName);
            EXPECT_EQ(end.netWorths[r]->text, seat.getIsBankrupt() ? "Bankrupt" : "Net Worth: " +
                                                                                       tycoon::StringFormatter::formatMoney(seat.getNetWorth()));
        }
        engine::log::setSink(nullptr);
    }
}

// Shown again in the same game (the popup closed and opened), nothing is counted twice; a table of
// robots only counts nothing at all.
TEST(EndScreen, CountsAGameOnceAndATableOfRobotsNever) {
    {
        GameSceneTable t(2);
        goBankrupt(t, {1});
        t.menu->openEndScreen(true);
        t.popups().winLooseMenu->setActive(false);
        t.menu->openEndScreen(true);
        EXPECT_EQ(ScoreSystem::instance().getIntValue(Keys::WonSoloGames), 1);
        EXPECT_EQ(tycoon::UserModel::instance().getPoints(), 55);
    }
    GameSceneTable robots(3);
    tycoon::PawnController::humanId() = -1;
    goBankrupt(robots, {1, 2});
    robots.menu->openEndScreen(false);
    auto& end = *robots.popups().winLooseMenu->getComponent<tycoon::WinLooseMenuScript>();
    EXPECT_EQ(end.getOrdering(), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(end.points->text, "");
    EXPECT_EQ(tycoon::UserModel::instance().getPoints(), 50);
    EXPECT_EQ(ScoreSystem::instance().getIntValue(Keys::WonSoloGames), 0);
    EXPECT_EQ(robots.e.prefs().hasKey("user_points"), false) << "nothing written";
}

// The last robot goes bankrupt in its own turn: the game is over, and the turn does not come back
// to the winner (whose roll button would lie under the end screen, open to a touch).
TEST(EndScreen, AfterTheLastRobotsBankruptcyNothingMoreIsPlayed) {
    GameSceneTable t(2);
    auto& pc = *tycoon::PawnController::instance();
    pc.startGame();
    t.hb.runFrames(2);
    t.menu->hidePlayerActionButtons();
    t.menu->rollButton->setActive(false);
    pc.setCurrentPlayerId(1);
    t.player(1).setInitialCash(-50000);  // whatever it lands on, it cannot pay its way out
    pc.doNextRoll();
    ASSERT_TRUE(t.hb.runUntil([&] { return GameSceneTable::shown(t.popups().winLooseMenu); }, 30.0));
    t.hb.runFor(10.0);
    EXPECT_EQ(pc.getCurrentPlayerIndex(), 1) << "the turn stays where the game ended";
    EXPECT_FALSE(GameSceneTable::shown(t.menu->rollButton));
    EXPECT_FALSE(GameSceneTable::shown(t.menu->endTurnButton));
}

// NEW GAME goes back to the new-game popup, the menu button to the menu's home page, QUIT leaves.
TEST(EndScreen, ItsButtonsStartAgainGoToTheMenuOrLeave) {
    for (const char* button : {"NewGameButton", "WinLooseMenu_MenuButton", "QuitButton"}) {
        SCOPED_TRACE(button);
        GameSceneTable t(2);
        goBankrupt(t, {0});
        t.menu->openEndScreen(false);
        ASSERT_NE(GameSceneTable::find(*t.popups().winLooseMenu, button), nullptr) << "the end screen has the button";
        t.press(button);
        t.hb.runFrames(2);
        const std::string b = button;
        if (b == "QuitButton") {
            EXPECT_TRUE(t.e.quitRequested());
        } else if (b == "NewGameButton") {
            ASSERT_NE(tycoon::GameMenuController::instance(), nullptr);
            EXPECT_TRUE(GameSceneTable::shown(tycoon::GameMenuController::instance()->popups.startMenu)) << "the new-game popup";
        } else {
            EXPECT_EQ(t.e.activeScene().name(), scenes::kMenu);
            ASSERT_NE(tycoon::MainMenuController::instance(), nullptr);
            EXPECT_TRUE(GameSceneTable::shown(tycoon::MainMenuController::instance()->popups.homeMenu));
        }
        EXPECT_FALSE(tycoon::GameStateSaver::instance().isGameSaved());
    }
}

}  // namespace
