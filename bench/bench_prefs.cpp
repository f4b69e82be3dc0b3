// One preference write through the SQLite store as the calling thread sees it.
//
// A saved game writes a few ints and strings on every change, over about 200 keys. Three
// patterns of 100,000 writes each: an unbroken run (the worst case for the log, which grows
// until it is started over), dense bursts with pauses too short to checkpoint in, and bursts with
// frame-sized pauses, where the log is checkpointed and restarted between bursts. Each pattern
// runs three times: as single writes, timing each; as game changes of kWritesPerChange writes in
// one PrefsChange, timing each change whole; and as the same changes made of single writes, which
// is what a change costs without its transaction. Each reports the median, p99, p99.9 and the slowest,
// then what a flush costs. Last, the same timing around a computation of about a write's length
// that touches no file: what this machine itself adds to the slowest (a busy shared machine
// stops a thread for milliseconds now and then, whatever it runs).
//
// Usage: bench_prefs [folder]   (default: a fresh folder under the system temp folder)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/store/PrefsStore.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWrites = 100'000;
// A game change writes a handful of keys of one seat and one square: a purchase writes the
// seat's cash and net worth, the square's owner and houses, and the turn's last action.
constexpr int kWritesPerChange = 5;
constexpr double kMedianTargetUs = 20;
constexpr double kP99TargetUs = 200;
constexpr double kMaxTargetUs = 2000;

struct Key {
    std::string name;
    bool isString;
};

// About 200 keys shaped like a saved game's: squares, seats and the turn.
std::vector<Key> savedGameKeys() {
    std::vector<Key> keys;
    for (int land = 0; land < 40; ++land) {
        for (const char* field : {"owner", "houses", "mortgaged"}) {
            keys.push_back({"saved_land" + std::to_string(land) + "_" + field, false});
        }
    }
    for (int seat = 0; seat < 4; ++seat) {
        for (const char* field : {"cash", "position", "jailTurns", "inJail", "bankrupt", "doubles", "hardness",
                                  "colorIndex", "character", "getOutCards", "turns", "netWorth"}) {
            keys.push_back({"saved_player" + std::to_string(seat) + "_" + field, false});
        }
        for (const char* field : {"name", "country", "lastAction"}) {
            keys.push_back({"saved_player" + std::to_string(seat) + "_" + field, true});
        }
    }
    for (int i = 0; i < 20; ++i) keys.push_back({"saved_turn_" + std::to_string(i), i % 4 == 0});
    return keys;
}

struct Summary {
    double medianUs, p99Us, p999Us, maxUs;
    int over2ms;
};

Summary summarise(std::vector<std::int64_t> ns) {
    std::sort(ns.begin(), ns.end());
    auto at = [&](double q) {
        return static_cast<double>(ns[static_cast<std::size_t>(q * static_cast<double>(ns.size() - 1))]) / 1000.0;
    };
    const auto slow = std::count_if(ns.begin(), ns.end(), [](std::int64_t t) { return t > 2'000'000; });
    return {at(0.5), at(0.99), at(0.999), static_cast<double>(ns.back()) / 1000.0, static_cast<int>(slow)};
}

// The index in savedGameKeys() of write `slot` of change `change`: the seat's cash and net worth,
// the square's owner and houses, the seat's last action.
std::size_t changeKey(int change, int slot) {
    const std::size_t seat = static_cast<std::size_t>(change) % 4;
    const std::size_t land = static_cast<std::size_t>(change) * 7 % 40;
    const std::size_t seatBase = 120 + seat * 15;  // after the 40 * 3 square keys, 15 a seat
    switch (slot) {
        case 0: return seatBase + 0;   // cash
        case 1: return seatBase + 11;  // netWorth
        case 2: return land * 3 + 0;   // owner
        case 3: return land * 3 + 1;   // houses
        default: return seatBase + 14; // lastAction
    }
}

// Writes kWrites values in bursts of burstLength writes, pausing between bursts. With perChange
// 1 every write is timed on its own; otherwise each perChange writes are one change, timed whole,
// made in one PrefsChange when scoped.
std::vector<std::int64_t> run(engine::PrefsStore& store, const std::vector<Key>& keys, int burstLength,
                              std::chrono::microseconds pause, int perChange, bool scoped) {
    std::vector<std::int64_t> ns;
    ns.reserve(kWrites / perChange);
    std::string text;
    for (int i = 0; i < kWrites; i += perChange) {
        if (burstLength > 0 && i > 0 && i % burstLength == 0) std::this_thread::sleep_for(pause);
        const auto start = Clock::now();
        if (scoped) store.beginChange();
        for (int w = i; w < i + perChange; ++w) {
            const Key& key = perChange > 1 ? keys[changeKey(i / perChange, w - i)]
                                           : keys[static_cast<std::size_t>(w) * 7 % keys.size()];  // 7 is prime to 200
            if (key.isString) {
                text = "Player " + std::to_string(w) + " bought a house on the boardwalk";
                store.setString(key.name, text);
            } else {
                store.setInt(key.name, w);
            }
        }
        if (scoped) store.endChange();
        ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
    }
    return ns;
}

