/*
 * Draws an engine's frames into a framebuffer of its own, without a window, and reads them back as
 * pictures. attach installs the engine's render callback, which draws the cameras at the target's
 * size; capture and drawFrame then have the renderer present into the framebuffer, and capture
 * also copies the pixels out. Before GL work the context is made current, then ensureFramebuffer
 * applies any new size. The context has to outlive the renderer and the GL objects.
 */
#include "engine/render/OffscreenTarget.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace engine {

std::unique_ptr<OffscreenTarget::Context, OffscreenTarget::ContextDeleter> createEglContext(std::string* error);
void makeEglContextCurrent(OffscreenTarget::Context& c);

// Each step needs the one before, and ensureFramebuffer comes last because it hands the
// framebuffer to the renderer. On failure the half-built target is destroyed, which the destructor
// allows for by testing what exists.
std::unique_ptr<OffscreenTarget> OffscreenTarget::create(int width, int height, std::string* error,
                                                        const std::filesystem::path& shaderCache) {
    std::unique_ptr<OffscreenTarget> t(new OffscreenTarget());
    t->context_ = createEglContext(error);
    if (!t->context_) return nullptr;
    t->renderer_ = Renderer::create(error);
    if (!t->renderer_) return nullptr;
    t->renderer_->setShaderCache(shaderCache);
    if (!t->renderer_->prepare(error)) return nullptr;
    t->width_ = std::max(1, width);
    t->height_ = std::max(1, height);
    t->ensureFramebuffer();
    return t;
}

OffscreenTarget::~OffscreenTarget() {
    if (context_) {
        makeCurrent();
        renderer_.reset();  // its GL objects go while the context is current
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (color_) glDeleteRenderbuffers(1, &color_);
        if (depth_) glDeleteRenderbuffers(1, &depth_);
    }
}

void OffscreenTarget::makeCurrent() { makeEglContextCurrent(*context_); }

// Only records the size, at least 1 by 1 since GL cannot draw into an empty attachment; the next
// ensureFramebuffer remakes the buffers.
void OffscreenTarget::resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void OffscreenTarget::ensureFramebuffer() {
    // Compares the wanted size with the one the buffers were made for, so calling this each frame
    // costs little.
    if (fbo_ && fbWidth_ == width_ && fbHeight_ == height_) return;
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    // With a depth buffer of its own the renderer can draw straight into this target.
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    fbWidth_ = width_;
    fbHeight_ = height_;
    // The new framebuffer may have another name, so the renderer has to be told each time.
    renderer_->presentTo(fbo_);
}

void OffscreenTarget::attach(Engine& engine) {
    Screen& s = Screen::of(engine);
    s.width = width_;
    s.height = height_;
    Engine* e = &engine;
    // The callback holds a plain this, so it needs a separate way to notice that the target is
    // gone.
    std::weak_ptr<int> alive = alive_;
    engine.onRender = [this, e, alive] {
        if (alive.expired()) return;  // the target went before the engine
        makeCurrent();
        ensureFramebuffer();  // a resized target is remade before the frame is drawn into it
        Screen& sc = Screen::of(*e);
        sc.width = width_;
        sc.height = height_;
        renderer_->renderCameras(*e, width_, height_);
    };
}

Image OffscreenTarget::renderFrame(Engine& engine, float dt) {
    attach(engine);
    engine.frame(dt);
    return capture(engine);
}

void OffscreenTarget::drawFrame(Engine& engine, float dt) {
    attach(engine);
    engine.frame(dt);
    makeCurrent();
    ensureFramebuffer();
    renderer_->present(engine, fbo_);
}

Image OffscreenTarget::capture(Engine& engine) {
    makeCurrent();
    ensureFramebuffer();
    renderer_->present(engine, fbo_);
    Image img(width_, height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> rows(img.pixels.size());
    // Reads tightly packed RGBA, 4 bytes a pixel, which fills rows exactly.
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL rows start at the bottom; pictures start at the top.
    const size_t stride = static_cast<size_t>(width_) * 4;
    // Row y goes to height_ - 1 - y: in a picture 3 rows high, GL row 0 becomes row 2.
    for (int y = 0; y < height_; ++y)
        std::copy(rows.begin() + static_cast<std::ptrdiff_t>(y * stride),
                  rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride),
                  img.pixels.begin() + static_cast<std::ptrdiff_t>((height_ - 1 - y) * stride));
    return img;
}

// Blocks until GL has carried out the commands given so far.
void OffscreenTarget::finish() {
    makeCurrent();
    glFinish();
}

std::string OffscreenTarget::glRenderer() const { return renderer_->glRenderer(); }

bool renderToPng(Engine& engine, int width, int height, const std::filesystem::path& path, std::string* error) {
    auto target = OffscreenTarget::create(width, height, error);
    if (!target) return false;
    Image img = target->renderFrame(engine);
    // The callback refers to the target, which ends with this function, so it is removed from the
    // engine; a callback set before the call is not restored.
    engine.onRender = nullptr;
    return writePng(path, img, error);
}

}  // namespace engine
