#pragma once
// The game's scenes, built in code: "intro" (the start-up scene), "menu" and "game".
#include <string>

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace scenes {

/// The name of the start-up scene.
inline constexpr const char* kIntro = "intro";
inline constexpr const char* kMenu = "menu";
inline constexpr const char* kGame = "game";

/// The smallest window the scenes' interface is laid out for: below it the panels' texts would be
/// too small to read. The programs ask the window for it.
inline constexpr int kMinimumWindowWidth = 640;
inline constexpr int kMinimumWindowHeight = 480;

/// Registers every scene of the game with the engine.
void registerAll(engine::Engine& engine);

/// Builds the game scene from the board file (assets/board.json): the board with its 40 squares
/// and piece templates, the four pawns and the turn controller. When the board file is missing
/// or breaks a rule, it logs the one-line reason, keeps it for boardError() and builds nothing.
void buildGame(engine::Scene& scene);
/// Reads and checks the board file the game scene is built from: empty when it is sound, else
/// the one-line reason. The program calls it at start and stops with that line, so a broken
/// install fails at once instead of at the first game.
std::string checkBoard();
/// Why the last build of the game scene on this thread has no board; empty after a good build.
const std::string& boardError();

}  // namespace scenes
