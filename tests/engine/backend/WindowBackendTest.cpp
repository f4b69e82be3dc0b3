// The window backend: a clear error with no display, and (under Xvfb, which the test starts for
// itself) a real window whose frames are paced to the target rate.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/ScopedEnv.h"
#include "engine/backend/WindowBackend.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

using namespace engine;

namespace {

using testsupport::ScopedEnv;

TEST(RenderWindow, OpeningWithNoDisplayIsAnErrorTheProgramCanReport) {
    ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", "x11");
    Engine e(1);
    WindowBackend window(e);
    const std::string error = window.open();
    EXPECT_EQ(error.rfind("no display: ", 0), 0u) << error;
    EXPECT_FALSE(window.isOpen());
    window.runFrame();  // harmless when closed
}

TEST(RenderWindow, OpensUnderXvfbAndPacesFrames) {
    if (!std::getenv("TYCOON_WINDOW_TEST_CHILD")) {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const std::string cmd = "TYCOON_WINDOW_TEST_CHILD=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' '" +
                                self + "' --gtest_filter=RenderWindow.OpensUnderXvfbAndPacesFrames";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << "the test under Xvfb failed (see its output above)";
        return;
    }
    Engine e(1);
    auto& cam = e.createObject("Cam").addComponent<Camera>();
    cam.backgroundColor = {1, 0, 0, 1};
    WindowBackend window(e);
    const std::string error = window.open();
    ASSERT_EQ(error, "");
    EXPECT_EQ(Screen::of(e).width, window.drawableWidth());
    EXPECT_EQ(Screen::of(e).height, window.drawableHeight());
    EXPECT_GE(window.drawableWidth(), 1);

    const auto wall0 = std::chrono::steady_clock::now();
    const std::clock_t cpu0 = std::clock();
    for (int i = 0; i < 15; ++i) window.runFrame();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    EXPECT_GE(wall, 14.0 / 30) << "15 frames at 30 per second";
    EXPECT_EQ(e.time().frameCount, 15);
    std::printf("15 frames: %.3f s wall, %.3f s CPU, %lld pictures\n", wall, cpu,
                static_cast<long long>(window.picturesDrawn()));
    // Nothing changed after the first frame, so it was the only picture drawn (one more when
    // the window reports it was shown after the first frame).
    EXPECT_GE(window.picturesDrawn(), 1);
    EXPECT_LE(window.picturesDrawn(), 2);

    // A change of what is drawn draws a picture in that frame.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {{"camera moved", [&] { cam.transform().translate({1, 0, 0}, engine::Space::World); }},
                   {"background", [&] { cam.backgroundColor = {0, 0, 1, 1}; }},
                   {"camera switched off", [&] { cam.setEnabled(false); }}};
    for (const auto& c : changes) {
        window.runFrame();
        const auto before = window.picturesDrawn();
        c.change();
        window.runFrame();
        EXPECT_EQ(window.picturesDrawn(), before + 1) << c.what;
    }
    cam.setEnabled(true);

    window.setFullscreen(true);
    window.runFrame();
    EXPECT_TRUE(window.fullscreen());
    EXPECT_TRUE(Screen::of(e).fullScreen);
    window.setFullscreen(false);
    window.runFrame();
    EXPECT_FALSE(window.fullscreen());

    e.quit();
    window.run();  // returns at once: the engine asked to stop
    window.close();
    EXPECT_FALSE(window.isOpen());
}

// A window asked smaller than the program's minimum opens at the minimum.
TEST(RenderWindow, OpensNoSmallerThanTheProgramsMinimum) {
    if (!std::getenv("TYCOON_WINDOW_TEST_CHILD")) {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const std::string cmd = "TYCOON_WINDOW_TEST_CHILD=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' '" +
                                self + "' --gtest_filter=RenderWindow.OpensNoSmallerThanTheProgramsMinimum";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << "the test under Xvfb failed (see its output above)";
        return;
    }
    Engine e(1);
    WindowBackend window(e);
    engine::WindowOptions small;
    small.width = 320;
    small.height = 200;
    small.minimumWidth = 640;
    small.minimumHeight = 480;
    small.sound = false;
    ASSERT_EQ(window.open(small), "");
    // The display server may report the new size a few frames later.
    for (int i = 0; i < 60 && (Screen::of(e).width < 640 || Screen::of(e).height < 480); ++i) window.runFrame();
    EXPECT_GE(Screen::of(e).width, 640);
    EXPECT_GE(Screen::of(e).height, 480);
}

}  // namespace
