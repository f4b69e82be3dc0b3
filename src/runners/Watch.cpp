// A game of robots only in the window, at the chosen speed. The window stays on the final board
// for a few seconds, then the program ends.
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "engine/backend/WindowBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/turn/PawnController.h"
#include "runners/Programs.h"
#include "runners/RobotShow.h"
#include "scenes/Scenes.h"

namespace runners {
namespace {
// Real seconds the final board stays on screen.
constexpr double kEndHoldSeconds = 4.0;
}  // namespace

Outcome watchGame(const WatchSettings& s) {
    // A watched game shows its warnings and errors only, not every step of the robots.
    engine::log::setLevel(engine::LogLevel::Warning);
    engine::Engine engine(s.seed);
    // Preferences stay in memory: a watched game is not the player's and is never saved.
    engine::WindowBackend window(engine);
    engine::WindowOptions options;
    options.title = "Globe Tycoon - robots playing";
    options.minimumWidth = scenes::kMinimumWindowWidth;
    options.minimumHeight = scenes::kMinimumWindowHeight;
    if (std::optional<Outcome> failed = openWindow(window, options, "tycoon watch", "the window")) return *failed;
    std::string error;
    auto show = RobotShow::start(engine, s.players, &error);
    if (!show) return {2, error};
    engine.time().timeScale = static_cast<float>(s.speed);
    std::printf("watching %d robots, seed %llu, speed %d\n", s.players, static_cast<unsigned long long>(s.seed), s.speed);
    std::fflush(stdout);

    std::optional<std::chrono::steady_clock::time_point> endedAt;
    while (window.isOpen() && !engine.quitRequested()) {
        window.runFrame();
        if (!endedAt && show->finished()) {
            endedAt = std::chrono::steady_clock::now();
            const tycoon::PawnScript* pawn = tycoon::PawnController::getPlayer(show->winner());
            const std::string name = pawn && pawn->getModel() ? pawn->getModel()->playerName : "?";
            std::printf("the game is over after %d turns: %s (seat %d) wins\n", show->turnsPlayed(), name.c_str(), show->winner());
            std::fflush(stdout);
        }
        if (endedAt && std::chrono::duration<double>(std::chrono::steady_clock::now() - *endedAt).count() > kEndHoldSeconds) break;
    }
    if (!endedAt) std::printf("the window was closed after %d turns\n", show->turnsPlayed());
    return {};
}

}  // namespace runners
