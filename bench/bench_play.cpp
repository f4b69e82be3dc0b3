// Robots playing in a 1280x720 window with thrown dice (the whole board, four pawns, four
// panels), as `tycoon watch` shows them:
//
//   bench_play frames MODE [seconds=20] [popup]
//                                        CPU of each drawn frame at a fixed quality mode (LOW,
//                                        NORMAL or HIGH), all threads of the process counted
//                                        (the GL driver's too): median, p95, worst; with popup,
//                                        the buy offer stays open over the board meanwhile
//   bench_play game [max-seconds=900]    a whole game at four times normal speed: the worst
//                                        frame's wall time (no pacing, so no frame waits) and
//                                        its CPU (all threads), which others' load does not add to;
//                                        each frame over 100 ms of wall time or 40 ms of CPU is
//                                        listed with its drawing, its CPU on the game's thread
//                                        and its physics steps
//   bench_play settle [seconds=180]      normal speed and pacing from the first start: where
//                                        the quality watch settles, and how often it changed
//
// Needs a display: without one it runs itself again under xvfb-run (Mesa's software GL). To
// measure a given machine class, pin it: LP_NUM_THREADS=2 taskset -c 0,1 bench_play ...
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend/WindowBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/presentation/QualityManager.h"
#include "game/ui/GameMenuController.h"
#include "runners/RobotShow.h"

namespace {

using Clock = std::chrono::steady_clock;

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The calling thread's alone: the rest of a frame's CPU ran on the GL driver's and other threads.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

struct Table {
    engine::Engine e{7};
    engine::WindowBackend window{e};
    std::unique_ptr<runners::RobotShow> show;

