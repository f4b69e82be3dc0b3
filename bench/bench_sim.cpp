// Whole 4-robot games on the shipped board, headless on the virtual clock, with physical and
// with drawn dice: games per second and game seconds simulated per CPU second (one core), with
// and without the event log being written.
//
//   bench_sim [games=20] [seed=1]
//
// Targets on a desktop-class core: drawn dice at least 5000x real time, physical dice 1000x.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "runners/sim/SimRunner.h"

namespace {

void measure(runners::sim::DiceMode dice, bool log, int games, std::uint64_t seed, double target) {
    runners::sim::RunSettings run;
    run.games = games;
    run.jobs = 1;
    run.game.seed = seed;
    run.game.dice = dice;
    run.game.log = log;
    std::size_t bytes = 0;
    runners::sim::RunOutput out;
    if (log) out.log = [&](std::string_view text) { bytes += text.size(); };
    const auto start = std::chrono::steady_clock::now();
    const auto results = runners::sim::playGames(run, out);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const runners::sim::Summary s = runners::sim::summarize(results, wall);
    std::printf("%-8s dice, log %-3s: %3d games (%d finished, median %.0f rounds), %6.2f games/s, %8.0f game s per CPU s "
                "(%.0f game s in %.2f CPU s)%s",
                runners::sim::diceModeName(dice), log ? "on" : "off", s.games, s.finished, s.roundsMedian, s.gamesPerSecond, s.speedup,
                s.gameSeconds, s.cpuSeconds, log ? "" : "\n");
    if (log) std::printf(", %.1f MB of log\n", static_cast<double>(bytes) / 1e6);
    if (!log) std::printf("    target %.0fx: %s\n", target, s.speedup >= target ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    engine::log::setLevel(engine::LogLevel::Warning);
    measure(runners::sim::DiceMode::Drawn, false, games, seed, 5000);
    measure(runners::sim::DiceMode::Drawn, true, games, seed, 5000);
    measure(runners::sim::DiceMode::Physical, false, games, seed, 1000);
    measure(runners::sim::DiceMode::Physical, true, games, seed, 1000);
    return 0;
}
