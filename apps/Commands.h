#pragma once
// The command line of `tycoon`: the top-level options and the subcommands, each subcommand in its
// own file registering itself on the one parser (args.cpp). Every mistake gets one line and exit
// status 2; with no subcommand the game itself starts.
#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

// One command's options. Every option is read as text and checked by the command itself, so
// that each bad value gets one clear line; an option given without a value reads as empty.
class Arguments {
public:
    Arguments(CLI::App* app, std::string command) : app_(app), command_(std::move(command)) {}

    // An option with a value, given at most once. With `fromTop`, the top-level option of the same
    // name given before this command means the same here and is taken as if given after it.
    void option(const char* name, std::string& into, const char* type, const char* help, bool fromTop = false);
    void flag(const char* name, bool& into, const char* help);

    // The first option given without a value ("--games"), or "".
    std::string missing() const;
    // The arguments no option took.
    std::vector<std::string> extras() const { return app_->remaining(); }

private:
    friend class Parser;
    struct Value {
        CLI::Option* option;
        std::string* into;
        bool fromTop;
    };
    CLI::App* app_;
    std::string command_;  // "" for the top level
    std::vector<Value> values_;
};

// The program's arguments: the top level and its subcommands on one parser.
class Parser {
public:
    // `game` runs when no subcommand is given.
    explicit Parser(std::function<int(const Arguments&)> game);

    Arguments& top() { return top_; }
    // Registers a subcommand; `run` runs when it is the one given.
    Arguments& command(const char* name, const char* description, std::function<int(const Arguments&)> run);

    // Reads the command line. An exit status when the program is to end now: 0 after --help,
    // 2 after a mistake (one line "tycoon[ <command>]: <message>" on standard error).
    std::optional<int> parse(int argc, char** argv);
    // Runs the command given (after parse).
    int run();

private:
    struct Command {
        Arguments arguments;
        std::function<int(const Arguments&)> run;
    };
    std::optional<std::string> mistake();
    int fail(const Arguments& where, const std::string& message) const;

    CLI::App cli_;
    Arguments top_;
    std::function<int(const Arguments&)> game_;
    std::vector<std::unique_ptr<Command>> commands_;
    Command* chosen_ = nullptr;
};

// A whole decimal number in [lo, hi], or nothing. At most 18 digits, so it cannot overflow.
std::optional<long long> wholeNumber(const std::string& text, long long lo, long long hi);

// Prints "tycoon <command>: <message>" ("tycoon: <message>" for the command "") on standard
// error and returns the exit status of a bad argument.
int failArgument(const char* command, const std::string& message);

// The top-level options.
struct GameOptions {
    std::string dataDir;
    std::string seed;  // empty: from the clock
    std::string room;  // the room service of online games; empty: from the settings, else found
    std::string human;  // the human driver's policy; empty: the person at the window plays
    std::string speed;  // with human; empty: 1
    std::string log;    // with human: the event log's file
};

// The game as a player starts it (play.cpp).
int runGame(const GameOptions& options);

// `tycoon sim`: robot games headless (sim.cpp).
void addSimCommand(Parser& parser);

// `tycoon shot`: a seeded robot game's board rendered offscreen to a PNG (shot.cpp).
void addShotCommand(Parser& parser);

// `tycoon watch`: a robot game in the window (watch.cpp).
void addWatchCommand(Parser& parser);

}  // namespace app
