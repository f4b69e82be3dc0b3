// The window backend: a clear error with no display, and (under Xvfb, which the test starts for
// itself) a real window whose frames are paced to the target rate.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/ScopedEnv.h"
#include "engine/backend/WindowBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"

using namespace engine;

namespace {

using testsupport::ScopedEnv;

bool xvfbRunInstalled() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// A window test runs again under Xvfb, which the test process starts for it: true in that run,
// which does the test; in the test process, false once that run is checked to have passed. The
// server does not reset when a window's connection closes: one opened while it resets is refused.
bool inXvfbRun(const std::string& test) {
    if (std::getenv("TYCOON_WINDOW_TEST_CHILD")) return true;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string cmd = "TYCOON_WINDOW_TEST_CHILD=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24 -noreset' '" +
                            self + "' --gtest_filter=" + test;
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "the test under Xvfb failed (see its output above)";
    return false;
}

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
    if (!std::getenv("TYCOON_WINDOW_TEST_CHILD") && !xvfbRunInstalled()) GTEST_SKIP() << "xvfb-run is not installed";
    if (!inXvfbRun("RenderWindow.OpensUnderXvfbAndPacesFrames")) return;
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

// A window whose cache lacks the shaders builds them in a context of its own, keeps them and
// draws with them as taken back from the cache: the same picture as a later window that only
// loads them, and nothing said either time.
TEST(RenderWindow, BuildsMissingShadersApartAndDrawsWithTheKeptOnes) {
    if (!std::getenv("TYCOON_WINDOW_TEST_CHILD") && !xvfbRunInstalled()) GTEST_SKIP() << "xvfb-run is not installed";
    if (!inXvfbRun("RenderWindow.BuildsMissingShadersApartAndDrawsWithTheKeptOnes")) return;
    const auto dir = std::filesystem::temp_directory_path() / ("tycoon_window_shaders_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    WindowOptions options;
    options.width = 320;
    options.height = 240;
    options.sound = false;
    options.shaderCache = dir / "shaders.bin";
    std::vector<std::string> said;
    log::setSink([&](LogLevel level, std::string_view line) {
        if (level >= LogLevel::Warning || line.rfind("render:", 0) == 0) said.emplace_back(line);
    });
    const auto picture = [&options] {
        Engine e(1);
        auto& cam = e.createObject("Cam").addComponent<Camera>();
        cam.backgroundColor = {0.1f, 0.1f, 0.2f, 1};
        cam.transform().setLocalPosition({0, 2, -4});
        cam.transform().setEulerAngles({25, 0, 0});
        e.createObject("Sun").addComponent<Light>().transform().setEulerAngles({50, -30, 0});
        auto& box = e.createObject("Box");
        box.transform().setLocalPosition({0, 0.4f, 0});
        box.transform().setEulerAngles({0, 35, 0});
        box.addComponent<MeshRenderer>(Mesh::cube(), Material::create({0.9f, 0.45f, 0.1f, 1}, true));
        WindowBackend window(e);
        EXPECT_EQ(window.open(options), "");
        for (int i = 0; i < 3; ++i) window.runFrame();  // the first picture, then the shaders prepared
        Image shown;
        FrameCapture::of(e).request([&shown](const Image& img) { shown = img; });
        cam.backgroundColor = {0.1f, 0.1f, 0.25f, 1};  // a change, so a picture is drawn
        window.runFrame();
        return shown;
    };
    const Image built = picture();
    std::ifstream in(options.shaderCache, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (kept.empty()) {
        log::setSink(nullptr);
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "this GL offers no program binaries";
    }
    EXPECT_EQ(kept.rfind("tycoon shaders 1\n", 0), 0u);
    const Image loaded = picture();
    log::setSink(nullptr);
    EXPECT_TRUE(said.empty()) << said.front();
    ASSERT_FALSE(built.pixels.empty());
    EXPECT_EQ(loaded.pixels, built.pixels);
    std::filesystem::remove_all(dir);
}

// A window asked smaller than the program's minimum opens at the minimum.
TEST(RenderWindow, OpensNoSmallerThanTheProgramsMinimum) {
    if (!std::getenv("TYCOON_WINDOW_TEST_CHILD") && !xvfbRunInstalled()) GTEST_SKIP() << "xvfb-run is not installed";
    if (!inXvfbRun("RenderWindow.OpensNoSmallerThanTheProgramsMinimum")) return;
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
