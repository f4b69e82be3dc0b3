// Offscreen frames of a board-sized scene: 100 lit meshes and 80 text meshes at 1280x720.
// Prints the frame time (CPU and GL, up to glFinish) median and p95, without and with 2x
// multisampling, and the time from process start to the first finished frame.
//
//   ./build/bin/bench_render [frames]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// Set during static initialization, so the count begins just before main() is entered and covers
// engine creation, the GL target and building the scene.
const Clock::time_point g_mainStart = Clock::now();

// Seconds since the process started (the kernel's start time has 10 ms steps).
double secondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string s((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name (field 2) stands in parentheses and may itself hold spaces or a ')', so
    // only the last ')' surely ends it; splitting from the start of the line could miscount the
    // fields.
    const size_t close = s.rfind(')');
    if (close == std::string::npos) return -1;
    // Field 22 (starttime) counts from field 3, just after the command name.
    size_t pos = close + 2;
    // Each pass steps over one space, so 19 passes lead from field 3 to the start of field 22.
    for (int field = 3; field < 22; ++field) pos = s.find(' ', pos) + 1;
    // The field is in clock ticks since boot: at 100 ticks a second, 12345 means 123.45 s.
    const double start = std::strtod(s.c_str() + pos, nullptr) / static_cast<double>(sysconf(_SC_CLK_TCK));
    timespec now{};
    // Boot time also runs on during suspend, as the start time does; CLOCK_MONOTONIC stops then,
    // and the difference would come out too small.
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - start;
}

// Squares stand 2 units apart on a 10 by 10 grid centred on the origin, i % 10 giving x and i / 10
// giving z: square 37 lies at x = 7 * 2 - 9 = 5, z = 3 * 2 - 9 = -3.
void buildBoard(Engine& e) {
    auto& cam = e.createObject("BoardCamera").addComponent<Camera>();
    cam.transform().setLocalPosition({0, 12, -14});
    cam.transform().setEulerAngles({42, 0, 0});
    auto& sun = e.createObject("Sun").addComponent<Light>();
    sun.transform().setEulerAngles({50, -30, 0});
    auto tile = Mesh::roundedBox({1.8f, 0.3f, 1.8f}, 0.12f, 3);
    std::shared_ptr<const Mesh> shapes[] = {tile, Mesh::cube(), Mesh::cylinder(), Mesh::cone(), Mesh::sphere()};
    for (int i = 0; i < 100; ++i) {
        auto& o = e.createObject("Square" + std::to_string(i));
        o.transform().setLocalPosition({static_cast<float>(i % 10) * 2.0f - 9.0f, 0, static_cast<float>(i / 10) * 2.0f - 9.0f});
        const glm::vec4 color{0.3f + 0.07f * static_cast<float>(i % 10), 0.5f, 0.9f - 0.08f * static_cast<float>(i / 10), 1};
        // The five meshes are shared, but each square gets a material of its own colour. As 5
        // divides the row length of 10, a column holds a single shape: columns 0 and 5 are the
        // rounded tiles.
        o.addComponent<MeshRenderer>(shapes[i % 5], Material::create(color, true));
    }
    // The labels cover the first eight rows. Cyrillic and Latin names alternate and every third is
    // bold, so text drawing meets both scripts and both weights.
    for (int i = 0; i < 80; ++i) {
        auto& t = e.createObject("Price" + std::to_string(i)).addComponent<TextMesh>();
        t.text = (i % 2 ? "Москва " : "Madrid ") + std::to_string(100 + i * 20);
        t.characterSize = 0.35f;
        t.bold = i % 3 == 0;
        t.transform().setLocalPosition({static_cast<float>(i % 10) * 2.0f - 9.0f, 0.4f, static_cast<float>(i / 10) * 2.0f - 9.6f});
        t.transform().setEulerAngles({90, 0, 0});
    }
}

struct Figures {
    double median, p95;
};

// Sorts the frame times and picks by index: of 200 frames, the median is entry 100 and p95 entry
// 190, counted from 0. Needs at least one frame, as an empty list has no entry to pick.
Figures measure(Engine& e, OffscreenTarget& target, int frames, bool readBack) {
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        if (readBack) target.renderFrame(e);  // engine frame, cameras, GUI, picture read back
        else target.drawFrame(e);            // the same without reading the picture back
        // Inside the timed span, so that GL work still queued counts for this frame and not for a
        // later one.
        target.finish();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]};
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is no number reads as 0 and is raised to 10, which keeps measure() from getting an
    // empty run.
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    Engine e(1);
    std::string error;
    auto target = OffscreenTarget::create(1280, 720, &error);
    if (!target) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 1;
    }
    buildBoard(e);
    // Must stay the first drawing: both first-frame times are taken right after it, once finish()
    // has returned.
    target->renderFrame(e);
    target->finish();
    const double firstFrameMain = std::chrono::duration<double, std::milli>(Clock::now() - g_mainStart).count();
    const double firstFrameProcess = secondsSinceProcessStart() * 1000.0;

    for (int i = 0; i < 10; ++i) target->renderFrame(e);  // warm caches
    const Figures plain = measure(e, *target, frames, false);
    const int draws = target->renderer().stats().drawCalls;
    const Figures shot = measure(e, *target, frames, true);
    // Comes after the two plain runs because the setting stays on; the five untimed frames keep
    // the cost of switching out of the figures.
    QualitySettings::of(e).antiAliasing = 2;
    for (int i = 0; i < 5; ++i) target->drawFrame(e);
    const Figures msaa = measure(e, *target, frames, false);

    std::printf("renderer: %s\n", target->glRenderer().c_str());
    std::printf("scene: 100 lit meshes, 80 text meshes, 1280x720, %d draw calls\n", draws);
    std::printf("frame (engine frame + draw, to glFinish): median %.2f ms, p95 %.2f ms\n", plain.median, plain.p95);
    std::printf("frame read back to memory as well: median %.2f ms, p95 %.2f ms\n", shot.median, shot.p95);
    std::printf("frame with 2x MSAA: median %.2f ms, p95 %.2f ms\n", msaa.median, msaa.p95);
    std::printf("first frame: %.0f ms after main(), %.0f ms after process start\n", firstFrameMain, firstFrameProcess);
    return 0;
}
