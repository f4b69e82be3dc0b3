// A game of robots only in the window, at the chosen speed. The window stays on the final board
// for a few seconds, then the program ends. With a human seated, the human driver plays seat 0
// through the screens as a person would, up to the end screen, and leaves it.
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/WindowBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/OffscreenTarget.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/turn/PawnController.h"
#include "runners/Programs.h"
#include "runners/RobotShow.h"
#include "runners/sim/HumanDriver.h"
#include "scenes/Scenes.h"

namespace runners {
namespace {
// Real seconds the final board stays on screen.
constexpr double kEndHoldSeconds = 4.0;
// Real seconds the end screen may stay before the program ends without the driver leaving it.
constexpr double kEndScreenHoldSeconds = 10.0;
// Real seconds into the end screen its picture is taken: its rows are shown by then.
constexpr double kPictureAfterSeconds = 2.0;

std::string nameOf(int seat) {
    const tycoon::PawnScript* pawn = tycoon::PawnController::getPlayer(seat);
    return pawn && pawn->getModel() ? pawn->getModel()->playerName : "?";
}
}  // namespace

Outcome watchGame(const WatchSettings& s) {
    const std::optional<sim::HumanPolicy> policy =
        s.human.empty() ? std::optional<sim::HumanPolicy>(sim::HumanPolicy::None) : sim::humanPolicyNamed(s.human);
    if (!policy) return {2, "--human must be sensible or monkey, not \"" + s.human + "\""};
    const bool human = *policy != sim::HumanPolicy::None;
    // A watched game shows its warnings and errors only, not every step of the robots.
    engine::log::setLevel(engine::LogLevel::Warning);
    engine::Engine engine(s.seed);
    // Preferences stay in memory: a watched game is not the player's and is never saved.
    engine::WindowBackend window(engine);
    engine::WindowOptions options;
    options.shaderCache = shaderCacheFile();
    options.title = human ? "Globe Tycoon - the human driver against the robots" : "Globe Tycoon - robots playing";
    options.minimumWidth = scenes::kMinimumWindowWidth;
    options.minimumHeight = scenes::kMinimumWindowHeight;
    if (std::optional<Outcome> failed = openWindow(window, options, "tycoon watch", "the window")) return *failed;
    std::string error;
    auto show = RobotShow::start(engine, s.players, &error, human ? 0 : -1);
    if (!show) return {2, error};
    const sim::HumanDriver* driver = nullptr;
    if (human) driver = &engine.createObject("HumanDriver").addComponent<sim::HumanDriver>(*policy);
    engine.time().timeScale = static_cast<float>(s.speed);
    if (human)
        std::printf("watching the %s human driver in seat 0 against %d robots, seed %llu, speed %d\n", s.human.c_str(), s.players - 1,
                    static_cast<unsigned long long>(s.seed), s.speed);
    else
        std::printf("watching %d robots, seed %llu, speed %d\n", s.players, static_cast<unsigned long long>(s.seed), s.speed);
    std::fflush(stdout);

    std::optional<std::chrono::steady_clock::time_point> endedAt;
    bool pictured = false;
    // What the driver did, kept before each frame: the frame that leaves for the menu takes the
    // game scene, and the driver with it.
    int presses = 0;
    std::vector<std::string> faults;
    while (window.isOpen() && !engine.quitRequested()) {
        if (driver && engine.activeScene().name() == scenes::kGame) {
            presses = driver->getPresses();
            if (driver->getFaults().size() != faults.size()) faults = driver->getFaults();
        }
        window.runFrame();
        // A popup that pauses the game gives back the normal pace when it closes; the watched
        // game's normal pace is the chosen speed.
        if (engine.time().timeScale == 1.0f) engine.time().timeScale = static_cast<float>(s.speed);
        if (!endedAt && show->finished()) {
            endedAt = std::chrono::steady_clock::now();
            std::printf("the game is over after %d turns: %s (seat %d) wins\n", show->turnsPlayed(), nameOf(show->winner()).c_str(),
                        show->winner());
            std::fflush(stdout);
        }
        if (!endedAt) continue;
        const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - *endedAt).count();
        if (!human) {
            if (since > kEndHoldSeconds) break;
            continue;
        }
        if (!pictured && !s.picture.empty() && since > kPictureAfterSeconds) {
            // The same frame drawn once more offscreen, as the window shows it; the window and
            // its GL context go first, since the picture's context cannot share the thread.
            pictured = true;
            const int width = window.drawableWidth(), height = window.drawableHeight();
            window.close();
            std::string why;
            if (engine::renderToPng(engine, width, height, s.picture, &why))
                std::printf("the end screen is in %s\n", s.picture.c_str());
            else
                std::printf("no picture of the end screen: %s\n", why.c_str());
            std::fflush(stdout);
            break;
        }
        // The driver leaves the end screen for the menu once it has read it.
        if (engine.activeScene().name() != scenes::kGame) {
            std::printf("the human left the end screen\n");
            break;
        }
        if (since > kEndScreenHoldSeconds) break;
    }
    if (!endedAt) std::printf("the window was closed after %d turns\n", show->turnsPlayed());
    if (driver) std::printf("the human driver pressed %d times, %zu screen faults\n", presses, faults.size());
    for (const std::string& fault : faults) std::printf("  %s\n", fault.c_str());
    return {};
}

}  // namespace runners
