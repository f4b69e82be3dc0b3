#pragma once
// The objects every scene of the game carries besides its own content.
namespace engine {
class Scene;
}

namespace scenes {

enum class SceneMusic { Menu, Game };

/// Adds the input dispatch ("InputManager"), the sound set ("SoundEffects"), the scene's music
/// and the frame-rate watch that sets the rendering quality ("PerformanceUtil").
void addPresentation(engine::Scene& scene, SceneMusic music);

}  // namespace scenes
