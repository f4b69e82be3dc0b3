// `tycoon sim`: robot games headless on the virtual clock, a summary, and optionally the event log.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Commands.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "scenes/Scenes.h"
#include "runners/sim/SimRunner.h"

namespace app {
namespace {

// Checks the text options of the sim command, plays the requested games and prints a summary. The
// parser fills one shared SimArgs; runSim turns it into RunSettings field by field, and playGames
// and summarize do the rest. Later checks depend on earlier results: the online device count
// replaces the player count before hardness is measured against it, and the number of games must
// be known before the saved-game rules. A bad argument returns 2, while a run that was played
// returns 0 or 1 by its summary.
struct SimArgs {
    std::string games;  // empty: 100, or the one saved game with --continue
    std::string players = "4";
    std::string seed = "1";
    std::string cash = "15000";
    std::string hardness = "1";
    std::string maxRounds = "500";
    std::string dice = "physical";
    std::string jobs;  // empty: one per core
    std::string log;
    bool json = false;
    bool verbose = false;
    std::string dataDir;  // empty: preferences in memory only
    bool continueSaved = false;
    bool force = false;
    std::string human;  // empty: robots in every seat
    std::string online;  // empty: games on one device
    std::string leave = "0";
};

int fail(const std::string& message) { return failArgument("sim", message); }

// Leftover arguments are refused before missing values, and both before any value is checked.
// Without the missing check, an empty --games, --jobs or --log would pass as an option not given.
int runSim(const SimArgs& a, const std::vector<std::string>& extras, const std::string& missing) {
    if (!extras.empty()) return fail("unknown argument " + extras.front() + " (see tycoon sim --help)");
    if (!missing.empty()) return fail(missing + " needs a value (see tycoon sim --help)");
    runners::sim::RunSettings run;
    // A reference into run, so everything set through g reaches playGames as part of run.
    runners::sim::GameSettings& g = run.game;

    // The default is chosen as text so that it takes the same path as a typed value: 1 with
    // --continue, otherwise 100.
    const auto games = wholeNumber(a.games.empty() ? (a.continueSaved ? "1" : "100") : a.games, 1, 10'000'000);
    if (!games) return fail("--games must be a whole number from 1 to 10000000, not \"" + a.games + "\"");
    run.games = static_cast<int>(*games);
    const auto players = wholeNumber(a.players, 2, 4);
    if (!players) return fail("--players must be 2, 3 or 4, not \"" + a.players + "\"");
    g.players = static_cast<int>(*players);
    const auto seed = wholeNumber(a.seed, 0, 999'999'999'999'999'999LL);
    if (!seed) return fail("--seed must be a whole number from 0 to 999999999999999999, not \"" + a.seed + "\"");
    g.seed = static_cast<std::uint64_t>(*seed);
    const auto cash = wholeNumber(a.cash, 1, 1'000'000'000);
    if (!cash) return fail("--cash must be a whole number of money units from 1 to 1000000000, not \"" + a.cash + "\"");
    g.cash = static_cast<int>(*cash);
    const auto rounds = wholeNumber(a.maxRounds, 1, 1'000'000);
    if (!rounds) return fail("--max-rounds must be a whole number from 1 to 1000000, not \"" + a.maxRounds + "\"");
    g.maxRounds = static_cast<int>(*rounds);
    if (a.dice == "physical") g.dice = runners::sim::DiceMode::Physical;
    else if (a.dice == "drawn") g.dice = runners::sim::DiceMode::Drawn;
    else return fail("--dice must be physical or drawn, not \"" + a.dice + "\"");

    if (!a.human.empty()) {
        const auto policy = runners::sim::humanPolicyNamed(a.human);
        if (!policy) return fail("--human must be sensible or monkey, not \"" + a.human + "\"");
        // A driven human's game is played in memory: its save would be a player's game.
        if (!a.dataDir.empty()) return fail("--human plays in memory only: leave out --data-dir");
        // Stays at None when --human is absent, which the online block below uses to tell whether
        // a policy was chosen.
        g.human = *policy;
    }

    if (!a.online.empty()) {
        const auto devices = wholeNumber(a.online, 2, 4);
        if (!devices) return fail("--online must be 2, 3 or 4 devices, not \"" + a.online + "\"");
        if (!a.dataDir.empty()) return fail("--online plays in memory only: leave out --data-dir");
        g.online = static_cast<int>(*devices);
        // Every seat is a device here, so this count overrides --players, which has still been
        // checked above. It must be set before the hardness list is compared with g.players.
        g.players = g.online;
        // Online games need a policy for their humans; one given with --human is kept.
        if (g.human == runners::sim::HumanPolicy::None) g.human = runners::sim::HumanPolicy::Sensible;
    }
    {
        char* end = nullptr;
        const double leave = std::strtod(a.leave.c_str(), &end);
        // strtod stops at the first character it cannot use, so "0.5x" leaves end short of the
        // text's end. Empty text would leave end exactly there with the value 0, hence its own
        // test. The range is written as a negation because every comparison with NaN is false, so
        // "nan" is refused too.
        if (a.leave.empty() || end != a.leave.c_str() + a.leave.size() || !(leave >= 0 && leave <= 1))
            return fail("--leave must be a chance from 0 to 1, not \"" + a.leave + "\"");
        if (leave > 0 && a.online.empty()) return fail("--leave goes with --online N");
        g.leave = leave;
    }

    // One hardness for every seat, or one per seat.
    std::vector<int> hardness;
    // Walks the list one comma at a time: "0,2" gives "0" up to the comma at 1, then "2" from
    // position 2, where no further comma ends the loop. A trailing or doubled comma gives an empty
    // item, which wholeNumber refuses.
    for (size_t from = 0;;) {
        const size_t comma = a.hardness.find(',', from);
        const std::string item = a.hardness.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        const auto h = wholeNumber(item, 0, 2);
        if (!h) return fail("--hardness takes values 0, 1 or 2 separated by commas, not \"" + a.hardness + "\"");
        hardness.push_back(static_cast<int>(*h));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    // More values than seats are accepted up to four: with two players "0,1,2" passes, while with
    // four it is refused.
    if (hardness.size() != 1 && (hardness.size() < static_cast<size_t>(g.players) || hardness.size() > 4))
        return fail("--hardness needs one value or one per seat (" + std::to_string(g.players) + "), not " +
                    std::to_string(hardness.size()));
    // Seats past the end of the list take its last value, so a single "2" fills every seat and
    // "0,1" gives seat 0 the 0 and all later seats the 1.
    for (size_t seat = 0; seat < g.hardness.size(); ++seat)
        g.hardness[seat] = hardness[std::min(seat, hardness.size() - 1)];

    // hardware_concurrency may return 0 when the count is unknown, and at least one job is needed.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    if (a.jobs.empty()) run.jobs = static_cast<int>(cores);
    else if (const auto jobs = wholeNumber(a.jobs, 1, 1024)) run.jobs = static_cast<int>(*jobs);
    else return fail("--jobs must be a whole number from 1 to 1024, not \"" + a.jobs + "\"");

    // A simulation keeps its preferences in memory unless told where to save its one game.
    if (a.continueSaved && a.dataDir.empty()) return fail("--continue needs --data-dir DIR");
    // An omitted --games has already become 1 above, so only an explicit other number is refused.
    if (a.continueSaved && run.games != 1) return fail("--continue plays the one saved game: leave out --games or give --games 1");
    if (a.force && a.dataDir.empty()) return fail("--force goes with --data-dir DIR");
    if (!a.dataDir.empty()) {
        if (run.games != 1) return fail("--data-dir saves one game: use --games 1");
        // The robots would replace the player's own saved game, or play it on.
        if (!a.force && engine::isDefaultDataDir(a.dataDir))
            return fail("--data-dir " + a.dataDir + " is the player's own data folder: the robots would play over its saved game (add --force to do so)");
        g.dataDir = a.dataDir;
        // Asked before anything is played, since the result of the game could not be saved while
        // another process holds the folder.
        if (runners::sim::dataDirInUse(a.dataDir))
            return fail("the data folder " + a.dataDir + " is in use by another tycoon: its saved game would not be written");
        g.continueSaved = a.continueSaved;
        // One saved game needs one thread, so this replaces whatever --jobs asked for.
        run.jobs = 1;
        if (a.continueSaved) {
            // Empty when the folder holds no game to continue; the run then ends here instead of
            // starting a new one.
            const std::optional<int> saved = runners::sim::savedGamePlayers(a.dataDir);
            if (!saved) return fail("no saved game to continue in " + a.dataDir);
            g.players = *saved;  // the seats come from the saved game, whatever --players says
        }
    }

    if (const std::string problem = scenes::checkBoard(); !problem.empty()) return fail(problem);

    // Closes the log on every return below. It starts out null, and unique_ptr does not call its
    // deleter on null, so a run without --log never reaches fclose.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> logFile(nullptr, &std::fclose);
    if (!a.log.empty()) {
        // Mode "w" empties an existing file, so it is opened only after all the argument checks; a
        // mistyped option leaves the previous log as it was.
        logFile.reset(std::fopen(a.log.c_str(), "w"));
        if (!logFile) return fail("cannot write the log file " + a.log);
        g.log = true;
    }
    g.verbose = a.verbose;

    // The games' own diagnostics would drown the output; only warnings and errors are shown.
    engine::log::setLevel(engine::LogLevel::Warning);

    runners::sim::RunOutput output;
    std::FILE* logOut = logFile.get();
    // The callback holds the plain pointer while logFile keeps ownership, so logFile must outlive
    // the games. A string_view need not end in a null character, so the length is passed to
    // fwrite.
    if (logOut) output.log = [logOut](std::string_view text) { std::fwrite(text.data(), 1, text.size(), logOut); };
    // With --json the summary alone is on standard output; the readable lines go to standard error.
    std::FILE* verboseOut = a.json ? stderr : stdout;
    if (a.verbose) output.verbose = [verboseOut](std::string_view text) { std::fwrite(text.data(), 1, text.size(), verboseOut); };

    // The steady clock cannot jump when the system time is changed, so the measured duration is
    // never negative.
    const auto start = std::chrono::steady_clock::now();
    const std::vector<runners::sim::GameResult> results = runners::sim::playGames(run, output);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Writes are buffered and may fail only when flushed, and the callback ignores fwrite's
    // result. The flush brings out a late failure and ferror remembers an earlier one; either ends
    // with status 2 and no summary.
    if (logOut && (std::fflush(logOut) != 0 || std::ferror(logOut))) return fail("writing the log file " + a.log + " failed");

    const runners::sim::Summary summary = runners::sim::summarize(results, wall);
    if (a.json) std::printf("%s\n", runners::sim::summaryJson(summary, run).c_str());
    else std::fputs(runners::sim::summaryText(summary, run).c_str(), stdout);
    std::fflush(stdout);
    // A game stopped unfinished still counts as played. With 100 games, 97 finished and 3
    // unfinished give 0, but 97 and 2 leave one unaccounted for and give 1; so does a run of no
    // games.
    return summary.games > 0 && summary.finished + summary.unfinished == summary.games ? 0 : 1;
}

}  // namespace

// The options write into args only when the command line is read, long after this returns, so the
// stored lambda shares ownership of it. The reference sim stays valid while other commands are
// added because the parser holds each command behind its own pointer.
void addSimCommand(Parser& parser) {
    auto args = std::make_shared<SimArgs>();
    Arguments& sim = parser.command("sim", "play robot games headless and summarise them", [args](const Arguments& given) {
        return runSim(*args, given.extras(), given.missing());
    });
    sim.option("--games", args->games, "N", "number of games (default 100, 1 with --continue); game i plays with seed S + i");
    sim.option("--players", args->players, "2|3|4", "robots per game (default 4)");
    // A --seed given before the command is taken over here, as is --data-dir below; other
    // top-level options with a value are refused in front of sim.
    sim.option("--seed", args->seed, "S", "seed of the first game (default 1)", /*fromTop*/ true);
    sim.option("--cash", args->cash, "C", "starting cash of every seat, in money units (default 15000)");
    sim.option("--hardness", args->hardness, "H,H,H,H", "robot hardness 0-2, one value for all or one per seat (default 1)");
    sim.option("--max-rounds", args->maxRounds, "R", "rounds after which a game stops unfinished (default 500)");
    sim.option("--dice", args->dice, "physical|drawn", "thrown dice as in a solo game (default), or drawn values as online");
    sim.option("--jobs", args->jobs, "J", "games played at once, each on its own thread (default: one per core)");
    sim.option("--log", args->log, "FILE", "write every change of game state to FILE as JSON Lines");
    sim.flag("--json", args->json, "print the summary as one JSON object");
    sim.flag("--verbose", args->verbose, "print one readable line per change of game state");
    sim.option("--data-dir", args->dataDir, "DIR", "write the game's saved game through to the preferences in DIR (one game; default: memory only)",
               /*fromTop*/ true);
    sim.flag("--continue", args->continueSaved, "continue the robot game saved in --data-dir DIR (one game)");
    sim.option("--human", args->human, "sensible|monkey",
               "seat the human in seat 0, played through the screens: as a middle robot would, or at random");
    sim.option("--online", args->online, "2|3|4",
               "play each game online on that many devices in this process, each with its human played sensibly, through a room service on the loopback interface");
    sim.option("--leave", args->leave, "P", "online: the chance that a device leaves each game at a random turn (default 0)");
    sim.flag("--force", args->force, "allow --data-dir to be the player's own data folder (its saved game is replaced)");
}

}  // namespace app
