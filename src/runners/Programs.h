#pragma once
// The bodies of the programs: the game as a player starts it, a robot game to watch in the
// window, and a picture of a robot game. The programs themselves only read their arguments
// (apps/) and call these.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {
class WindowBackend;
struct WindowOptions;
}  // namespace engine

namespace runners {

/// The exit status when there is no display to show a window on (EX_UNAVAILABLE of sysexits.h).
constexpr int kExitNoDisplay = 69;

/// What a program ended with: its exit status, and a one-line reason when it could not do its
/// job (the program prints it as a bad argument would be).
struct Outcome {
    int status = 0;
    std::string error;
};

/// Opens the window; without a display says how to play headless instead ("<who>: no display
/// to open <what> on ...") and gives the outcome to end with. Nothing when the window is open.
std::optional<Outcome> openWindow(engine::WindowBackend& window, const engine::WindowOptions& options, const char* who,
                                  const char* what);
/// The file a window keeps its built shaders in, in the player's cache folder.
std::filesystem::path shaderCacheFile();

struct PlaySettings {
    std::filesystem::path dataDir;  ///< empty: the player's own data folder
    std::uint64_t seed = 0;
    /// "sensible" or "monkey": the human driver plays one online game from the intro on, through
    /// the menu's ONLINE GAME and the lobby, up to the end screen, and the program ends.
    std::string human;
    int speed = 1;                  ///< with a human: 1, 2, 4, 8 or 16 times normal
    std::filesystem::path log;      ///< with a human: every change of the game's state, JSON Lines
};
/// The game in a window: the intro, then the menu, which starts or continues solo games; or
/// with a human driver its one online game, telling on standard output how it goes.
Outcome playGame(const PlaySettings& settings);

struct WatchSettings {
    int players = 4;
    std::uint64_t seed = 0;
    int speed = 1;      ///< 1, 2, 4, 8 or 16 times normal
    std::string human;  ///< "sensible" or "monkey": seat 0 is the human, played by the driver
    std::string picture;  ///< with a human: the end screen is written to this PNG
};
/// A game of robots only in the window, from the first roll to the end; or, with a human
/// seated, the driver playing seat 0 through the screens up to the end screen.
Outcome watchGame(const WatchSettings& settings);

struct ShotSettings {
    std::uint64_t seed = 0;
    int players = 4;
    int turns = 0;
    int camera = 0;
    std::string lang = "EN";
    int width = 1280;
    int height = 720;
    std::string out;
    /// A screen of a solo game to open for the picture (one of shotPopups()); empty: the board
    /// of a robot game.
    std::string popup;
    /// "menu": a page of the menu scene (page, one of shotPages()) instead of a game.
    std::string scene;
    std::string page;
};
/// A seeded robot game played headless for some turns, then one frame of the board rendered
/// offscreen to a PNG; prints what it drew. With a popup, a solo game instead, played up to the
/// moment that screen opens; with the menu scene, the menu on that page.
Outcome takeShot(const ShotSettings& settings);

}  // namespace runners
