// The game. Parses its arguments and starts the chosen command; everything else lives in the libraries.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>

#include "Commands.h"
#include "engine/core/Log.h"
#include "scenes/Presentation.h"

namespace {

std::filesystem::path logFile() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
        return std::filesystem::path(state) / "globe-tycoon" / "tycoon.log";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "state" / "globe-tycoon" / "tycoon.log";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Globe Tycoon"};
    app::GameOptions options;
    cli.add_option("--data-dir", options.dataDir, "folder of the saved game and preferences (default: TYCOON_DATA_DIR or XDG)");
    cli.add_option("--seed", options.seed, "seed of the random source (default: from the clock)")
        ->each([&](const std::string&) { options.seeded = true; });

    bool diagnostics = false;
    cli.add_flag("--diagnostics", diagnostics, "show the frame rate and the on-screen log (for measuring)");

    app::Command run;
    // Subcommands register here, one line each.
    app::addSimCommand(cli, run);
    app::addShotCommand(cli, run);
    app::addWatchCommand(cli, run);

    CLI11_PARSE(cli, argc, argv);
    scenes::setDiagnosticsShown(diagnostics);

    if (auto file = logFile(); !file.empty() && !engine::log::openFile(file))
        engine::log::warning("cannot write the log file " + file.string());

    if (run) return run();
    return app::runGame(options);
}
