#pragma once
// The size of the picture one engine draws into, in pixels: the window's drawable area, the
// offscreen target, or 1280x720 when nothing draws (headless), so layout code is the same.
namespace engine {

class Engine;

class Screen {
public:
    explicit Screen(Engine&) {}
    /// The screen of this engine.
    static Screen& of(Engine& engine);
    /// The screen of the current engine.
    static Screen& current();

    int width = 1280;        ///< pixels
    int height = 720;        ///< pixels
    float dpi = 96.0f;       ///< pixels per inch, as the window reports it
    bool fullScreen = false; ///< the window fills the display
};

}  // namespace engine
