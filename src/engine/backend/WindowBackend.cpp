#include "engine/backend/WindowBackend.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioDevice.h"
#include "engine/backend/PictureSignature.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {
// The pointer id of the mouse in Input; SDL's finger ids are other numbers.
constexpr std::int64_t kMousePointer = -1000;

// Keeps the libraries loaded so far (X, the GL driver, D-Bus) until the program ends. A window
// opened again later does not load them again, and a leak checker at exit still sees what they
// hold instead of blocks whose owner was unloaded.
void keepLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
}  // namespace

struct WindowBackend::Impl {
    Engine* engine;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<Renderer> renderer;
    AudioDevice audio;
    bool sound = false;
    // The first picture is shown before what it does not need is made: the frame after it builds
    // the shaders (the first picture seldom draws with them) and opens the sound card.
    bool firstPictureShown = false;
    // The sound card is opened on a thread of its own once the first picture is shown: ALSA
    // looking for a card that is not there took 100 ms, which held back the first picture and,
    // later, stalled a frame. Nothing is fed to it until it is open (the voices keep time on the
    // engine's clock meanwhile).
    enum class AudioState { Closed, Opening, Open } audioState = AudioState::Closed;
    std::future<std::string> audioOpening;  // empty when it opened, else why not

    void startAudio() {
        if (audioState == AudioState::Closed && sound) {
            audioState = AudioState::Opening;
            audioOpening = std::async(std::launch::async, [this] {
                std::string why;
                const bool open = audio.open(&why);
                SDL_TLSCleanup();  // SDL's state for this thread (its error text), which SDL did not start
                return open ? std::string() : why.empty() ? std::string("no audio device") : why;
            });
        }
    }

    void pumpAudio() {
        if (audioState == AudioState::Opening) {
            if (audioOpening.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
            if (const std::string why = audioOpening.get(); why.empty()) log::info("audio: " + audio.driver());
            else log::warning(why);
            audioState = AudioState::Open;
        }
        if (audioState == AudioState::Open) audio.pump(Audio::of(*engine));
    }
    bool videoInit = false;
    bool textInputOn = false;
    Uint64 lastFrame = 0;
    Uint64 nextDue = 0;
    bool mouseDown = false;

    // Drawing only when the picture changes: the fingerprints of the last drawn picture and of
    // the latest GUI pass, when it was drawn, and whether this frame drew.
    std::uint64_t drawnPicture = 0, lastGui = 0;
    bool guiChanged = false;
    bool mustDraw = true;
    bool drewThisFrame = false;
    std::int64_t picturesDrawn = 0;

    void updateScreen() {
        int w = 0, h = 0, ww = 0, wh = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        SDL_GetWindowSize(window, &ww, &wh);
        Screen& s = Screen::of(*engine);
        s.width = std::max(1, w);
        s.height = std::max(1, h);
        s.fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        float ddpi = 0;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0) s.dpi = ddpi;
    }

    // Window coordinates (points, top-left origin) to screen pixels (bottom-left origin).
    glm::vec2 toScreen(int x, int y) const {
        int w = 0, h = 0, ww = 1, wh = 1;
        SDL_GL_GetDrawableSize(window, &w, &h);
        SDL_GetWindowSize(window, &ww, &wh);
        const float sx = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1.0f;
        const float sy = wh > 0 ? static_cast<float>(h) / static_cast<float>(wh) : 1.0f;
        return {static_cast<float>(x) * sx, static_cast<float>(h) - static_cast<float>(y) * sy};
    }

