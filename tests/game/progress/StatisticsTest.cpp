// The lifetime statistics and rating points: kept in the store across runs, counted once for a
// game that ends (also when it ends in a run after the one that saved it), never for a game left
// unfinished; the records a turn of the human sets and the achievements they report.
#include "SaveFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/players/HumanPlayer.h"
#include "game/progress/GameLoader.h"
#include "game/progress/ScoreSystem.h"
#include "game/progress/UserModel.h"
#include "game/ui/WinLooseMenuScript.h"

namespace {

using testing_support::SaveFixture;
using tycoon::GameStateSaver;
using tycoon::ScoreSystem;
using Keys = tycoon::ScoreSystem::IntegerMemoryKeys;

struct Statistics : SaveFixture {
    int won() const { return ScoreSystem::instance().getIntValue(Keys::WonSoloGames); }
    int points() const { return tycoon::UserModel::instance().getPoints(); }
    // The new-game popup's start, as the player presses it.
    void startFromPopup(int players) {
        tycoon::GameManager::instance().numberOfPlayers = players;
        e->prefs().setInt("numberOfPlayers", players);
        menu->popups.startMenu->setActive(true);
        hb->runFrames(1);
        tycoon::InputManager::simulatedClickButton() = "StartMenu_StartButton";
        hb->runFrames(2);
    }
};

TEST_F(Statistics, AGameIsCountedOnceAtItsEndAcrossRunsAndNeverWhileUnfinished) {
    open();
    startFromPopup(2);
    EXPECT_EQ(ScoreSystem::instance().getIntValue(Keys::PlayedSoloGames), 1);
    EXPECT_EQ(points(), 50) << "a solo game pledges no points";
    newGame(2);
    GameStateSaver::instance().saveCurrentPlayerId(human());
    ASSERT_TRUE(GameStateSaver::instance().isGameSaved());
    close();

    // Continued, unfinished: nothing counted, nothing shown.
    open();
    ASSERT_TRUE(tycoon::GameLoader::continueGame());
    EXPECT_FALSE(shown(menu->popups.winLooseMenu));
    EXPECT_EQ(won(), 0);
    EXPECT_EQ(points(), 50);
    EXPECT_EQ(ScoreSystem::instance().getIntValue(Keys::PlayedSoloGames), 1) << "a continued game is not a new one";
    // The robot's bankruptcy reaches the store; the run ends before its end screen shows.
    e->prefs().setInt(GameStateSaver::key(GameStateSaver::PlayerMemoryKeys::PLAYER_IS_BANKRUPT, robot()), 1);
    close();

    // The next run ends the game it continues, and counts it.
    open();
    ASSERT_TRUE(tycoon::GameLoader::continueGame());
    ASSERT_TRUE(shown(menu->popups.winLooseMenu));
    EXPECT_EQ(won(), 1);
    EXPECT_EQ(points(), 55);
    EXPECT_FALSE(GameStateSaver::instance().isGameSaved());
    close();

    // Counted and gone: the next runs have nothing to continue and count nothing again.
    for (int run = 0; run < 2; ++run) {
        open();
        EXPECT_FALSE(GameStateSaver::instance().isGameSaved());
        EXPECT_FALSE(tycoon::GameLoader::continueGame());
        EXPECT_EQ(won(), 1);
        EXPECT_EQ(points(), 55);
        EXPECT_EQ(ScoreSystem::instance().getIntValue(Keys::PlayedSoloGames), 1);
        close();
    }
}

TEST_F(Statistics, DamagedValuesReadWithinRange) {
    open();
    e->prefs().setInt("user_points", -40);
    e->prefs().setInt(ScoreSystem::key(Keys::MaxCash), -3);
    EXPECT_EQ(points(), 0);
    EXPECT_EQ(ScoreSystem::instance().getIntValue(Keys::MaxCash), 0);
    e->prefs().setString(ScoreSystem::key(Keys::WonSoloGames), "many");
    EXPECT_EQ(won(), 0) << "a value of another type is no value";
    ScoreSystem::instance().increment(Keys::WonSoloGames, 1);
    EXPECT_EQ(won(), 1);
}

// The records of a turn of the human, the achievements they report, and the highest net worth
// sent to its leaderboard only when it beats the last one sent by more than 500, and not twice
// within 5 s.
TEST_F(Statistics, TheHumansTurnEndSetsRecordsThatReportAchievements) {
    std::vector<std::string> services;
    engine::log::setSink([&](engine::LogLevel, std::string_view line) {
        if (line.rfind("game services: ", 0) == 0) services.emplace_back(line.substr(15));
    });
    open();
    newGame(2);
    tycoon::AbstractPlayer& me = player(human());
    // Every square: eight complete groups, four transports, two companies; hotels on eight lands.
    for (tycoon::LandScript* land : tycoon::LandsController::getLands())
        if (land && land->price > 0) me.buy(0, land->id);
    int hotels = 0;
    for (tycoon::LandScript* land : tycoon::LandsController::getLands())
        if (land && land->type == tycoon::LandType::Land && hotels < 8) {
            land->houseCount = 5;
            ++hotels;
        }
    me.setInitialCash(20000);
    hb->runFor(5.5);  // the first submission of a run waits 5 s too
    services.clear();
    me.doTurnFinishActions();
    const auto count = [&](const std::string& line) { return std::count(services.begin(), services.end(), line); };
    for (const char* a : {"achievement achievement_transport_magnate", "achievement achievement_company_magnate",
                          "achievement achievement_world_class_karvonist", "achievement achievement_billionaire_karvonist",
                          "achievement achievement_karvonist_hero", "achievement achievement_hotel_magnate"})
        EXPECT_EQ(count(a), 1) << a;
    EXPECT_EQ(ScoreSystem::instance().getIntValue(Keys::MaxKarvoniesCount), 8);
    EXPECT_EQ(ScoreSystem::instance().getIntValue(Keys::MaxHotelsCount), 8);
    EXPECT_EQ(ScoreSystem::instance().getIntValue(Keys::MaxHousesCount), 0) << "a hotel is not houses";
    EXPECT_EQ(ScoreSystem::instance().getIntValue(Keys::MaxTransportsCount), 4);
    EXPECT_EQ(ScoreSystem::instance().getIntValue(Keys::MaxCash), 20000);
    const int worth = me.getNetWorth();
    EXPECT_EQ(ScoreSystem::instance().getIntValue(Keys::MaxNetWorth), worth);
    EXPECT_EQ(count("score " + std::to_string(worth * 1000LL) + " to leaderboard_karvony_highest_net_worth"), 1);

    // The same again: the group achievements come at every offer, the record ones only when new.
    services.clear();
    me.setInitialCash(20000 + 600);
    me.doTurnFinishActions();
    EXPECT_EQ(count("achievement achievement_karvonist_hero"), 1);
    EXPECT_EQ(count("achievement achievement_transport_magnate"), 0);
    EXPECT_EQ(ScoreSystem::instance().getIntValue(Keys::MaxNetWorth), worth + 600);
    EXPECT_EQ(count("score " + std::to_string((worth + 600) * 1000LL) + " to leaderboard_karvony_highest_net_worth"), 0)
        << "within 5 s of the last";
    hb->runFor(5.5);
    services.clear();
    me.doTurnFinishActions();
    EXPECT_EQ(count("score " + std::to_string((worth + 600) * 1000LL) + " to leaderboard_karvony_highest_net_worth"), 1);
    services.clear();
    hb->runFor(5.5);
    me.setInitialCash(20000 + 1000);
    me.doTurnFinishActions();
    EXPECT_EQ(count("score " + std::to_string((worth + 1000) * 1000LL) + " to leaderboard_karvony_highest_net_worth"), 0)
        << "400 above the last sent is not enough";
    engine::log::setSink(nullptr);
}

TEST_F(Statistics, TheFiftiethSoloWinReportsBothWinAchievements) {
    std::vector<std::string> services;
    engine::log::setSink([&](engine::LogLevel, std::string_view line) {
        if (line.rfind("game services: achievement", 0) == 0) services.emplace_back(line.substr(27));
    });
    open();
    ScoreSystem::instance().setIntValue(Keys::WonSoloGames, 48);
    ScoreSystem::instance().increment(Keys::WonSoloGames, 1);
    EXPECT_EQ(services, std::vector<std::string>{"achievement_karvonist"});
    services.clear();
    ScoreSystem::instance().increment(Keys::WonSoloGames, 1);
    EXPECT_EQ(services, (std::vector<std::string>{"achievement_karvonist", "achievement_professional_karvony_player"}));
    engine::log::setSink(nullptr);
}

}  // namespace
