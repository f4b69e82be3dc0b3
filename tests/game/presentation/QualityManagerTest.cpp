// Rendering quality by measured frame rate: the modes' settings, remembering the choice, and
// the frame-rate watch that picks the mode.
#include <gtest/gtest.h>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/render/QualitySettings.h"
#include "engine/store/PrefsStore.h"
#include "game/presentation/PerformanceUtilScript.h"
#include "game/presentation/QualityManager.h"
#include "game/setup/TimerUtil.h"

using tycoon::PerformanceUtilScript;
using tycoon::QualityManager;
using Mode = QualityManager::QualityMode;

namespace {

// Holds nothing: each test makes its own engine, because the starting preferences and the frame
// length differ from test to test.
struct Quality : ::testing::Test {};

TEST_F(Quality, EachModeSetsAntiAliasingAndFilteringAndIsRemembered) {
    engine::Engine e(1);
    auto& q = engine::QualitySettings::of(e);
    // The order matters. Applying the mode already in force does nothing, so each row must differ
    // from the one before it, and NORMAL comes last because the repeat at the end asks for it
    // again.
    const struct {
        Mode mode;
        int samples;
        engine::AnisotropicFiltering aniso;
        const char* name;
    } table[] = {{Mode::LOW, 0, engine::AnisotropicFiltering::Enable, "LOW"},
                 {Mode::HIGH, 2, engine::AnisotropicFiltering::ForceEnable, "HIGH"},
                 {Mode::NORMAL, 0, engine::AnisotropicFiltering::ForceEnable, "NORMAL"}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        QualityManager::setQualitySettings(row.mode);
        EXPECT_EQ(q.antiAliasing, row.samples);
        EXPECT_EQ(q.anisotropicFiltering, row.aniso);
        EXPECT_EQ(e.prefs().getString(QualityManager::kPreference), row.name);
        // currentMode() reads the stored preference, while _currentMode() tells which mode was
        // applied last. They agree here because applying a mode also stores it.
        EXPECT_EQ(QualityManager::currentMode(), row.mode);
        EXPECT_EQ(QualityManager::_currentMode(), row.mode);
    }
    // The mode last applied again: no engine call, nothing stored.
    q.antiAliasing = 8;
    // No mode in the table uses 8 samples, and the key is now gone. If the repeated call did any
    // work, either the samples would change or the key would come back.
    e.prefs().deleteKey(QualityManager::kPreference);
    QualityManager::setQualitySettings(Mode::NORMAL);
    EXPECT_EQ(q.antiAliasing, 8);
    EXPECT_FALSE(e.prefs().hasKey(QualityManager::kPreference));
}

TEST_F(Quality, TheRememberedModeDefaultsToHighAndAnUnknownNameCountsAsMissing) {
    engine::Engine e(1);
    EXPECT_EQ(QualityManager::currentMode(), Mode::HIGH);
    e.prefs().setString(QualityManager::kPreference, "ULTRA");
    EXPECT_EQ(QualityManager::currentMode(), Mode::HIGH);
    e.prefs().setString(QualityManager::kPreference, "LOW");
    // Without an argument the stored mode is applied, here LOW.
    QualityManager::setQualitySettings();
    EXPECT_EQ(engine::QualitySettings::of(e).antiAliasing, 0);
    EXPECT_EQ(engine::QualitySettings::of(e).anisotropicFiltering, engine::AnisotropicFiltering::Enable);
}

TEST_F(Quality, AMachineAveraging22FramesASecondIsSetToNormalForTheNextStart) {
    auto prefs = engine::makeMemoryStore();
    // The engine takes the store over below. This pointer is for reading the result back and is
    // good as long as that engine holds the store.
    engine::PrefsStore* kept = prefs.get();
    {
        engine::Engine e(1);
        e.setPrefs(std::move(prefs));
        // Fixed frames of 1/22 s give a steady 22 frames a second, inside the NORMAL band of 20 to
        // 25.
        engine::HeadlessBackend hb(e, 1.0f / 22.0f);
        e.createObject("PerformanceUtil").addComponent<PerformanceUtilScript>();
        hb.runFrames(1);
        EXPECT_EQ(engine::QualitySettings::of(e).antiAliasing, 2) << "HIGH the first time";
        // The running time is 10.5 s here, then 59.5 s and 60.5 s. The first check has come by
        // 10.5 s and the second falls between the last two stops, so the mode has to hold until
        // then.
        hb.runFor(10.5);
        EXPECT_EQ(QualityManager::_currentMode(), Mode::HIGH) << "one check outside the band is not enough";
        hb.runFor(49.0);
        EXPECT_EQ(QualityManager::_currentMode(), Mode::HIGH);
        hb.runFor(1.0);
        EXPECT_EQ(QualityManager::_currentMode(), Mode::NORMAL) << "the second check in a row";
        EXPECT_EQ(engine::QualitySettings::of(e).antiAliasing, 0);
        EXPECT_EQ(PerformanceUtilScript::avgFPS(), 22.0f) << "measuring again since the decision";
        // The old store goes away with its engine at the end of this block, so the remembered mode
        // is copied to a new one while it can still be read.
        prefs = engine::makeMemoryStore();
        prefs->setString(QualityManager::kPreference, kept->getString(QualityManager::kPreference));
    }
    engine::Engine next(2);
    next.setPrefs(std::move(prefs));
    engine::HeadlessBackend hb(next);
    next.createObject("PerformanceUtil").addComponent<PerformanceUtilScript>();
    hb.runFrames(1);
    EXPECT_EQ(QualityManager::_currentMode(), Mode::NORMAL) << "remembered, even though this engine runs at 30";
    EXPECT_EQ(engine::QualitySettings::of(next).anisotropicFiltering, engine::AnisotropicFiltering::ForceEnable);
}

TEST_F(Quality, APausedGameMeasuresNothing) {
    engine::Engine e(1);
    engine::HeadlessBackend hb(e, 1.0f / 10.0f);
    e.createObject("PerformanceUtil").addComponent<PerformanceUtilScript>();
    hb.runFrames(1);
    // avgFPS() returns a reference, so a test can set the average directly.
    PerformanceUtilScript::avgFPS() = 30;
    tycoon::TimerUtil::pause();
    hb.runFrames(50);
    EXPECT_EQ(PerformanceUtilScript::avgFPS(), 30.0f);
    tycoon::TimerUtil::release();
    // Exactly one frame, since the average moves halfway to the new reading each time: 30 becomes
    // 20 after one frame of 10 a second and would be 15 after two.
    hb.runFrames(1);
    EXPECT_EQ(PerformanceUtilScript::avgFPS(), 20.0f) << "(30 + 10) / 2";
}

TEST_F(Quality, TheAverageChoosesTheModeAtTheBandEdges) {
    // A band includes its lower edge: below 20 is LOW, from 20 to just under 25 is NORMAL, and 25
    // or more is HIGH.
    const struct {
        float fps;
        Mode mode;
    } table[] = {{19.9f, Mode::LOW}, {20.0f, Mode::NORMAL}, {24.9f, Mode::NORMAL}, {25.0f, Mode::HIGH},
                 {35.0f, Mode::HIGH}, {12.0f, Mode::LOW}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.fps);
        engine::Engine e(1);
        auto& watch = e.createObject("PerformanceUtil").addComponent<PerformanceUtilScript>();
        // Starts in a mode other than the expected one, since otherwise staying put would pass as
        // a decision.
        const Mode from = row.mode == Mode::HIGH ? Mode::LOW : Mode::HIGH;
        QualityManager::setQualitySettings(from);
        // The old mode must still hold before each check, so the change can come only with the
        // last one. A check uses the average up and sets it to 0, which is why it is filled again
        // in every round.
        for (int check = 0; check < PerformanceUtilScript::kChecksToLeave; ++check) {
            EXPECT_EQ(QualityManager::_currentMode(), from);
            PerformanceUtilScript::avgFPS() = row.fps;
            watch.sendAnalytics();
            EXPECT_EQ(PerformanceUtilScript::avgFPS(), 0.0f);
        }
        EXPECT_EQ(QualityManager::_currentMode(), row.mode);
        // Nothing measured: no decision.
        watch.sendAnalytics();
        EXPECT_EQ(QualityManager::_currentMode(), row.mode);
    }
}

