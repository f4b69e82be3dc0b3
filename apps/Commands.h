#pragma once
// The subcommands of `tycoon`. Each lives in its own file and registers itself on the parser;
// the one chosen on the command line sets `run`. With no subcommand the game itself starts.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace app {

using Command = std::function<int()>;

struct GameOptions {
    std::string dataDir;
    std::uint64_t seed = 0;
    bool seeded = false;
};

// A whole decimal number in [lo, hi], or nothing. At most 18 digits, so it cannot overflow.
std::optional<long long> wholeNumber(const std::string& text, long long lo, long long hi);

// Prints "tycoon <command>: <message>" on standard error and returns the exit status of a bad
// argument.
int failArgument(const char* command, const std::string& message);

// The game as a player starts it.
int runGame(const GameOptions& options);

// `tycoon sim`: robot games headless (sim.cpp).
void addSimCommand(CLI::App& cli, Command& run);

// `tycoon shot`: a seeded robot game's board rendered offscreen to a PNG (shot.cpp).
void addShotCommand(CLI::App& cli, Command& run);

// `tycoon watch`: a robot game in the window (watch.cpp).
void addWatchCommand(CLI::App& cli, Command& run);

}  // namespace app
