// The game. Parses its arguments and starts the chosen command; everything else lives in the libraries.
#include <cstdlib>
#include <filesystem>

#include "Commands.h"
#include "engine/core/Log.h"
#include "engine/net/RoomDiscovery.h"
#include "engine/store/PrefsStore.h"
#include "scenes/Presentation.h"

namespace {

// Built from the default state directory alone, so a folder given with --data-dir does not move
// the log.
std::filesystem::path logFile() { return engine::defaultStateDir() / "tycoon.log"; }

}  // namespace

int main(int argc, char** argv) {
    app::GameOptions options;
    // The lambda keeps a reference to options, whose fields the options below are bound to. It
    // therefore sees the parsed values when it runs, and options must outlive the parser.
    app::Parser parser([&options](const app::Arguments&) { return app::runGame(options); });
    parser.top().option("--data-dir", options.dataDir, "DIR",
                        "folder of the saved game and preferences (default: TYCOON_DATA_DIR or XDG); before sim: its --data-dir");
    parser.top().option("--seed", options.seed, "S",
                        "seed of the random source (default: from the clock); before sim, shot or watch: their --seed");

    parser.top().option("--room", options.room, "ws://HOST:PORT",
                        "the room service of online games (default: TYCOON_ROOM, the room_address setting, else one on the local network, else its own)");

    parser.top().option("--human", options.human, "sensible|monkey",
                        "the human driver plays one online game in the window from the start, pressing ONLINE GAME and the lobby's "
                        "START as a person would, to the end screen; what happens is told on standard output");
    parser.top().option("--speed", options.speed, "1|2|4|8|16", "with --human: how many times faster than normal the game runs (default 1); above 4 the "
                        "turn watchdog may end the driver's turns");
    parser.top().option("--log", options.log, "FILE", "with --human: write every change of the game's state to FILE as JSON Lines");

    // Kept apart from GameOptions because it applies to the windows of the subcommands too, which
    // never receive options.
    bool diagnostics = false;
    parser.top().flag("--diagnostics", diagnostics, "show the frame rate and the on-screen log (for measuring), in any window");

    // Subcommands register here, one line each.
    app::addSimCommand(parser);
    app::addShotCommand(parser);
    app::addWatchCommand(parser);

    // A status here ends the program with that exit code before any setting below is applied; no
    // value means carry on.
    if (const auto status = parser.parse(argc, argv)) return *status;
    if (!options.room.empty()) {
        if (!engine::isRoomServiceAddress(options.room))
            return app::failArgument("", "--room must be ws://HOST:PORT, not \"" + options.room + "\"");
        // Has to happen before parser.run(), since the command that looks for a room starts there.
        // When --room is absent nothing is set, which leaves the other sources named in its help
        // text.
        engine::RoomSearch::setCommandLineAddress(options.room);
    }
    scenes::setDiagnosticsShown(diagnostics);

    // The game's own diagnostics go to the log file; the terminal shows its warnings and errors.
    // Without a file to keep them, the terminal shows everything.
    if (auto file = logFile(); !file.empty()) {
        if (engine::log::openFile(file)) engine::log::setConsoleLevel(engine::LogLevel::Warning);
        else engine::log::warning("cannot write the log file " + file.string());
    }

    // The chosen command starts only here, once the room address, the diagnostics switch and the
    // log are in place. Its result becomes the exit status.
    return parser.run();
}
