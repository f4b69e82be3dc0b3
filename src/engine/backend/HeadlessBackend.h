#pragma once
// Drives an engine with no window and no sound, on a virtual clock that advances by a fixed
// frame step as fast as the CPU allows. Tests, the simulator and offscreen shots use it.
#include <functional>

namespace engine {

class Engine;

class HeadlessBackend {
public:
    /// frameStep: virtual seconds per frame (default 1/30, the game's target frame rate).
    explicit HeadlessBackend(Engine& engine, float frameStep = 1.0f / 30.0f);

    float frameStep() const { return frameStep_; }
    /// Runs n frames.
    void runFrames(int n);
    /// Runs frames until the game clock has advanced by seconds; at time scale 0 the game clock
    /// stands still, so it also stops after maxFrames frames. Returns the frames run.
    long runFor(double gameSeconds, long maxFrames = 10'000'000);
    /// Runs frames until condition holds (checked before each frame) or maxSeconds of virtual
    /// (unscaled) time pass; true when the condition held.
    bool runUntil(const std::function<bool()>& condition, double maxSeconds);
    /// Runs until the engine is asked to quit or maxSeconds of virtual time pass; true on quit.
    bool run(double maxSeconds);

private:
    Engine* engine_;
    float frameStep_;
};

}  // namespace engine
