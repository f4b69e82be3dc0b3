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

struct Quality : ::testing::Test {};

TEST_F(Quality, EachModeSetsAntiAliasingAndFilteringAndIsRemembered) {
    engine::Engine e(1);
    auto& q = engine::QualitySettings::of(e);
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
        EXPECT_EQ(QualityManager::currentMode(), row.mode);
        EXPECT_EQ(QualityManager::_currentMode(), row.mode);
    }
    // The mode last applied again: no engine call, nothing stored.
    q.antiAliasing = 8;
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
    QualityManager::setQualitySettings();
    EXPECT_EQ(engine::QualitySettings::of(e).antiAliasing, 0);
    EXPECT_EQ(engine::QualitySettings::of(e).anisotropicFiltering, engine::AnisotropicFiltering::Enable);
}

TEST_F(Quality, AMachineAveraging22FramesASecondIsSetToNormalForTheNextStart) {
    auto prefs = engine::makeMemoryStore();
    engine::PrefsStore* kept = prefs.get();
    {
        engine::Engine e(1);
        e.setPrefs(std::move(prefs));
        engine::HeadlessBackend hb(e, 1.0f / 22.0f);
        e.createObject("PerformanceUtil").addComponent<PerformanceUtilScript>();
        hb.runFrames(1);
        EXPECT_EQ(engine::QualitySettings::of(e).antiAliasing, 2) << "HIGH the first time";
        hb.runFor(9.5);
        EXPECT_EQ(QualityManager::_currentMode(), Mode::HIGH);
        hb.runFor(1.0);
        EXPECT_EQ(QualityManager::_currentMode(), Mode::NORMAL);
        EXPECT_EQ(engine::QualitySettings::of(e).antiAliasing, 0);
        EXPECT_EQ(PerformanceUtilScript::avgFPS(), 22.0f) << "measuring again since the decision";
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
    PerformanceUtilScript::avgFPS() = 30;
    tycoon::TimerUtil::pause();
    hb.runFrames(50);
    EXPECT_EQ(PerformanceUtilScript::avgFPS(), 30.0f);
    tycoon::TimerUtil::release();
    hb.runFrames(1);
    EXPECT_EQ(PerformanceUtilScript::avgFPS(), 20.0f) << "(30 + 10) / 2";
}

TEST_F(Quality, TheAverageChoosesTheModeAtTheBandEdges) {
    engine::Engine e(1);
    auto& watch = e.createObject("PerformanceUtil").addComponent<PerformanceUtilScript>();
    const struct {
        float fps;
        Mode mode;
    } table[] = {{19.9f, Mode::LOW}, {20.0f, Mode::NORMAL}, {24.9f, Mode::NORMAL}, {25.0f, Mode::HIGH},
                 {35.0f, Mode::HIGH}, {12.0f, Mode::LOW}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.fps);
        PerformanceUtilScript::avgFPS() = row.fps;
        watch.sendAnalytics();
        EXPECT_EQ(QualityManager::_currentMode(), row.mode);
        EXPECT_EQ(PerformanceUtilScript::avgFPS(), 0.0f);
    }
    // Nothing measured: no decision.
    watch.sendAnalytics();
    EXPECT_EQ(QualityManager::_currentMode(), Mode::LOW);
}

TEST_F(Quality, TheRateShowsWithTwoDecimalsAndNoLeadingZero) {
    EXPECT_EQ(PerformanceUtilScript::formatFps(29.968f), "29.97");
    EXPECT_EQ(PerformanceUtilScript::formatFps(0.5f), ".50");
    EXPECT_EQ(PerformanceUtilScript::formatFps(120.0f), "120.00");
}

}  // namespace
