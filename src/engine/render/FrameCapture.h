#pragma once
// A picture of the next finished frame, as the player sees it (the GUI pass included): asked
// for by whoever wants one (a shared screenshot) and answered by the renderer that presents the
// engine's frames, the window's or an offscreen one, once that frame is done. With no renderer
// nothing is answered.
#include <functional>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

class Engine;

class FrameCapture {
public:
    explicit FrameCapture(Engine& /*engine*/) {}
    static FrameCapture& of(Engine& engine);
    static FrameCapture& current();

    /// done gets the picture of the next presented frame.
    void request(std::function<void(const Image&)> done) { waiting_.push_back(std::move(done)); }
    bool pending() const { return !waiting_.empty(); }
    /// The renderer hands over the frame it just presented.
    void deliver(const Image& frame);

private:
    std::vector<std::function<void(const Image&)>> waiting_;
};

}  // namespace engine
