// The menu in a window at 1280x720, the way a player starts the game: process start to the
// intro's first picture and to the menu's first picture (the intro plays about two seconds by
// design before the menu takes over), the longest frame while the menu loads behind the intro,
// and CPU while the menu's home page waits for a touch.
//
//   ./build/bin/bench_menu [runs] [idle-seconds]
//
// Needs a display: without one it runs itself again under xvfb-run (Mesa's software GL). Each
// run is a fresh process started by this one, which notes the moment it starts it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend/WindowBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "scenes/Scenes.h"

namespace {

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);  // every thread, Mesa's included
    const auto s = [](const timeval& v) { return static_cast<double>(v.tv_sec) + static_cast<double>(v.tv_usec) * 1e-6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

// One run, in the child: prints "intro_ms menu_ms longest_frame_ms idle_cpu_percent".
int child(double startedAt, double idleSeconds) {
    engine::log::setLevel(engine::LogLevel::Warning);
    engine::Engine e(1);
    e.setPrefs(engine::makeMemoryStore());
    scenes::registerAll(e);
    engine::WindowBackend window(e);
    if (const std::string why = window.open(); !why.empty()) {
        std::fprintf(stderr, "bench_menu: %s\n", why.c_str());
        return 1;
    }
    e.loadSceneNow(scenes::kIntro);
    window.runFrame();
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

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    if (const char* t0 = std::getenv("TYCOON_BENCH_STARTED_AT"))
        return child(std::strtod(t0, nullptr), argc > 2 ? std::strtod(argv[2], nullptr) : 20.0);

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const double idle = argc > 2 ? std::max(1.0, std::strtod(argv[2], nullptr)) : 20.0;
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("TYCOON_BENCH_UNDER_XVFB")) {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
            std::fprintf(stderr, "bench_menu: no display and no xvfb-run\n");
            return 1;
        }
        const std::string cmd = "TYCOON_BENCH_UNDER_XVFB=1 xvfb-run -a -s '-screen 0 1280x720x24' '" + self + "' " +
                                std::to_string(runs) + " " + std::to_string(idle);
        return std::system(cmd.c_str()) == 0 ? 0 : 1;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    std::vector<double> intro, menu, longest, cpu;
    for (int r = 0; r < runs; ++r) {
        int fds[2];
        if (pipe(fds) != 0) return 1;
        const double startedAt = now();
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            setenv("TYCOON_BENCH_STARTED_AT", std::to_string(startedAt).c_str(), 1);
            execl(self.c_str(), self.c_str(), "1", std::to_string(idle).c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string out;
        char buf[256];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        double f[4];
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(out.c_str(), "%lf %lf %lf %lf", &f[0], &f[1], &f[2], &f[3]) != 4) {
            std::fprintf(stderr, "bench_menu: run %d failed\n%s", r + 1, out.c_str());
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
    std::printf("  process start to the menu's first picture   %6.0f ms   (the intro plays 2 s first)\n", median(menu));
    std::printf("  longest frame of the intro (menu loading)   %6.0f ms\n", median(longest));
    std::printf("  CPU while the home page waits               %6.1f %%    of one core (target < 10 %%)\n", median(cpu));
    return 0;
}