// The checks of one run, in order, and the mode after each.
TEST_F(Quality, AModeIsLeftAfterTwoChecksInARowAndASlowModeIsNotTriedAgain) {
    // One watch goes through the whole list, so a row depends on those before it. In NORMAL the
    // run 18, 30, 18 changes nothing, because the 30 breaks the count of slow checks; the next 18
    // makes two in a row and leads to LOW. From there 40 would point to HIGH, but HIGH and NORMAL
    // have both been left as too slow.
    engine::Engine e(1);
    auto& watch = e.createObject("PerformanceUtil").addComponent<PerformanceUtilScript>();
    QualityManager::setQualitySettings(Mode::HIGH);
    const struct {
        float fps;
        Mode after;
    } checks[] = {
        {22, Mode::HIGH},  {30, Mode::HIGH},   // back in the band: the count starts again
        {22, Mode::HIGH},  {15, Mode::LOW},    // two checks below HIGH's band, wherever they point
        {60, Mode::LOW},   {60, Mode::NORMAL}, // HIGH was too slow: up to NORMAL only
        {60, Mode::NORMAL}, {60, Mode::NORMAL},
        {22, Mode::NORMAL}, {18, Mode::NORMAL}, {30, Mode::NORMAL}, {18, Mode::NORMAL}, {18, Mode::LOW},
        {40, Mode::LOW},   {40, Mode::LOW},    // both faster modes were too slow
    };
    // Numbers the rows from 0 in the failure message, as several rows have the same values.
    int i = 0;
    for (const auto& c : checks) {
        SCOPED_TRACE(i++);
        PerformanceUtilScript::avgFPS() = c.fps;
        watch.sendAnalytics();
        EXPECT_EQ(QualityManager::_currentMode(), c.after);
    }
}

