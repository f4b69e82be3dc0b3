#include "engine/render/FrameCapture.h"

#include "engine/core/Engine.h"

namespace engine {

FrameCapture& FrameCapture::of(Engine& engine) { return engine.subsystem<FrameCapture>(); }

FrameCapture& FrameCapture::current() { return of(Engine::current()); }

void FrameCapture::deliver(const Image& frame) {
    // An answer may ask for the next frame.
    std::vector<std::function<void(const Image&)>> now;
    now.swap(waiting_);
    for (auto& done : now) done(frame);
}

}  // namespace engine
