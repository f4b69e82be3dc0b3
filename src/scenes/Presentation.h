#pragma once
// The objects every scene of the game carries besides its own content.
namespace engine {
class Scene;
}

namespace scenes {

enum class SceneMusic { Menu, Game };

/// Adds the input dispatch ("InputManager"), the sound set ("SoundEffects"), the scene's music,
/// the frame-rate watch that sets the rendering quality ("PerformanceUtil") and the on-screen
/// log ("Debuger").
void addPresentation(engine::Scene& scene, SceneMusic music);

/// Whether scenes built from now on show the frame rate and the on-screen log (off unless the
/// program is asked to, for measuring). Set once at start-up, before any scene is built.
void setDiagnosticsShown(bool on);

}  // namespace scenes