TEST_F(Quality, ASoftwareRendererStartsAtLowAndTheFrameCostIsTheMeasure) {
    engine::Engine e(1);
    // Set before the first frame, because that is when the watch picks and stores the starting
    // mode.
    engine::QualitySettings::of(e).softwareRenderer = true;
    engine::HeadlessBackend hb(e);  // frames of 1/30 s
    e.createObject("PerformanceUtil").addComponent<PerformanceUtilScript>();
    hb.runFrames(1);
    EXPECT_EQ(QualityManager::_currentMode(), Mode::LOW);
    EXPECT_EQ(e.prefs().getString(QualityManager::kPreference), "LOW");
    // Frames paced to 30 a second that each cost 10 ms read as 100 a second.
    e.time().frameCost = 0.01;
    PerformanceUtilScript::avgFPS() = 0;
    // Three frames are enough because an average of 0 means nothing measured yet, so the first
    // reading is taken whole. Halving from 0 would give 50, 75 and 87.5 instead of 100.
    hb.runFrames(3);
    EXPECT_NEAR(PerformanceUtilScript::avgFPS(), 100.0f, 0.01f);
    // Frames that drew no picture say nothing.
    e.time().frameCost = 0;
    // Back to 0, so that a single reading taken by mistake would show.
    PerformanceUtilScript::avgFPS() = 0;
    hb.runFrames(3);
    EXPECT_EQ(PerformanceUtilScript::avgFPS(), 0.0f);
    // Fast as it is, it goes no higher than NORMAL.
    auto& watch = *e.find("PerformanceUtil")->getComponent<PerformanceUtilScript>();
    // Two checks already suffice to leave LOW, and at 100 frames a second they would lead straight
    // to HIGH with a hardware renderer. Here the step ends at NORMAL.
    for (int check = 0; check < 3; ++check) {
        PerformanceUtilScript::avgFPS() = 100;
        watch.sendAnalytics();
    }
    EXPECT_EQ(QualityManager::_currentMode(), Mode::NORMAL);
    // A remembered mode is used as it is.
    e.prefs().setString(QualityManager::kPreference, "NORMAL");
    EXPECT_EQ(QualityManager::currentMode(), Mode::NORMAL);
}

// The value is rounded, not cut, so 29.968 reads 29.97, and both decimals are kept even when they
// are zeros.
TEST_F(Quality, TheRateShowsWithTwoDecimalsAndNoLeadingZero) {
    EXPECT_EQ(PerformanceUtilScript::formatFps(29.968f), "29.97");
    EXPECT_EQ(PerformanceUtilScript::formatFps(0.5f), ".50");
    EXPECT_EQ(PerformanceUtilScript::formatFps(120.0f), "120.00");
}

}  // namespace
