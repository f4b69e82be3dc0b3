#pragma once
// Many robot games: game i with seed S + i, spread over worker threads, each game on a fresh
// thread with its own engine, so the results (and every line of their logs) are the same
// whatever the number of threads. Output reaches its sinks in game order.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runners/sim/RobotGame.h"

namespace runners::sim {

struct RunSettings {
    GameSettings game;
    int games = 100;
    int jobs = 1;
};

/// Called once per game, in game order; text sinks get each game's text in game order too.
struct RunOutput {
    std::function<void(std::string_view text)> log;      ///< JSON Lines
    std::function<void(std::string_view text)> verbose;  ///< readable lines
    std::function<void(const GameResult&)> result;
};

/// What a run measured.
struct Summary {
    int games = 0;
    int finished = 0;
    int unfinished = 0;
    std::map<std::string, int> unfinishedBy;  ///< the unfinished games by the reason they stopped
    double roundsMedian = 0;
    int roundsP90 = 0;
    std::map<std::string, int> winsBySeat;
    std::map<std::string, int> winsByBehaviour;
    std::map<std::string, int> winsByHardness;
    long tradesProposed = 0;
    long tradesAccepted = 0;
    long auctions = 0;
    double wallSeconds = 0;
    double gameSeconds = 0;
    double cpuSeconds = 0;
    double gamesPerSecond = 0;
    double speedup = 0;  ///< game seconds simulated per CPU second
    // With a driven human (humanSeat >= 0): its wins among the finished games, its presses, and
    // what its driver found wrong on the screens (each kind of fault with the games it came up in).
    int humanSeat = -1;
    int humanWins = 0;
    long humanPresses = 0;
    long humanFaults = 0;
    std::map<std::string, int> humanFaultKinds;
    // Online games: the devices that left, the turns compared across devices and those where
    // the devices' state hashes differed (with the first such turn of the run), calls refused.
    long devicesLeft = 0;
    long turnsCompared = 0;
    long disagreements = 0;
    int gamesWithDisagreement = 0;
    std::string firstDisagreement;
    long callsRefused = 0;
};

/// Plays the games; returns their results in game order.
std::vector<GameResult> playGames(const RunSettings& settings, const RunOutput& output = {}, const Observer& observer = {});

/// Another process holds the data folder (its store would be read but never written).
bool dataDirInUse(const std::string& dataDir);
/// The number of seats of the robot game saved in the preferences of dataDir, or nothing when
/// none is saved there.
std::optional<int> savedGamePlayers(const std::string& dataDir);

/// The summary of finished runs; wallSeconds is the run's elapsed time.
Summary summarize(const std::vector<GameResult>& results, double wallSeconds);
/// The summary for a person, several short lines.
std::string summaryText(const Summary& summary, const RunSettings& settings);
/// The summary as one JSON object (one line).
std::string summaryJson(const Summary& summary, const RunSettings& settings);

}  // namespace runners::sim