    // Empty when the window and the game are up.
    std::string open(const char* remembered) {
        e.setPrefs(engine::makeMemoryStore());
        if (remembered) e.prefs().setString(tycoon::QualityManager::kPreference, remembered);
        // As on a player's machine after the first start, the shaders built once are kept.
        engine::WindowOptions options;
        options.shaderCache = std::filesystem::temp_directory_path() / "tycoon-bench-shaders.bin";
        if (std::string why = window.open(options); !why.empty()) return why;
        std::string error;
        show = runners::RobotShow::start(e, 4, &error);
        return show ? "" : error;
    }
};

int frames(const char* mode, double duration, bool popup) {
    if (!tycoon::QualityManager::parse(mode) || std::string(mode) == "NONE") {
        std::fprintf(stderr, "bench_play: the mode is LOW, NORMAL or HIGH, not %s\n", mode);
        return 2;
    }
    Table t;
    if (std::string why = t.open(mode); !why.empty()) {
        std::fprintf(stderr, "bench_play: %s\n", why.c_str());
        return 1;
    }
    for (int i = 0; i < 60; ++i) t.window.runFrame();  // shaders built, the first throw under way
    if (popup) {
        auto* menus = tycoon::GameMenuController::instance();
        if (!menus || !menus->openBuyOffer()) {
            std::fprintf(stderr, "bench_play: the game scene has no buy offer to open\n");
            return 1;
        }
        for (int i = 0; i < 30; ++i) t.window.runFrame();  // the popup built and drawn
    }
    std::vector<double> ms;
    const auto start = Clock::now();
    while (seconds(Clock::now() - start) < duration) {
        const std::int64_t drawn = t.window.picturesDrawn();
        const double c0 = processCpuSeconds();
        t.window.runFrame();
        const double cpu = processCpuSeconds() - c0;
        if (t.window.picturesDrawn() > drawn) ms.push_back(cpu * 1000.0);
    }
    std::printf("%s%s: frame CPU %.2f ms median, %.2f ms p95, %.2f ms worst over %zu drawn frames in %.0f s (mode %s)\n", mode,
                popup ? " with the buy offer open" : "",
                percentile(ms, 0.5), percentile(ms, 0.95), percentile(ms, 1.0), ms.size(), duration,
                tycoon::QualityManager::nameOf(tycoon::QualityManager::_currentMode()).c_str());
    return 0;
}

int game(double maxSeconds) {
    Table t;
    if (std::string why = t.open(nullptr); !why.empty()) {
        std::fprintf(stderr, "bench_play: %s\n", why.c_str());
        return 1;
    }
    t.e.time().timeScale = 4;
    t.e.time().targetFrameRate = 1000;  // no waiting: a frame's wall time is its own
    // The drawing's share of a frame (the rest is the game's frame and presenting).
    double drawMs = 0, worstDrawMs = 0;
    t.e.onRender = [&t, &drawMs, draw = std::move(t.e.onRender)] {
        const auto d0 = Clock::now();
        if (draw) draw();
        drawMs = seconds(Clock::now() - d0) * 1000.0;
    };
    // CPU besides wall time: on a shared machine a frame's wall time also holds the time others
    // had the cores.
    std::vector<double> ms, cpuMs;
    const auto start = Clock::now();
    while (!t.show->finished() && seconds(Clock::now() - start) < maxSeconds) {
        const auto f0 = Clock::now();
        const double c0 = processCpuSeconds(), own0 = threadCpuSeconds();
        const double fixed0 = t.e.time().fixedTime;
        drawMs = 0;
        t.window.runFrame();
        const int steps = static_cast<int>(std::lround((t.e.time().fixedTime - fixed0) / 0.02));
        ms.push_back(seconds(Clock::now() - f0) * 1000.0);
        cpuMs.push_back((processCpuSeconds() - c0) * 1000.0);
        const double ownMs = (threadCpuSeconds() - own0) * 1000.0;
        if (ms.size() > 1) worstDrawMs = std::max(worstDrawMs, drawMs);
        if (ms.size() > 1 && (ms.back() > 100.0 || cpuMs.back() > 40.0))
            std::fprintf(stderr, "  a frame of %.1f ms (drawing %.1f ms, CPU %.1f ms of which %.1f ms on the game's thread, %d physics steps) at %.1f s, turn %d\n",
                         ms.back(), drawMs, cpuMs.back(), ownMs, steps, seconds(Clock::now() - start), t.show->turnsPlayed());
    }
    // The first frame draws the scene for the first time (every upload); the rest is play.
    const double first = ms.empty() ? 0 : ms.front();
    if (!ms.empty()) ms.erase(ms.begin());
    if (!cpuMs.empty()) cpuMs.erase(cpuMs.begin());
    std::printf("game: %s after %d turns in %.0f s; first frame %.1f ms, then frame wall time %.2f ms median, %.2f ms p99, "
                "%.1f ms worst over %zu frames; drawing at worst %.1f ms; frame CPU %.1f ms worst (mode %s)\n",
                t.show->finished() ? "over" : "NOT over", t.show->turnsPlayed(), seconds(Clock::now() - start), first,
                percentile(ms, 0.5), percentile(ms, 0.99), percentile(ms, 1.0), ms.size(), worstDrawMs, percentile(cpuMs, 1.0),
                tycoon::QualityManager::nameOf(tycoon::QualityManager::_currentMode()).c_str());
    return 0;
}

int settle(double duration) {
    Table t;
    if (std::string why = t.open(nullptr); !why.empty()) {
        std::fprintf(stderr, "bench_play: %s\n", why.c_str());
        return 1;
    }
    using Mode = tycoon::QualityManager::QualityMode;
    Mode last = Mode::NONE;
    std::string story;
    int changes = -1;  // the first mode applied is not a change
    const auto start = Clock::now();
    while (seconds(Clock::now() - start) < duration) {
        t.window.runFrame();
        const Mode now = tycoon::QualityManager::_currentMode();
        if (now == last) continue;
        ++changes;
        char at[64];
        std::snprintf(at, sizeof at, "%s%s at %.0f s", story.empty() ? "" : ", ",
                      tycoon::QualityManager::nameOf(now).c_str(), seconds(Clock::now() - start));
        story += at;
        last = now;
    }
    std::printf("settle: after %.0f s the mode is %s, changed %d times (%s)\n", duration,
                tycoon::QualityManager::nameOf(last).c_str(), std::max(0, changes), story.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what != "frames" && what != "game" && what != "settle") {
        std::fprintf(stderr, "usage: bench_play frames LOW|NORMAL|HIGH [seconds] [popup] | game [max-seconds] | settle [seconds]\n");
        return 2;
    }
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("TYCOON_BENCH_UNDER_XVFB")) {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
            std::fprintf(stderr, "bench_play: no display and no xvfb-run\n");
            return 1;
        }
        std::string cmd = "TYCOON_BENCH_UNDER_XVFB=1 xvfb-run -a -s '-screen 0 1280x720x24' '" +
                          std::filesystem::read_symlink("/proc/self/exe").string() + "'";
        for (int i = 1; i < argc; ++i) cmd += std::string(" '") + argv[i] + "'";
        return std::system(cmd.c_str()) == 0 ? 0 : 1;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::log::setLevel(engine::LogLevel::Warning);
    if (what == "frames") {
        if (argc < 3) {
            std::fprintf(stderr, "usage: bench_play frames LOW|NORMAL|HIGH [seconds] [popup]\n");
            return 2;
        }
        return frames(argv[2], argc > 3 ? std::max(1.0, std::strtod(argv[3], nullptr)) : 20.0,
                      argc > 4 && std::string(argv[4]) == "popup");
    }
    if (what == "game") return game(argc > 2 ? std::max(1.0, std::strtod(argv[2], nullptr)) : 900.0);
    return settle(argc > 2 ? std::max(1.0, std::strtod(argv[2], nullptr)) : 180.0);
}
