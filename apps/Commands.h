#pragma once
// The subcommands of `tycoon`. Each lives in its own file and registers itself on the parser;
// the one chosen on the command line sets `run`. With no subcommand the game itself starts.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <string>

namespace app {

using Command = std::function<int()>;

struct GameOptions {
    std::string dataDir;
    std::uint64_t seed = 0;
    bool seeded = false;
};

// The game as a player starts it.
int runGame(const GameOptions& options);

}  // namespace app