bool meetsTargets(const Summary& s) {
    return s.medianUs < kMedianTargetUs && s.p99Us < kP99TargetUs && s.maxUs < kMaxTargetUs;
}

void printRow(const std::string& name, int count, const Summary& s) {
    std::printf("%-40s %8d %10.1f %10.1f %10.1f %10.1f %6d  %s\n", name.c_str(), count, s.medianUs, s.p99Us,
                s.p999Us, s.maxUs, s.over2ms, meetsTargets(s) ? "met" : "MISSED");
}

std::uintmax_t fileSize(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

// kWrites timings of a computation of about a write's length, in bursts like the store's.
std::vector<std::int64_t> machineReference() {
    std::vector<std::int64_t> ns;
    ns.reserve(kWrites);
    volatile double x = 1.0;
    for (int i = 0; i < kWrites; ++i) {
        if (i > 0 && i % 200 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto start = Clock::now();
        for (int k = 0; k < 400; ++k) x = x * 1.0000001;
        ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
    }
    return ns;
}

}  // namespace

int main(int argc, char** argv) {
    const bool ownDir = argc < 2;
    const fs::path dir =
        ownDir ? fs::temp_directory_path() / ("bench-prefs-" + std::to_string(getpid())) : fs::path(argv[1]);
    const fs::path file = engine::prefsFile(dir);
    std::error_code ec;
    fs::remove(file, ec);
    fs::remove(file.string() + "-wal", ec);
    fs::remove(file.string() + "-shm", ec);
    const std::vector<Key> keys = savedGameKeys();

    std::printf("preferences store: one write, and one change of %d writes, as the calling thread sees them (%zu "
                "keys, file %s)\n",
                kWritesPerChange, keys.size(), file.c_str());
    std::printf("targets: median < %.0f us, p99 < %.0f us, max < %.0f us\n", kMedianTargetUs, kP99TargetUs,
                kMaxTargetUs);
    std::printf("%-40s %8s %10s %10s %10s %10s %6s  %s\n", "pattern", "timed", "median us", "p99 us", "p99.9 us",
                "max us", ">2ms", "targets");
    struct Pattern {
        const char* name;
        int burst;
        std::chrono::microseconds pause;
    };
    const Pattern patterns[] = {
        {"unbroken run", 0, std::chrono::microseconds(0)},
        {"bursts of 50, 1 ms apart", 50, std::chrono::microseconds(1000)},
        {"bursts of 200, 20 ms apart", 200, std::chrono::microseconds(20'000)},
    };
    std::vector<std::pair<std::uintmax_t, std::uintmax_t>> logSizes;
    struct Mode {
        const char* name;
        int perChange;
        bool scoped;
    };
    const Mode modes[] = {{"writes", 1, false}, {"changes", kWritesPerChange, true}, {"changes unscoped", kWritesPerChange, false}};
    for (const Mode& m : modes) {
        for (const Pattern& p : patterns) {
            auto store = engine::openSqliteStore(file);
            const std::vector<std::int64_t> ns = run(*store, keys, p.burst, p.pause, m.perChange, m.scoped);
            logSizes.emplace_back(fileSize(file.string() + "-wal"), fileSize(file.string() + "-changes"));
            printRow(std::string(p.name) + ", " + m.name, static_cast<int>(ns.size()), summarise(ns));
        }
    }

    // What a flush costs after a burst of a turn's writes (some writers flush at once).
    std::vector<std::int64_t> flushNs;
    {
        auto store = engine::openSqliteStore(file);
        for (int round = 0; round < 200; ++round) {
            for (int i = 0; i < 20; ++i) {
                // New values: a value the key holds already is not written at all.
                store->setInt(keys[static_cast<std::size_t>(round * 20 + i) % keys.size()].name, round * 20 + i);
            }
            const auto start = Clock::now();
            store->flush();
            flushNs.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
        }
    }
    const Summary f = summarise(flushNs);
    std::printf("\nflush after 20 writes (200 times): median %.2f ms, p99 %.2f ms, max %.2f ms\n", f.medianUs / 1000,
                f.p99Us / 1000, f.maxUs / 1000);
    std::printf("database log / change log at the end of each pattern:");
    for (std::size_t i = 0; i < logSizes.size(); ++i) {
        std::printf("%s %.1f / %.3f MB", i ? "," : "", static_cast<double>(logSizes[i].first) / 1e6,
                    static_cast<double>(logSizes[i].second) / 1e6);
    }
    std::printf("\n");
    const Summary m = summarise(machineReference());
    std::printf("the machine alone (a computation of about a write's length, bursts 20 ms apart): median %.1f us, "
                "p99 %.1f us, p99.9 %.1f us, max %.1f us, %d over 2 ms\n",
                m.medianUs, m.p99Us, m.p999Us, m.maxUs, m.over2ms);

    if (ownDir) fs::remove_all(dir, ec);
    return 0;
}
