#include "engine/backend/HeadlessBackend.h"

#include "engine/core/Engine.h"

namespace engine {

HeadlessBackend::HeadlessBackend(Engine& engine, float frameStep) : engine_(&engine), frameStep_(frameStep) {}

void HeadlessBackend::runFrames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame(frameStep_);
}

long HeadlessBackend::runFor(double gameSeconds, long maxFrames) {
    const double end = engine_->time().time + gameSeconds;
    long frames = 0;
    // A frame ends the run once the clock is within a hair of the end, so that 1 s is 30 frames.
    while (engine_->time().time + 1e-6 < end && frames < maxFrames) {
        engine_->frame(frameStep_);
        ++frames;
    }
    return frames;
}

bool HeadlessBackend::runUntil(const std::function<bool()>& condition, double maxSeconds) {
    const double end = engine_->time().unscaledTime + maxSeconds;
    while (!condition()) {
        if (engine_->time().unscaledTime + 1e-6 >= end) return false;
        engine_->frame(frameStep_);
    }
    return true;
}

bool HeadlessBackend::run(double maxSeconds) {
    return runUntil([this] { return engine_->quitRequested(); }, maxSeconds);
}

}  // namespace engine
