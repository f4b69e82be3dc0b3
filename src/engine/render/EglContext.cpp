// The EGL half of OffscreenTarget, kept apart because EGL's and epoxy's headers do not mix.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "engine/render/OffscreenTarget.h"

namespace engine {

namespace {
// One EGL display per process, initialised once and shut down with the last context.
std::mutex g_eglMutex;
EGLDisplay g_display = EGL_NO_DISPLAY;
int g_contexts = 0;

// eglGetError reports on the thread's latest EGL call and clears the error, so this has to run
// straight after the failing call, before eglTerminate or eglDestroyContext. A bad match, for
// example, reads 0x3009.
std::string eglErrorText() {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(eglGetError()));
    return buf;
}
}  // namespace

struct OffscreenTarget::Context {
    EGLContext context = EGL_NO_CONTEXT;
    ~Context();
};

// Declared for OffscreenTarget.cpp.
std::unique_ptr<OffscreenTarget::Context, OffscreenTarget::ContextDeleter> createEglContext(std::string* error);
void makeEglContextCurrent(OffscreenTarget::Context& c);

std::unique_ptr<OffscreenTarget::Context, OffscreenTarget::ContextDeleter> createEglContext(std::string* error) {
    std::lock_guard lock(g_eglMutex);
    if (g_display == EGL_NO_DISPLAY) {
        // Without an X server the default display only exists on the surfaceless platform.
        const char* display = std::getenv("DISPLAY");
        // The last argument, 0, leaves an EGL_PLATFORM the user has set. The variable must be in
        // place before eglGetDisplay picks the default display.
        if (!display || !*display) setenv("EGL_PLATFORM", "surfaceless", 0);
        EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        EGLint major = 0, minor = 0;
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
            if (error) *error = "EGL cannot start (error " + eglErrorText() + "); offscreen rendering needs Mesa's EGL";
            return nullptr;
        }
        // Kept only once eglInitialize has succeeded, so after a failed start the next call tries
        // again from the beginning.
        g_display = d;
    }
    // The bound API belongs to the calling thread and starts as OpenGL ES, so it is bound on every
    // call, not just when the display starts.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        if (error) *error = "EGL has no desktop OpenGL (error " + eglErrorText() + ")";
        // With no live context the display is shut down and the next call starts it anew;
        // otherwise the other contexts still need it.
        if (g_contexts == 0) {
            eglTerminate(g_display);
            g_display = EGL_NO_DISPLAY;
        }
        return nullptr;
    }
    // A surface type of 0 demands no kind of surface. Left out, EGL would ask for window support,
    // which a display without windows may lack.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(g_display, configAttribs, &config, 1, &count);
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext ctx = eglCreateContext(g_display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (ctx == EGL_NO_CONTEXT) {
        if (error) *error = "EGL cannot make an OpenGL 3.3 core context (error " + eglErrorText() + ")";
        if (g_contexts == 0) {
            eglTerminate(g_display);
            g_display = EGL_NO_DISPLAY;
        }
        return nullptr;
    }
    if (!eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        if (error) *error = "EGL cannot use a context without a surface (error " + eglErrorText() + ")";
        eglDestroyContext(g_display, ctx);
        if (g_contexts == 0) {
            eglTerminate(g_display);
            g_display = EGL_NO_DISPLAY;
        }
        return nullptr;
    }
    // Counted only now, so each earlier return leaves the count as it was.
    ++g_contexts;
    std::unique_ptr<OffscreenTarget::Context, OffscreenTarget::ContextDeleter> c(new OffscreenTarget::Context);
    c->context = ctx;
    return c;
}

void makeEglContextCurrent(OffscreenTarget::Context& c) {
    if (eglGetCurrentContext() != c.context) eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, c.context);
}

// Defined here because Context is a complete type only in this file.
void OffscreenTarget::ContextDeleter::operator()(Context* c) const { delete c; }

OffscreenTarget::Context::~Context() {
    std::lock_guard lock(g_eglMutex);
    if (context == EGL_NO_CONTEXT) return;
    // EGL puts off destroying a context that is still current, so it is unbound from this thread
    // first.
    if (eglGetCurrentContext() == context) eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(g_display, context);
    --g_contexts;
}

}  // namespace engine
