/*
 * Checks the clock text, the pausing of game time and the registry of named values. Pausing works
 * through the engine's time scale, where 0 means paused, and registry values last as long as the
 * current engine, so each of those tests creates its own.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/setup/Registry.h"
#include "game/setup/TimerUtil.h"

using tycoon::TimerUtil;

TEST(TimerUtil, TimeToStringTable) {
    // Fractions are cut off, not rounded. Hours appear from 3600 seconds on, without padding, and
    // do not wrap at a day: 90061 is 25 * 3600 + 60 + 1, giving 25:01:01.
    const std::pair<float, const char*> cases[] = {
        {0, "00:00"}, {5, "00:05"}, {59.9f, "00:59"}, {60, "01:00"}, {75, "01:15"}, {3599, "59:59"}, {3599.9f, "59:59"},
        {3600, "1:00:00"}, {3725, "1:02:05"}, {36000, "10:00:00"}, {90061, "25:01:01"},
    };
    for (auto [t, text] : cases) EXPECT_EQ(TimerUtil::timeToString(t), text) << t;
}

TEST(TimerUtil, PauseAndReleaseLogOnlyWhenTheyChangeSomething) {
    std::vector<std::string> lines;
    engine::Engine e;
    engine::log::setSink([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    TimerUtil::release();
    EXPECT_FALSE(TimerUtil::paused());
    TimerUtil::pause();
    TimerUtil::pause();
    EXPECT_TRUE(TimerUtil::paused());
    EXPECT_EQ(e.time().timeScale, 0);
    TimerUtil::release();
    TimerUtil::release();
    // The sink holds a reference to the local vector, so it is removed before the vector goes
    // away. Of the five calls so far, only the first pause and the release after it logged a line.
    engine::log::setSink(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_EQ(e.time().timeScale, 1);
    e.time().timeScale = 0.5f;  // slowed, not stopped: not paused, and release restores 1
    EXPECT_FALSE(TimerUtil::paused());
    TimerUtil::release();
    EXPECT_EQ(e.time().timeScale, 1);
}

TEST(Registry, MissingNamesReadAsZeroOrEmptyAndSetsReplaceAndANewGameForgets) {
    // Held in an optional so that emplace can destroy this engine and build the next one in its
    // place.
    std::optional<engine::Engine> e(std::in_place, 1);
    EXPECT_EQ(tycoon::Registry::getInt("isDouble"), 0);
    EXPECT_EQ(tycoon::Registry::getFloat("x"), 0.0f);
    EXPECT_EQ(tycoon::Registry::getString("x"), "");
    tycoon::Registry::setInt("lastRoll", 7);
    tycoon::Registry::setInt("lastRoll", 11);
    tycoon::Registry::setString("lastRoll", "text");  // each type has its own names
    EXPECT_EQ(tycoon::Registry::getInt("lastRoll"), 11);
    EXPECT_EQ(tycoon::Registry::getString("lastRoll"), "text");
    e.emplace(2);  // a new engine is a new game
    EXPECT_EQ(tycoon::Registry::getInt("lastRoll"), 0);
}
