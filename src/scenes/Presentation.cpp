/*
 * Adds the supporting objects shared by scenes to a given scene, choosing menu or game music, with
 * a process-wide switch deciding whether the diagnostics are visible.
 */
#include "scenes/Presentation.h"

#include <atomic>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/presentation/Debuger.h"
#include "game/presentation/PerformanceUtilScript.h"
#include "game/ui/InputManager.h"
#include "scenes/Sounds.h"

namespace scenes {

namespace {
std::atomic<bool> g_diagnostics{false};
}

void setDiagnosticsShown(bool on) { g_diagnostics = on; }

void addPresentation(engine::Scene& scene, SceneMusic music) {
    scene.createObject("InputManager").addComponent<tycoon::InputManager>();
    addSoundEffects(scene);
    if (music == SceneMusic::Menu) addMenuMusic(scene);
    else addGameMusic(scene);
    // Read once, so both displays agree; changing the switch later does not reach scenes already
    // built.
    const bool shown = g_diagnostics;
    scene.createObject("PerformanceUtil").addComponent<tycoon::PerformanceUtilScript>().showGUI = shown;
    scene.createObject("Debuger").addComponent<tycoon::Debuger>().guiMode = shown;
}

}  // namespace scenes
