// What writing the saved game through costs a whole game.
//
// Plays seeded robot-only games to their end, headless on the virtual clock, with the saved game
// written to the real preferences file, as a solo game writes it: every change one store
// operation at the moment it happens. The store is wrapped so that every write and delete is
// timed as the game's thread sees it. Reports, per game, the number of store operations, their
// total time, and that time as a share of the game thread's CPU time (target under 5%); the
// CPU time of the whole process (with the store's background checkpoints) is shown beside it.
//
// Usage: bench_save [games] [players] [folder]   (default 5 games of 4 robots, a fresh folder
// under the system temp folder)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/progress/GameStateSaver.h"
#include "game/robot/RobotTable.h"
#include "game/setup/GameManager.h"
#include "game/setup/Registry.h"
#include "game/trade/TradeWatcher.h"
#include "game/turn/PawnController.h"
#include "game/setup/GameStarter.h"
#include "scenes/Scenes.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kShareTarget = 0.05;
constexpr std::uint64_t kFirstSeed = 1000;

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// The file store, with the time of every write and delete added up.
class TimedStore final : public engine::PrefsStore {
public:
    explicit TimedStore(std::unique_ptr<engine::PrefsStore> inner) : inner_(std::move(inner)) {}
    long operations = 0;
    std::int64_t nanoseconds = 0;
    std::vector<std::int64_t> samples;

    int getInt(std::string_view key, int def) const override { return inner_->getInt(key, def); }
    float getFloat(std::string_view key, float def) const override { return inner_->getFloat(key, def); }
    std::string getString(std::string_view key, std::string_view def) const override { return inner_->getString(key, def); }
    bool hasKey(std::string_view key) const override { return inner_->hasKey(key); }
    void setInt(std::string_view key, int value) override {
        timed([&] { inner_->setInt(key, value); });
    }
    void setFloat(std::string_view key, float value) override {
        timed([&] { inner_->setFloat(key, value); });
    }
    void setString(std::string_view key, std::string_view value) override {
        timed([&] { inner_->setString(key, value); });
    }
    void deleteKey(std::string_view key) override {
        timed([&] { inner_->deleteKey(key); });
    }
    void deleteAll() override {
        timed([&] { inner_->deleteAll(); });
    }
    void flush() override {
        timed([&] { inner_->flush(); });
    }
    void beginChange() override { inner_->beginChange(); }
    // A change reaches the file at its end.
    void endChange() override {
        timed([&] { inner_->endChange(); });
    }
    engine::StoreStatus status() const override { return inner_->status(); }

private:
    template <class F>
    void timed(F f) {
        const auto start = Clock::now();
        f();
        const std::int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
        nanoseconds += ns;
        samples.push_back(ns);
        ++operations;
    }
    std::unique_ptr<engine::PrefsStore> inner_;
};

struct GameRun {
    bool finished = false;
    long operations = 0;
    double writeSeconds = 0;
    double medianWriteUs = 0;
    double maxWriteUs = 0;
    double cpuSeconds = 0;  // the game's thread
    double processCpuSeconds = 0;
    double gameSeconds = 0;
};

