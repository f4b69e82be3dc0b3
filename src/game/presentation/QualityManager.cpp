/*
 * Turns a quality mode into engine render settings and keeps it in two places: a preference, by
 * name, which is read back at a later start, and a per-engine value that tells what is already
 * applied. The parameterless setQualitySettings reads the preference, reports it and hands it to
 * the overload, which changes the settings and then updates both places.
 */
#include "game/presentation/QualityManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"
#include "engine/store/PrefsStore.h"
#include "game/services/StatisticsUtil.h"

namespace tycoon {

namespace {
// Indexed by the enum's value, so the order must match QualityMode; nameOf and parse both rely on
// it.
constexpr const char* kNames[] = {"NONE", "LOW", "NORMAL", "HIGH"};

struct AppliedQuality {
    explicit AppliedQuality(engine::Engine&) {}
    QualityManager::QualityMode mode = QualityManager::QualityMode::NONE;
};
}  // namespace

QualityManager::QualityMode& QualityManager::_currentMode() {
    return engine::Engine::current().subsystem<AppliedQuality>().mode;
}

std::string QualityManager::nameOf(QualityMode mode) { return kNames[static_cast<int>(mode)]; }

std::optional<QualityManager::QualityMode> QualityManager::parse(std::string_view name) {
    for (int i = 0; i < 4; ++i)
        if (name == kNames[i]) return static_cast<QualityMode>(i);
    return std::nullopt;
}

QualityManager::QualityMode QualityManager::firstMode() {
    return engine::QualitySettings::current().softwareRenderer ? QualityMode::LOW : defaultMode;
}

QualityManager::QualityMode QualityManager::bestMode() {
    return engine::QualitySettings::current().softwareRenderer ? QualityMode::NORMAL : QualityMode::HIGH;
}

QualityManager::QualityMode QualityManager::currentMode() {
    const std::string stored = engine::Engine::current().prefs().getString(kPreference, nameOf(firstMode()));
    // The getString default covers a missing key, value_or a stored name that parse rejects, such
    // as "low", since the match is case-sensitive.
    return parse(stored).value_or(firstMode());
}

void QualityManager::setCurrentMode(QualityMode mode) {
    engine::Engine::current().prefs().setString(kPreference, nameOf(mode));
}

void QualityManager::setQualitySettings() {
    const QualityMode mode = currentMode();
    StatisticsUtil::trackEvent("quality " + nameOf(mode));
    setQualitySettings(mode);
}

void QualityManager::setQualitySettings(QualityMode mode) {
    // A new engine starts at NONE, so the first call with LOW, NORMAL or HIGH gets past this check
    // even when the preference already names that mode.
    if (mode == _currentMode()) return;
    engine::QualitySettings& q = engine::QualitySettings::current();
    switch (mode) {
        case QualityMode::LOW:
            q.antiAliasing = 0;
            q.anisotropicFiltering = engine::AnisotropicFiltering::Enable;
            break;
        case QualityMode::NORMAL:
            q.antiAliasing = 0;
            q.anisotropicFiltering = engine::AnisotropicFiltering::ForceEnable;
            break;
        case QualityMode::HIGH:
            q.antiAliasing = 2;
            q.anisotropicFiltering = engine::AnisotropicFiltering::ForceEnable;
            break;
        case QualityMode::NONE: break;
    }
    setCurrentMode(mode);
    _currentMode() = mode;
}

}  // namespace tycoon
