// The menu in a window at 1280x720, the way a player starts the game: process start to the
// intro's first picture and to the menu's first picture (the intro shows for 0.25 s before the
// menu takes over), the longest frame while the menu loads behind the intro,
// and CPU while the menu's home page waits for a touch.
//
//   ./build/bin/bench_menu [runs] [idle-seconds]
//
// Needs a display: without one it runs itself again under xvfb-run (Mesa's software GL). Each
// run is a fresh process started by this one, which notes the moment it starts it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "WindowBench.h"
#include "engine/backend/WindowBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "scenes/Scenes.h"

namespace {

using windowbench::cpuSeconds;
using windowbench::median;
const auto now = windowbench::monotonicNow;

// One run, in the child: prints "intro_ms menu_ms longest_frame_ms idle_cpu_percent".
int child(double startedAt, double idleSeconds) {
    engine::Engine e(1);
    engine::WindowBackend window(e);
    if (!windowbench::openOnTheIntro(e, window, "bench_menu")) return 1;
    const double intro = now() - startedAt;
    double longest = 0;
    while (e.activeScene().name() != scenes::kMenu) {
        const double t0 = now();
        window.runFrame();
        longest = std::max(longest, now() - t0);
        if (now() - startedAt > 30.0) {
            std::fprintf(stderr, "bench_menu: the menu did not come\n");
            return 1;
        }
    }
    const std::int64_t before = window.picturesDrawn();
    while (window.picturesDrawn() == before) window.runFrame();
    const double menu = now() - startedAt;

    for (int i = 0; i < 30; ++i) window.runFrame();  // settle: the first refreshes, the buttons' looks
    const double cpu0 = cpuSeconds(), wall0 = now();
    while (now() - wall0 < idleSeconds) window.runFrame();
    const double cpu = cpuSeconds() - cpu0, wall = now() - wall0;
    std::printf("%.1f %.1f %.1f %.2f\n", intro * 1000.0, menu * 1000.0, longest * 1000.0, 100.0 * cpu / wall);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<double> t0 = windowbench::startedAt()) return child(*t0, argc > 2 ? std::strtod(argv[2], nullptr) : 20.0);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const double idle = argc > 2 ? std::max(1.0, std::strtod(argv[2], nullptr)) : 20.0;
    if (const std::optional<int> status = windowbench::againUnderXvfb("bench_menu", runs, idle)) return *status;
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    std::vector<double> intro, menu, longest, cpu;
    for (int r = 0; r < runs; ++r) {
        const std::optional<std::string> out = windowbench::runFresh(idle);
        double f[4];
        if (!out || std::sscanf(out->c_str(), "%lf %lf %lf %lf", &f[0], &f[1], &f[2], &f[3]) != 4) {
            std::fprintf(stderr, "bench_menu: run %d failed\n", r + 1);
            return 1;
        }
        std::printf("run %d: intro's first picture %.0f ms, menu's first picture %.0f ms, longest intro frame %.0f ms, "
                    "menu idle CPU %.1f%% of a core\n",
                    r + 1, f[0], f[1], f[2], f[3]);
        intro.push_back(f[0]);
        menu.push_back(f[1]);
        longest.push_back(f[2]);
        cpu.push_back(f[3]);
    }
    std::printf("\nwindow 1280x720, %d runs, %.0f s idle each, medians:\n", runs, idle);
    std::printf("  process start to the intro's first picture  %6.0f ms   (target < 500 ms)\n", median(intro));
    std::printf("  process start to the menu's first picture   %6.0f ms   (the intro plays 0.25 s first)\n", median(menu));
    std::printf("  longest frame of the intro (menu loading)   %6.0f ms\n", median(longest));
    std::printf("  CPU while the home page waits               %6.1f %%    of one core (target < 10 %%)\n", median(cpu));
    return 0;
}
