#pragma once
// Draws one engine's cameras, then its GUI pass, with OpenGL 3.3 core (keeping to what GLES 3 /
// WebGL 2 also have). It needs a current GL context: the window backend's or an offscreen one.
// The frame is drawn into the renderer's own framebuffer (multisampled when the quality settings
// ask for it) and copied to the target on present(), or straight into the target; a framebuffer
// that keeps its picture is drawn again only where the picture changed.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Engine;

class Renderer {
public:
    /// A renderer for the GL context current on this thread; null with a message in error when
    /// the context is older than 3.3. Its shaders are built before its first draw, or earlier by
    /// prepare().
    static std::unique_ptr<Renderer> create(std::string* error = nullptr);
    /// Builds the shaders now (a window does so after its first picture, which needs none: it
    /// took a tenth of the time to that picture). False with the message in error when they do
    /// not build; nothing is drawn then.
    bool prepare(std::string* error = nullptr);
    /// Keeps the built shaders in file and takes them from there when it still holds them for
    /// this GL (program binaries, where the GL has them), before prepare(): compiling them cost
    /// a software GL 7 MB held to the end and a tenth of the time to the first frame.
    void setShaderCache(std::filesystem::path file);
    /// Where the shaders are to be built when the cache lacks them: inOther runs the build it is
    /// given with another GL context of the same GL current, then destroys that context and makes
    /// this renderer's current again; prepare() then takes the shaders from the cache. A software
    /// GL keeps its compiler's tables (7 MB) for as long as the context that compiled lives.
    void setBuildElsewhere(std::function<void(const std::function<void()>& build)> inOther);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Hooks the renderer into the engine: every frame's render step draws its cameras at the
    /// engine's screen size. The backend calls present() after the frame.
    void attach(Engine& engine);
    /// Removes the hook again.
    void detach(Engine& engine);

    /// Draws every running camera of the engine, in depth order, into a width x height frame.
    void renderCameras(Engine& engine, int width, int height);
    /// Draws the engine's GUI requests of its current frame (and the text entry panel while one
    /// is open) over the frame, then copies the frame to the framebuffer target (0: the window);
    /// a picture asked of FrameCapture is read back from there.
    void present(Engine& engine, unsigned target);
    /// Names the framebuffer frames will be presented to before the first is drawn, so that the
    /// first can be drawn straight into it too (the copy of a frame costs a software GL a shader
    /// built on first use, tens of milliseconds at start).
    void presentTo(unsigned target);

    struct Stats {
        int cameras = 0;     ///< cameras drawn in the last frame
        int drawCalls = 0;   ///< draw calls of the last frame, GUI included
        int triangles = 0;
    };
    const Stats& stats() const { return stats_; }
    /// Multisample samples in effect (after capping to what the GL offers).
    int samples() const;
    /// Anisotropic filtering level GL allows at most (1 when it has none).
    float maxAnisotropy() const;
    /// Whether the GL samples on the CPU (Mesa's llvmpipe, softpipe, swrast). Such a renderer
    /// never filters anisotropically: at grazing angles that made single frames cost seconds.
    bool isSoftware() const;
    /// The GL's renderer string, for logs.
    std::string glRenderer() const;
    /// Whether the window's framebuffer (target 0) keeps its picture from one present to the
    /// next, as a software GL's does: frames drawn straight into it are then drawn again only
    /// where they changed, as they are in framebuffers of the renderer's own or another. A
    /// window found showing an older picture is drawn whole from then on.
    void setWindowKeepsPicture(bool keeps);

    struct Impl;

private:
    explicit Renderer(std::unique_ptr<Impl> impl);
    void presentFrame(Engine& engine, unsigned target);
    std::unique_ptr<Impl> impl_;
    Stats stats_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // the engine's hook checks it
};

}  // namespace engine