// One game from the new game's removal of the previous save to the last seat standing.
GameRun play(std::uint64_t seed, int players, const fs::path& dir) {
    GameRun out;
    engine::Engine e(seed);
    auto timed = std::make_unique<TimedStore>(engine::openSqliteStore(engine::prefsFile(dir)));
    TimedStore* store = timed.get();
    e.setPrefs(std::move(timed));
    scenes::registerAll(e);
    if (!e.loadSceneNow(scenes::kGame)) return out;
    engine::HeadlessBackend hb(e);
    hb.runFrames(1);
    store->operations = 0;
    store->nanoseconds = 0;
    store->samples.clear();

    const double cpu0 = threadCpuSeconds();
    const double process0 = processCpuSeconds();
    const double clock0 = e.time().unscaledTime;
    tycoon::GameStateSaver::instance().removeSavedGame();
    tycoon::GameStarter::robotTable({.players = players});
    out.finished = hb.runUntil([] { return tycoon::isRobotGameOver(); }, 12 * 3600.0);
    out.cpuSeconds = threadCpuSeconds() - cpu0;
    out.processCpuSeconds = processCpuSeconds() - process0;
    out.gameSeconds = e.time().unscaledTime - clock0;
    out.operations = store->operations;
    out.writeSeconds = static_cast<double>(store->nanoseconds) * 1e-9;
    if (!store->samples.empty()) {
        std::vector<std::int64_t> s = store->samples;
        std::nth_element(s.begin(), s.begin() + static_cast<long>(s.size() / 2), s.end());
        out.medianWriteUs = static_cast<double>(s[s.size() / 2]) / 1000.0;
        out.maxWriteUs = static_cast<double>(*std::max_element(s.begin(), s.end())) / 1000.0;
    }
    return out;
}

int wholeArg(char** argv, int argc, int i, int def, int lo, int hi) {
    if (argc <= i) return def;
    const int v = std::atoi(argv[i]);
    return std::clamp(v, lo, hi);
}

}  // namespace

int main(int argc, char** argv) {
    const int games = wholeArg(argv, argc, 1, 5, 1, 1000);
    const int players = wholeArg(argv, argc, 2, 4, 2, 4);
    const bool ownDir = argc < 4;
    const fs::path dir = ownDir ? fs::temp_directory_path() / ("bench-save-" + std::to_string(getpid())) : fs::path(argv[3]);
    std::error_code ec;
    fs::create_directories(dir, ec);
    engine::log::setLevel(engine::LogLevel::Warning);

    std::printf("saved game written through to %s: %d robot games of %d seats, physical dice\n",
                engine::prefsFile(dir).c_str(), games, players);
    std::printf("target: store operations under %.0f%% of the game thread's CPU time\n", kShareTarget * 100);
    std::printf("%6s %9s %10s %10s %9s %9s %10s %9s %10s %8s\n", "seed", "finished", "store ops", "writes ms", "median us",
                "max us", "game cpu s", "share", "proc cpu s", "speedup");
    long totalOps = 0;
    double totalWrite = 0, totalCpu = 0, worstShare = 0;
    for (int g = 0; g < games; ++g) {
        const std::uint64_t seed = kFirstSeed + static_cast<std::uint64_t>(g);
        GameRun r;
        // Game state lives per thread: each game gets a fresh one, as in the simulator.
        std::thread([&] { r = play(seed, players, dir); }).join();
        const double share = r.cpuSeconds > 0 ? r.writeSeconds / r.cpuSeconds : 0;
        worstShare = std::max(worstShare, share);
        totalOps += r.operations;
        totalWrite += r.writeSeconds;
        totalCpu += r.cpuSeconds;
        std::printf("%6llu %9s %10ld %10.1f %9.1f %9.0f %10.2f %8.2f%% %10.2f %7.0fx\n", static_cast<unsigned long long>(seed),
                    r.finished ? "yes" : "no", r.operations, r.writeSeconds * 1000, r.medianWriteUs, r.maxWriteUs,
                    r.cpuSeconds, share * 100, r.processCpuSeconds, r.cpuSeconds > 0 ? r.gameSeconds / r.cpuSeconds : 0);
    }
    const double share = totalCpu > 0 ? totalWrite / totalCpu : 0;
    std::printf("all games: %ld store operations, %.1f ms of writes in %.2f s of game CPU: %.2f%% (worst game %.2f%%) %s\n",
                totalOps, totalWrite * 1000, totalCpu, share * 100, worstShare * 100,
                share < kShareTarget ? "- within target" : "- OVER TARGET");
    if (ownDir) fs::remove_all(dir, ec);
    return share < kShareTarget ? 0 : 1;
}
