#include "game/presentation/PerformanceUtilScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Gui.h"
#include "engine/render/Screen.h"
#include "game/presentation/QualityManager.h"
#include "game/services/StatisticsUtil.h"

namespace tycoon {

PerformanceUtilScript::PerformanceUtilScript() { registerMethod("sendAnalytics", &PerformanceUtilScript::sendAnalytics); }

void PerformanceUtilScript::start() {
    invoke("sendAnalytics", 10.0f);
    invokeRepeating("sendAnalytics", 60.0f, 50.0f);
    QualityManager::setQualitySettings();
}

std::string PerformanceUtilScript::formatFps(float fps) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(fps));
    std::string s = buf;
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    return s;
}

void PerformanceUtilScript::onGUI() {
    const engine::Time& t = engine().time();
    // Only normal speed counts: a paused game's frames say nothing about the machine.
    if (t.timeScale != 1.0f || t.deltaTime <= 0.0f) return;
    if (showGUI) {
        // The rate the player sees, which the pacing caps.
        if (FPSstring.empty() || t.unscaledTime - FPSupdateTime >= 0.5) {
            FPSstring = "FPS: " + formatFps(1.0f / t.deltaTime);
            FPSupdateTime = static_cast<float>(t.unscaledTime);
        }
        const engine::Screen& screen = engine::Screen::of(engine());
        const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
        engine::gui::box({w / 2 - 40, h - 20, 180, 20}, FPSstring);
    }
    // A frame that drew nothing costs next to nothing and says nothing about the machine.
    if (t.frameCost == 0) return;
    const float fps = t.frameCost > 0 ? static_cast<float>(1.0 / t.frameCost) : 1.0f / t.deltaTime;
    avgFPS() = avgFPS() == 0.0f ? fps : (avgFPS() + fps) / 2;
}

void PerformanceUtilScript::sendAnalytics() {
    if (avgFPS() == 0.0f) return;
    const char* event;
    QualityManager::QualityMode mode;
    if (avgFPS() < 20) {
        event = "fps_0_20";
        mode = QualityManager::QualityMode::LOW;
    } else if (avgFPS() < 25) {
        event = "fps_20_25";
        mode = QualityManager::QualityMode::NORMAL;
    } else if (avgFPS() < 35) {
        event = "fps_25_35";
        mode = QualityManager::QualityMode::HIGH;
    } else {
        event = "fps_35";
        mode = QualityManager::QualityMode::HIGH;
    }
    StatisticsUtil::trackEvent(event);
    avgFPS() = 0.0f;
    const Mode current = QualityManager::_currentMode();
    // Up, only as far as is worth it here and to modes not yet found too slow.
    if (mode > QualityManager::bestMode()) mode = std::max(current, QualityManager::bestMode());
    while (mode > current && tooSlow[static_cast<size_t>(mode)])
        mode = static_cast<Mode>(static_cast<int>(mode) - 1);
    if (mode == current || current == Mode::NONE) {
        proposed = Mode::NONE;
        missedChecks = 0;
        if (current == Mode::NONE) QualityManager::setQualitySettings(mode);
        return;
    }
    // Checks in a row that point the same way (up or down) from the current mode.
    const bool sameWay = proposed != Mode::NONE && (proposed > current) == (mode > current);
    missedChecks = sameWay ? missedChecks + 1 : 1;
    proposed = mode;
    if (missedChecks < kChecksToLeave) return;
    if (mode < current) tooSlow[static_cast<size_t>(current)] = true;
    QualityManager::setQualitySettings(mode);
    proposed = Mode::NONE;
    missedChecks = 0;
}

}  // namespace tycoon
