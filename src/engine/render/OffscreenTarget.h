#pragma once
// Rendering with no window and no X server: an EGL context on Mesa's surfaceless platform and a
// framebuffer to read pictures back from. Screenshot tests and `tycoon shot` use it.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Image.h"

namespace engine {

class Engine;
class Renderer;

class OffscreenTarget {
public:
    /// A width x height target with its own GL context. Null with a message in error when no GL
    /// can start (no EGL, no GL 3.3 core), so tests can fail with a clear reason. With a shader
    /// cache, its renderer keeps its built shaders there (Renderer::setShaderCache).
    static std::unique_ptr<OffscreenTarget> create(int width, int height, std::string* error = nullptr,
                                                   const std::filesystem::path& shaderCache = {});
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    /// Changes the size (the engine's screen follows at the next attach or frame).
    void resize(int width, int height);

    /// Makes the engine draw here: its screen takes this size and its render step draws with
    /// this target's renderer.
    void attach(Engine& engine);
    /// Runs one engine frame of dt seconds and returns its picture (GUI pass included).
    Image renderFrame(Engine& engine, float dt = 1.0f / 30.0f);
    /// Runs one engine frame and finishes its picture in the target without reading it back
    /// (what a window frame costs; for timing).
    void drawFrame(Engine& engine, float dt = 1.0f / 30.0f);
    /// The picture of the engine's latest frame, drawing the GUI pass and the text entry over it.
    Image capture(Engine& engine);
    /// Waits until the GL has finished every command (for timing).
    void finish();

    Renderer& renderer() { return *renderer_; }
    /// The GL's renderer string ("llvmpipe ...").
    std::string glRenderer() const;

    struct Context;
    struct ContextDeleter {
        void operator()(Context* c) const;
    };

private:
    OffscreenTarget() = default;
    void makeCurrent();
    void ensureFramebuffer();
    std::unique_ptr<Context, ContextDeleter> context_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // the engine's hook checks it
    std::unique_ptr<Renderer> renderer_;
    int width_ = 0, height_ = 0;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int fbWidth_ = 0, fbHeight_ = 0;
};

/// Renders one frame of the engine offscreen at width x height and writes it as a PNG. False
/// with a message in error when GL cannot start or the file cannot be written.
bool renderToPng(Engine& engine, int width, int height, const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine
