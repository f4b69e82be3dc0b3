#pragma once
// The clocks of one engine. Game time is scaled: at a time scale of 0 it stands still, and with
// it every scaled wait, delayed call and physics step.
#include <cstdint>

// Clocks are doubles so that hours of simulated play keep millisecond precision.

namespace engine {

struct Time {
    double time = 0;                 ///< scaled game seconds since start
    float deltaTime = 0;             ///< scaled length of this frame
    double unscaledTime = 0;         ///< real (or virtual) seconds since start, unaffected by scale
    float unscaledDeltaTime = 0;     ///< unscaled length of this frame
    float fixedDeltaTime = 0.02f;    ///< physics step length, scaled seconds
    double fixedTime = 0;            ///< scaled time of the last physics step
    double fixedUnscaledTime = 0;    ///< unscaled time of the last physics step
    float timeScale = 1;             ///< 0 pauses, 1 is normal speed
    std::int64_t frameCount = 0;     ///< frames begun since start
    int targetFrameRate = 30;        ///< the rate the window backend paces to
    bool inFixedStep = false;        ///< true while physics-step callbacks run
    /// Real seconds the previous frame took to run and draw its picture, without the wait for
    /// its turn; 0 when it drew no picture (nothing changed), -1 where nobody measures it (the
    /// headless backend). Unlike 1 / deltaTime it is not capped by the paced frame rate.
    double frameCost = -1;
};

}  // namespace engine
