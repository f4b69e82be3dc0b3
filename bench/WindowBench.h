#pragma once
// What the window benchmarks share: the clocks, running under xvfb-run when there is no display,
// and each measured run as a fresh process started by the benchmark, which notes the moment it
// starts it (TYCOON_BENCH_STARTED_AT), so a start-up figure covers loading the program.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/WindowBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/presentation/QualityManager.h"
#include "scenes/Scenes.h"

namespace windowbench {

inline double monotonicNow() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// CPU of every thread of the process, Mesa's included.
inline double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& v) { return static_cast<double>(v.tv_sec) + static_cast<double>(v.tv_usec) * 1e-6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

/// This program's own path.
inline std::string self() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

/// The moment the parent started this run, when this process is a run; nothing in the parent.
inline std::optional<double> startedAt() {
    if (const char* t0 = std::getenv("TYCOON_BENCH_STARTED_AT")) return std::strtod(t0, nullptr);
    return std::nullopt;
}

/// Without a display, runs the program again under xvfb-run (Mesa's software GL) with runs and
/// idle and returns its exit status; nothing when there is a display to measure on.
inline std::optional<int> againUnderXvfb(const char* name, int runs, double idle, const std::string& mode = {}) {
    const char* display = std::getenv("DISPLAY");
    if ((display && *display) || std::getenv("TYCOON_BENCH_UNDER_XVFB")) return std::nullopt;
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "%s: no display and no xvfb-run\n", name);
        return 1;
    }
    const std::string cmd = "TYCOON_BENCH_UNDER_XVFB=1 xvfb-run -a -s '-screen 0 1280x720x24' '" + self() + "' " +
                            std::to_string(runs) + " " + std::to_string(idle) + " " + mode;
    return std::system(cmd.c_str()) == 0 ? 0 : 1;
}

/// One run: the program again as a fresh process measuring idle seconds; what it printed, or
/// nothing when it failed.
inline std::optional<std::string> runFresh(double idle, const std::string& mode = {}) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const double started = monotonicNow();
    const std::string program = self();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        setenv("TYCOON_BENCH_STARTED_AT", std::to_string(started).c_str(), 1);
        const std::string idleArg = std::to_string(idle);
        execl(program.c_str(), program.c_str(), "1", idleArg.c_str(), mode.empty() ? nullptr : mode.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s", out.c_str());
        return std::nullopt;
    }
    return out;
}

/// The game's scenes in memory-only preferences (in that quality mode, when one is given), the
/// window open and the intro's first frame shown; false (said on stderr) when the window does not
/// open. As on a player's machine after the first start, the shaders built once are kept.
inline bool openOnTheIntro(engine::Engine& e, engine::WindowBackend& window, const char* name, const char* mode = nullptr) {
    engine::log::setLevel(engine::LogLevel::Warning);
    e.setPrefs(engine::makeMemoryStore());
    if (mode) e.prefs().setString(tycoon::QualityManager::kPreference, mode);
    scenes::registerAll(e);
    engine::WindowOptions options;
    options.shaderCache = std::filesystem::temp_directory_path() / "tycoon-bench-shaders.bin";
    if (const std::string why = window.open(options); !why.empty()) {
        std::fprintf(stderr, "%s: %s\n", name, why.c_str());
        return false;
    }
    e.loadSceneNow(scenes::kIntro);
    // Until the first picture is shown, not until the next frame is due: this one is not paced.
    const int rate = e.time().targetFrameRate;
    e.time().targetFrameRate = 1000000;
    window.runFrame();
    e.time().targetFrameRate = rate;
    return true;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace windowbench
