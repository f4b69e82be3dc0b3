// Throws the game's two dice on the game's dice table, the way the turn controller does (Reset,
// AddDices, Roll), until both have reported, many times in one engine: game seconds simulated
// per CPU second, the time from the throw to the roll's completion, which faces come up, how
// often a die was nudged or had its face read from its orientation.
//
//   bench_dice [throws=2000] [seed=1]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "game/dice/Dice.h"
#include "game/dice/DiceController.h"
#include "scenes/DiceTable.h"

namespace {

// Stands in for the turn controller: keeps the last roll.
struct Receiver : engine::Component {
    // Polled by the wait in main and cleared before each throw; result is meaningful only while
    // this is true.
    bool done = false;
    tycoon::DiceResult result{0.0f, 0.0f};
    // The roll is reported by method name, so this string must stay equal to the name the dice
    // code sends.
    Receiver() { registerMethod("RollCompleteMessageFromRealDices", &Receiver::RollCompleteMessageFromRealDices); }
    void RollCompleteMessageFromRealDices(tycoon::DiceResult r) {
        result = r;
        done = true;
    }
};

// Processor time of the whole process, so time spent waiting or preempted is not counted.
double cpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Takes the sorted value at index p * n, capped at the last one: of 2000 values, 0.99 picks index
// 1980 and 1.0 picks 1999. The list must not be empty, because size() - 1 would wrap around; main
// checks this before calling.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t at = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    return v[at];
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and becomes one throw, which also keeps the per-throw
    // division valid.
    const int throws = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;

    int unrested = 0, noFace = 0;
    engine::log::setStderr(false);
    // These two outcomes are counted from the log, so the phrases must match the wording of the
    // dice code's messages. Stderr is off, but the sink still gets the lines.
    engine::log::setSink([&](engine::LogLevel, std::string_view line) {
        if (line.find("did not come to rest") != std::string_view::npos) ++unrested;
        if (line.find("recorded no face") != std::string_view::npos) ++noFace;
    });

    engine::Engine e(seed);
    engine::HeadlessBackend hb(e);
    auto& receiver = e.createObject("PawnController").addComponent<Receiver>();
    tycoon::DiceController& dice = *scenes::buildDiceTable(e.activeScene(), receiver.gameObject()).dice;
    // One frame before the clocks start, so first-frame work is not charged to the first throw.
    hb.runFrames(1);

    std::vector<double> restTimes;
    int faces[7] = {};
    int nudged = 0, mismatched = 0, incomplete = 0;
    double gameSeconds = 0, cpu = 0;
    for (int t = 0; t < throws; ++t) {
        // Left true from the previous throw, it would end the wait at once with the old result.
        receiver.done = false;
        const double c0 = cpuSeconds();
        const double g0 = e.time().time;
        dice.Reset();
        dice.AddDices();
        dice.Roll();
        const bool ok = hb.runUntil([&] { return receiver.done; }, 30.0);
        const double g = e.time().time - g0;
        cpu += cpuSeconds() - c0;
        gameSeconds += g;
        // An unreported throw still counts in the CPU and game time above, but adds no rest time
        // and no faces.
        if (!ok) {
            ++incomplete;
            continue;
        }
        restTimes.push_back(g);
        // Faces arrive as floats and are rounded to an index; the array has seven slots so that
        // faces 1 to 6 index it directly.
        ++faces[engine::roundToInt(receiver.result.first)];
        ++faces[engine::roundToInt(receiver.result.second)];
        for (tycoon::Dice* d : dice.gameObject().getComponentsInChildren<tycoon::Dice>()) {
            // Both counters count dice, not throws, and are read before the next Reset.
            nudged += d->wasNudged();
            mismatched += d->roll != d->faceFromOrientation();
        }
    }
    // The sink refers to local counters, so it is removed once the throws are over.
    engine::log::setSink(nullptr);

    double mean = 0;
    for (double r : restTimes) mean += r;
    mean /= static_cast<double>(std::max<size_t>(1, restTimes.size()));
    std::printf("%d throws of 2 dice (seed %llu): %.0f game seconds in %.3f CPU seconds: %.0fx real time "
                "(%.0f us CPU per throw)\n",
                throws, seed, gameSeconds, cpu, gameSeconds / cpu, cpu / throws * 1e6);
    if (!restTimes.empty())
        std::printf("throw to both dice reported: mean %.2f s, p99 %.2f s, max %.2f s; incomplete: %d\n", mean,
                    percentile(restTimes, 0.99), percentile(restTimes, 1.0), incomplete);
    double chi = 0;
    // Each completed throw gives two faces, spread over six: 2000 throws expect 666.7 of each, and
    // a face seen 700 times adds about 1.67 to chi.
    const double expected = static_cast<double>(restTimes.size()) * 2.0 / 6.0;
    for (int f = 1; f <= 6; ++f) chi += (faces[f] - expected) * (faces[f] - expected) / expected;
    std::printf("faces 1..6: %d %d %d %d %d %d (chi-square %.1f, df 5)\n", faces[1], faces[2], faces[3], faces[4],
                faces[5], faces[6], chi);
    std::printf("dice nudged: %d; face read from orientation: %d never rested, %d no face recorded; "
                "detector disagrees with orientation: %d\n",
                nudged, unrested, noFace, mismatched);
    // Only a throw that never reported fails the run; nudges and disagreements are just printed.
    return incomplete == 0 ? 0 : 1;
}
