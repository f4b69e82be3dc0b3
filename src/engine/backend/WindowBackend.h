#pragma once
// Drives an engine in a desktop window: SDL2 window and GL 3.3 core context, real clock, frames
// paced to Time::targetFrameRate (sleeping in between), sound through an AudioDevice. A frame
// draws a new picture only when something drawn has changed (see PictureSignature.h), so a game
// waiting for a touch costs little CPU. The left mouse button is touch 0 and real touches are
// touches; Escape is the back key; F11 toggles fullscreen; closing the window quits.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Engine;

struct WindowOptions {
    std::string title = "Globe Tycoon";
    int width = 1280;
    int height = 720;
    /// The window cannot be made smaller than this (0: no limit); the program says what its
    /// interface still fits in.
    int minimumWidth = 0;
    int minimumHeight = 0;
    bool fullscreen = false;
    bool sound = true;
    /// Where the renderer keeps its built shaders between runs (empty: built every run).
    std::filesystem::path shaderCache;
};

class WindowBackend {
public:
    explicit WindowBackend(Engine& engine);
    ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    /// Opens the window. Empty on success; otherwise why not, beginning with "no display: "
    /// when there is no display to open it on (the program can then run headless).
    std::string open(const WindowOptions& options = {});
    bool isOpen() const;
    void close();

    /// Runs one frame: events, the engine's frame with the real time since the last one,
    /// presenting, sound, then sleeping until the next frame is due.
    void runFrame();
    /// Runs frames until the engine is asked to quit or the window closes.
    void run();

    /// Pictures drawn and shown so far (frames that changed nothing show the previous one).
    std::int64_t picturesDrawn() const;

    void setFullscreen(bool on);
    bool fullscreen() const;
    /// Drawable size in pixels (larger than the window size on high-DPI screens).
    int drawableWidth() const;
    int drawableHeight() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
