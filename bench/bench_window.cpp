// The game in a window at 1280x720, the way a player starts it: process start to the first
// frame, CPU while the game waits for the human (the turn of the human, nothing moving) and
// resident memory in the game scene.
//
//   ./build/bin/bench_window [runs] [idle-seconds] [LOW|NORMAL|HIGH]
//
// Needs a display: without one it runs itself again under xvfb-run (Mesa's software GL). Each
// run is a fresh process (started by this one, which notes the moment it starts it), so the
// start-up figure covers loading the program, opening the window and drawing the intro.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "WindowBench.h"
#include "engine/backend/WindowBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/store/PrefsStore.h"
#include "game/presentation/QualityManager.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"
#include "scenes/Scenes.h"

namespace {

using windowbench::cpuSeconds;
using windowbench::median;
using windowbench::monotonicNow;

// VmRSS or VmHWM of this process, in MB.
double memoryMb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::strtod(line.c_str() + std::string(field).size(), nullptr) / 1024.0;
    return -1;
}

// One measured run, in the child process. Prints "first_frame_ms idle_cpu_percent rss_mb peak_mb
// frame_cpu_ms_p50 frame_cpu_ms_p95 frames WxH".
int child(double startedAt, double idleSeconds, const char* mode) {
    engine::Engine e(1);
    engine::WindowBackend window(e);
    if (!windowbench::openOnTheIntro(e, window, "bench_window", mode)) return 1;
    const double firstFrame = monotonicNow() - startedAt;

    // Straight into a seated game whose first turn is the human's: the game waits for a touch.
    e.loadSceneNow(scenes::kGame);
    window.runFrame();
    tycoon::GameManager& gm = tycoon::GameManager::instance();
    gm.numberOfPlayers = 4;
    tycoon::PawnController::humanId() = 0;
    gm.setupPlayers();
    auto* pawns = tycoon::PawnController::instance();
    if (!pawns) {
        std::fprintf(stderr, "bench_window: the game scene has no turn controller\n");
        return 1;
    }
    pawns->prepareGame();
    pawns->setCurrentPlayerId(0);
    pawns->startGame();
    for (int i = 0; i < 60; ++i) window.runFrame();  // settle: shaders built, first sounds over

    std::vector<double> frameMs;
    const double cpu0 = cpuSeconds(), wall0 = monotonicNow();
    while (monotonicNow() - wall0 < idleSeconds) {
        const double c0 = cpuSeconds();
        window.runFrame();
        frameMs.push_back((cpuSeconds() - c0) * 1000.0);  // CPU of the frame, not its wall time (it sleeps)
    }
    const double cpu = cpuSeconds() - cpu0, wall = monotonicNow() - wall0;
    std::sort(frameMs.begin(), frameMs.end());
    auto pct = [&](double p) { return frameMs.empty() ? 0.0 : frameMs[static_cast<size_t>(p * static_cast<double>(frameMs.size() - 1))]; };
    std::printf("%.1f %.2f %.1f %.1f %.2f %.2f %zu %dx%d\n", firstFrame * 1000.0, 100.0 * cpu / wall, memoryMb("VmRSS:"),
                memoryMb("VmHWM:"), pct(0.5), pct(0.95), frameMs.size(), engine::Screen::of(e).width,
                engine::Screen::of(e).height);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<double> t0 = windowbench::startedAt())
        return child(*t0, argc > 2 ? std::strtod(argv[2], nullptr) : 5.0, argc > 3 ? argv[3] : nullptr);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const double idle = argc > 2 ? std::max(1.0, std::strtod(argv[2], nullptr)) : 5.0;
    const std::string mode = argc > 3 ? argv[3] : "";
    if (!mode.empty() && (!tycoon::QualityManager::parse(mode) || mode == "NONE")) {
        std::fprintf(stderr, "bench_window: the mode is LOW, NORMAL or HIGH, not %s\n", mode.c_str());
        return 2;
    }
    if (const std::optional<int> status = windowbench::againUnderXvfb("bench_window", runs, idle, mode)) return *status;
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    std::vector<double> first, cpu, rss, peak, p50, p95;
    std::string size;
    for (int r = 0; r < runs; ++r) {
        const std::string out = windowbench::runFresh(idle, mode).value_or("");
        double f[6];
        unsigned long frames = 0;
        char dims[32] = {};
        if (std::sscanf(out.c_str(), "%lf %lf %lf %lf %lf %lf %lu %31s", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &frames, dims) != 8) {
            std::fprintf(stderr, "bench_window: run %d failed\n%s", r + 1, out.c_str());
            return 1;
        }
        std::printf("run %d: first frame %.0f ms, idle CPU %.1f%% of a core, resident %.0f MB (peak %.0f MB), "
                    "frame CPU %.2f ms median / %.2f ms p95 over %lu frames at %s\n",
                    r + 1, f[0], f[1], f[2], f[3], f[4], f[5], frames, dims);
        first.push_back(f[0]);
        cpu.push_back(f[1]);
        rss.push_back(f[2]);
        peak.push_back(f[3]);
        p50.push_back(f[4]);
        p95.push_back(f[5]);
        size = dims;
    }
    std::printf("\nwindow %s, %d runs, medians:\n", size.c_str(), runs);
    std::printf("  process start to first frame   %6.0f ms   (target < 500 ms)\n", median(first));
    std::printf("  CPU while waiting for the human %5.1f %%    of one core (target < 10 %%)\n", median(cpu));
    std::printf("  resident memory in the game    %6.0f MB   (peak %.0f MB; target < 200 MB)\n", median(rss), median(peak));
    std::printf("  CPU per frame while waiting     %5.2f ms median, %.2f ms p95 (most frames show the last picture)\n",
                median(p50), median(p95));
    return 0;
}
