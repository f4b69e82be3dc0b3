// Frames of the game scene as a player sees it: the full board at 1280x720 on the software
// renderer (Mesa's llvmpipe through EGL, no display), four robots playing, so there are pawns,
// pieces on the squares, thrown dice on the table and the four panels. Each frame is the whole
// of it: the engine's frame (robots, physics, routines), the cameras and the interface, up to
// glFinish. Prints, per quality mode of the game (HIGH is 2x multisampling, the game's first
// setting; LOW none), the frame's wall time and the process's CPU time per frame (every thread,
// the renderer's included), each as median and p95.
//
//   ./build/bin/bench_board [frames]     (default 300 per mode)
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "game/dice/DiceController.h"
#include "game/turn/PawnController.h"
#include "runners/RobotShow.h"

using Clock = std::chrono::steady_clock;

namespace {

double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
            static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-3);
}

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

struct Figures {
    double median = 0, p95 = 0;
};

Figures figures(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)]};
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(20, std::atoi(argv[1])) : 300;
    engine::log::setLevel(engine::LogLevel::Warning);
    std::string error;
    auto target = engine::OffscreenTarget::create(1280, 720, &error);
    if (!target) {
        std::fprintf(stderr, "bench_board: %s\n", error.c_str());
        return 1;
    }
    engine::Engine e(11);
    auto show = runners::RobotShow::start(e, 4, &error);
    if (!show) {
        std::fprintf(stderr, "bench_board: %s\n", error.c_str());
        return 1;
    }
    // Play on a while without drawing, until the board has owners, houses and the dice lie thrown.
    target->attach(e);
    e.onRender = nullptr;
    while (show->turnsPlayed() < 40 && !show->finished()) e.frame(1.0f / 30.0f);

    std::printf("renderer: %s\n", target->glRenderer().c_str());
    if (const char* off = std::getenv("BENCH_HIDE")) {
        std::string names = off;
        for (size_t from = 0; from < names.size();) {
            size_t comma = names.find(',', from);
            if (comma == std::string::npos) comma = names.size();
            if (auto* o = e.find(names.substr(from, comma - from))) o->setActive(false);
            else std::printf("no %s\n", names.substr(from, comma - from).c_str());
            from = comma + 1;
        }
    }
    struct Mode {
        const char* name;
        int samples;
        engine::AnisotropicFiltering aniso;
    };
    for (const Mode& m : {Mode{"HIGH (2x MSAA, anisotropic forced)", 2, engine::AnisotropicFiltering::ForceEnable},
                          Mode{"LOW (no MSAA)", 0, engine::AnisotropicFiltering::Enable}}) {
        engine::QualitySettings::of(e).antiAliasing = m.samples;
        engine::QualitySettings::of(e).anisotropicFiltering = m.aniso;
        for (int i = 0; i < 10; ++i) target->drawFrame(e);  // warm caches
        std::vector<double> wall, cpu, mainCpu;
        int diceOnTable = 0;
        for (int i = 0; i < frames; ++i) {
            const double c0 = processCpuMs(), m0 = threadCpuMs();
            const auto t0 = Clock::now();
            target->drawFrame(e);
            target->finish();
            wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            cpu.push_back(processCpuMs() - c0);
            mainCpu.push_back(threadCpuMs() - m0);
            if (e.find("Dice")) ++diceOnTable;
        }
        const Figures w = figures(wall), c = figures(cpu), mc = figures(mainCpu);
        const auto& stats = target->renderer().stats();
        std::printf("%s: %d draw calls, %d triangles; dice on the table in %d of %d frames\n", m.name, stats.drawCalls,
                    stats.triangles, diceOnTable, frames);
        std::printf("  frame wall time (engine frame + draw, to glFinish): median %.2f ms, p95 %.2f ms\n", w.median, w.p95);
        std::printf("  process CPU time per frame (all threads):            median %.2f ms, p95 %.2f ms\n", c.median, c.p95);
        std::printf("  the game thread's CPU time per frame:                median %.2f ms, p95 %.2f ms\n", mc.median, mc.p95);
    }
    return 0;
}