    glm::vec2 fingerToScreen(float x, float y) const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return {x * static_cast<float>(w), (1.0f - y) * static_cast<float>(h)};
    }

    void setFullscreen(bool on) {
        SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        updateScreen();
    }

    void pumpEvents() {
        Input& in = Input::of(*engine);
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT: engine->quit(); break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_CLOSE) engine->quit();
                    else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        updateScreen();
                        mustDraw = true;
                    }
                    else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_RESTORED ||
                             ev.window.event == SDL_WINDOWEVENT_SHOWN)
                        mustDraw = true;
                    else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown) {
                        in.pointerCancel(kMousePointer);
                        mouseDown = false;
                    } else if (ev.window.event == SDL_WINDOWEVENT_LEAVE) {
                        in.pointerLeave();
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT) {
                        in.pointerDown(kMousePointer, toScreen(ev.button.x, ev.button.y));
                        in.pointerLeave();  // a held mouse is a touch, not a hover
                        mouseDown = true;
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT && mouseDown) {
                        in.pointerUp(kMousePointer, toScreen(ev.button.x, ev.button.y));
                        in.pointerHover(toScreen(ev.button.x, ev.button.y));
                        mouseDown = false;
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                    if (mouseDown) in.pointerMove(kMousePointer, toScreen(ev.motion.x, ev.motion.y));
                    else in.pointerHover(toScreen(ev.motion.x, ev.motion.y));
                    break;
                case SDL_MOUSEWHEEL: {
                    const float dir = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                    in.scroll({dir * static_cast<float>(ev.wheel.x), dir * static_cast<float>(ev.wheel.y)});
                    break;
                }
                case SDL_FINGERDOWN: in.pointerDown(ev.tfinger.fingerId, fingerToScreen(ev.tfinger.x, ev.tfinger.y)); break;
                case SDL_FINGERMOTION: in.pointerMove(ev.tfinger.fingerId, fingerToScreen(ev.tfinger.x, ev.tfinger.y)); break;
                case SDL_FINGERUP: in.pointerUp(ev.tfinger.fingerId, fingerToScreen(ev.tfinger.x, ev.tfinger.y)); break;
                case SDL_KEYDOWN:
                    if (ev.key.repeat == 0 && ev.key.keysym.sym == SDLK_F11) {
                        setFullscreen(!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP));
                    } else if (ev.key.keysym.sym == SDLK_ESCAPE && ev.key.repeat == 0) {
                        // With the keyboard open, Escape closes it, as the back key does on a phone.
                        if (in.textEntry()) in.cancelText();
                        else in.pressBackKey();
                    } else if (in.textEntry()) {
                        if (ev.key.keysym.sym == SDLK_BACKSPACE) in.eraseText();
                        else if (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_KP_ENTER) in.submitText();
                    } else if (ev.key.repeat == 0) {
                        const SDL_Keycode k = ev.key.keysym.sym;
                        if (k == SDLK_RETURN || k == SDLK_KP_ENTER) in.pressKey('\n');
                        else if (k == SDLK_BACKSPACE) in.pressKey('\b');
                        else if (k == SDLK_PERIOD || k == SDLK_KP_PERIOD) in.pressKey('.');
                        else if (k >= SDLK_KP_1 && k <= SDLK_KP_9) in.pressKey(static_cast<char>('1' + (k - SDLK_KP_1)));
                        else if (k == SDLK_KP_0) in.pressKey('0');
                        else if (k == SDLK_SPACE || (k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9))
                            in.pressKey(static_cast<char>(k));
                    }
                    break;
                case SDL_TEXTINPUT: in.typeText(ev.text.text); break;
                default: break;
            }
        }
    }

    void syncTextInput() {
        const bool want = Input::of(*engine).textEntry() != nullptr;
        if (want != textInputOn) {
            if (want) SDL_StartTextInput();
            else SDL_StopTextInput();
            textInputOn = want;
        }
    }
};

WindowBackend::WindowBackend(Engine& engine) : impl_(std::make_unique<Impl>()) { impl_->engine = &engine; }

WindowBackend::~WindowBackend() { close(); }

std::string WindowBackend::open(const WindowOptions& options) {
    close();
    Impl& i = *impl_;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive as touches, not as a mouse too
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // With no X11 or Wayland display named, SDL would try each kind of display in turn (some
    // complain on stderr) and may settle on one that draws nowhere. A driver asked for by name
    // is used as it is.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool named = (SDL_getenv("DISPLAY") && *SDL_getenv("DISPLAY")) || (SDL_getenv("WAYLAND_DISPLAY") && *SDL_getenv("WAYLAND_DISPLAY"));
    if (!named && !(asked && *asked)) return "no display: neither DISPLAY nor WAYLAND_DISPLAY names one";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no display: ") + SDL_GetError();
    i.videoInit = true;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && driver == asked)) {
        close();
        return "no display: neither DISPLAY nor WAYLAND_DISPLAY names one";
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A 24-bit depth buffer lets the renderer draw straight into the window without multisampling,
    // saving a whole-frame copy; where the display offers none, the renderer draws into its own
    // framebuffer and copies it.
    std::string why;
    for (const int depthBits : {24, 0}) {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
        i.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(1, options.width), std::max(1, options.height), flags);
        if (!i.window) {
            why = std::string("no display: cannot open a window: ") + SDL_GetError();
            continue;
        }
        i.gl = SDL_GL_CreateContext(i.window);
        if (i.gl) break;
        why = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(i.window);
        i.window = nullptr;
    }
    if (!i.gl) {
        close();
        return why;
    }
    if (options.minimumWidth > 0 || options.minimumHeight > 0)
        SDL_SetWindowMinimumSize(i.window, std::max(1, options.minimumWidth), std::max(1, options.minimumHeight));
    SDL_GL_MakeCurrent(i.window, i.gl);
    SDL_GL_SetSwapInterval(0);  // the frame loop paces itself
    std::string error;
    i.renderer = Renderer::create(&error);
    if (!i.renderer) {
        close();
        return "cannot draw in the window: " + error;
    }
    i.renderer->setShaderCache(options.shaderCache);
    // Shaders the cache lacks are built in a context made for it and destroyed after: what the
    // GL's compiler keeps goes with that context, not with the window's.
    i.renderer->setBuildElsewhere([&i](const std::function<void()>& build) {
        if (SDL_GLContext other = SDL_GL_CreateContext(i.window)) {
            build();
            SDL_GL_MakeCurrent(i.window, i.gl);
            SDL_GL_DeleteContext(other);
        }
        SDL_GL_MakeCurrent(i.window, i.gl);
    });
    // A software GL's window (Mesa's on X) shows a copy of one back buffer that stays as it was
    // drawn, so frames are drawn again only where they change; a GPU's swapped buffers do not
    // keep their pictures, and it fills pixels nearly for free.
    i.renderer->setWindowKeepsPicture(i.renderer->isSoftware());
    i.renderer->presentTo(0);
    keepLoadedLibraries();
    SDL_StopTextInput();
    i.textInputOn = false;
    i.updateScreen();
    i.renderer->attach(*i.engine);
    // The renderer draws in the frame's render step; it is skipped when nothing it would draw
    // has changed since the last picture (the window keeps showing that one). The window
    // system's own reasons to draw again (exposed, restored, resized) set mustDraw.
    i.engine->onRender = [&i, draw = std::move(i.engine->onRender)] {
        i.drewThisFrame = false;
        if (SDL_GetWindowFlags(i.window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) return;
        const std::uint64_t picture = pictureSignature(*i.engine);
        if (!i.mustDraw && !i.guiChanged && picture == i.drawnPicture) return;
        if (draw) draw();
        i.drawnPicture = picture;
        i.mustDraw = false;
        i.drewThisFrame = true;
    };
    i.mustDraw = true;
    log::info("window: " + std::to_string(Screen::of(*i.engine).width) + "x" +
              std::to_string(Screen::of(*i.engine).height) + " on " + driver + ", " + i.renderer->glRenderer());
    i.sound = options.sound;
    i.lastFrame = SDL_GetPerformanceCounter();
    i.nextDue = 0;
    return {};
}

