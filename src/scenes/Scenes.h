#pragma once
// The game's scenes, built in code: "intro" (the start-up scene), "menu" and "game".
namespace engine {
class Engine;
}

namespace scenes {

/// The name of the start-up scene.
inline constexpr const char* kIntro = "intro";
inline constexpr const char* kMenu = "menu";

/// Registers every scene of the game with the engine.
void registerAll(engine::Engine& engine);

}  // namespace scenes
