// A whole game of robots only, on the game scene, headless and seeded.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/events/EventLog.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/robot/RobotTable.h"
#include "game/setup/GameManager.h"
#include "game/setup/Registry.h"
#include "game/trade/TradeWatcher.h"
#include "game/turn/PawnController.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/WinLooseMenuScript.h"
#include "game/setup/GameStarter.h"
#include "scenes/Scenes.h"

namespace {

using tycoon::PawnController;

// Loads the game scene with a fixed seed, so a failing game can be replayed. hb refers to e and is
// declared after it, so it is destroyed first.
struct RobotOnlyGame : ::testing::Test {
    std::array<std::int64_t, 4> logged{};  // cash changes carried by the event lines, per seat
    int linesSeen = 0;
    engine::Engine e{20240611};
    engine::HeadlessBackend hb{e};

    void SetUp() override {
        // A line logged at Error or above fails the running test, even when no expectation looks
        // at it.
        engine::log::setSink([](engine::LogLevel level, std::string_view line) {
            if (level >= engine::LogLevel::Error) ADD_FAILURE() << line;
        });
        scenes::registerAll(e);
        // A fatal failure here skips the test body, while TearDown() still runs.
        ASSERT_TRUE(e.loadSceneNow(scenes::kGame));
        hb.runFrames(1);
    }
    void TearDown() override {
        // The listener installed by the test captures this, so it has to go before the fixture
        // does. The log sink and humanId outlive the fixture too and would otherwise reach the
        // next test.
        tycoon::EventLog::clear();
        engine::log::setSink(nullptr);
        PawnController::humanId() = 0;
    }
    tycoon::AbstractPlayer& seat(int i) { return *PawnController::getPlayer(i)->getModel(); }
};

TEST_F(RobotOnlyGame, FourRobotsPlayASeededGameToItsEnd) {
    // Start::Later leaves room to install the listener before startGame(); a cash line missed at
    // the start would break the sums below.
    tycoon::GameStarter::robotTable({.players = 4, .initialCash = 15000, .hardness = {0, 1, 2, 1}}, tycoon::GameStarter::Start::Later);
    tycoon::EventLog::install([this](std::string_view, int, const std::vector<tycoon::EventField>&,
                                     const tycoon::EventLog::CashChanges& changes) {
        ++linesSeen;
        for (size_t i = 0; i < 4; ++i) logged[i] += changes[i];
    });
    PawnController::instance()->startGame();
    // The limit is eight hours on the headless clock; reaching it means the game did not end, and
    // the test stops here.
    ASSERT_TRUE(hb.runUntil([] { return tycoon::isRobotGameOver(); }, 8 * 3600.0));

    int winner = -1;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Every cash change of the game is carried by some line.
        EXPECT_EQ(15000 + logged[static_cast<size_t>(i)], seat(i).getCash());
        if (!seat(i).getIsBankrupt()) winner = i;
    }
    ASSERT_NE(winner, -1);
    // Bankrupt seats own nothing.
    for (const tycoon::LandScript* land : tycoon::LandsController::getLands()) {
        // An owner of -1 is the bank; a square with another owner has to belong to the survivor.
        if (land->ownerId != -1) {
            EXPECT_EQ(land->ownerId, winner) << land->id;
        }
    }

    // The end screen ranks the last seat first; the game then stands still.
    auto* menu = tycoon::GameMenuController::instance();
    ASSERT_TRUE(menu && menu->popups.winLooseMenu->activeSelf());
    hb.runFor(5);
    EXPECT_EQ(menu->popups.winLooseMenu->getComponent<tycoon::WinLooseMenuScript>()->getOrdering().front(), winner);
    // Counted once the end screen is up: a single further line in the next 60 seconds would mean
    // that the game still goes on.
    const int seen = linesSeen;
    hb.runFor(60);
    EXPECT_EQ(linesSeen, seen);
}

}  // namespace