bool WindowBackend::isOpen() const { return impl_->window != nullptr; }

void WindowBackend::close() {
    Impl& i = *impl_;
    if (i.audioOpening.valid()) i.audioOpening.wait();
    i.firstPictureShown = false;
    i.audio.close();
    i.audioOpening = {};
    i.audioState = Impl::AudioState::Closed;
    if (i.renderer) {
        i.renderer->detach(*i.engine);
        if (i.gl) SDL_GL_MakeCurrent(i.window, i.gl);
        i.renderer.reset();
    }
    if (i.gl) SDL_GL_DeleteContext(i.gl);
    i.gl = nullptr;
    if (i.window) SDL_DestroyWindow(i.window);
    i.window = nullptr;
    if (i.videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    i.videoInit = false;
}

void WindowBackend::runFrame() {
    Impl& i = *impl_;
    if (!i.window) return;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    const float dt = static_cast<float>(static_cast<double>(start - i.lastFrame) / static_cast<double>(freq));
    i.lastFrame = start;

    Engine& e = *i.engine;
    if (i.firstPictureShown) {
        i.firstPictureShown = false;
        std::string why;
        if (!i.renderer->prepare(&why)) log::error("render: " + why);
        i.startAudio();
    }
    e.onPlatformEvents = [&i] { i.pumpEvents(); };
    SDL_GL_MakeCurrent(i.window, i.gl);
    e.frame(dt);
    // A change of the GUI pass shows from the next frame on (it runs after the render step).
    const std::uint64_t gui = guiSignature(e);
    i.guiChanged = gui != i.lastGui;
    i.lastGui = gui;
    if (i.drewThisFrame) {
        i.renderer->present(e, 0);
        SDL_GL_SwapWindow(i.window);
        // The shaders are built once the first picture is shown (it seldom needs them), in the
        // time before the next frame is due.
        if (++i.picturesDrawn == 1) i.firstPictureShown = true;
    }
    i.syncTextInput();
    if (i.sound) i.pumpAudio();
    // What the frame itself cost, for the quality watch: the paced rate would hide it.
    e.time().frameCost = i.drewThisFrame ? static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq) : 0.0;

    // Sleep until the next frame is due. Deadlines advance by whole frames so the rate holds
    // on average; after a stall the schedule restarts instead of rushing to catch up.
    const Uint64 step = freq / static_cast<Uint64>(std::max(1, e.time().targetFrameRate));
    i.nextDue = i.nextDue ? i.nextDue + step : start + step;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now < i.nextDue) SDL_Delay(static_cast<Uint32>((i.nextDue - now) * 1000 / freq));
    else if (now > i.nextDue + step) i.nextDue = now;
}

void WindowBackend::run() {
    while (impl_->window && !impl_->engine->quitRequested()) runFrame();
}

void WindowBackend::setFullscreen(bool on) {
    if (impl_->window) impl_->setFullscreen(on);
}

bool WindowBackend::fullscreen() const {
    return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

std::int64_t WindowBackend::picturesDrawn() const { return impl_->picturesDrawn; }

int WindowBackend::drawableWidth() const {
    int w = 0, h = 0;
    if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int WindowBackend::drawableHeight() const {
    int w = 0, h = 0;
    if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

}  // namespace engine
