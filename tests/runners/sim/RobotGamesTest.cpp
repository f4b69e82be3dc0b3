// Whole robot games on the shipped board: the rules hold after every turn, every amount in the
// log adds up, and a seed replays a game byte for byte on one thread or many.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/turn/PawnController.h"
#include "runners/sim/SimRunner.h"

namespace {

using runners::sim::DiceMode;
using runners::sim::GameResult;
using runners::sim::LoggedEvent;
using runners::sim::RunSettings;
using tycoon::LandsController;
using tycoon::LandScript;

// Under the sanitizers the games run some thirty times slower: TYCOON_SIM_TEST_GAMES plays that
// many games per table (and shorter replays) instead of the full size.
const char* reducedGames() {
    // A variable that is unset and one set to the empty string both count as full size, so callers
    // need only a null check.
    const char* env = std::getenv("TYCOON_SIM_TEST_GAMES");
    return env && *env ? env : nullptr;
}
int gamesToPlay(int full) {
    // The full size is the upper bound and one game the lower: with a full size of 200, "3" plays
    // 3 games and "500" plays 200. Text that is no number reads as 0 through atoi and so plays 1.
    if (const char* env = reducedGames()) return std::max(1, std::min(full, std::atoi(env)));
    return full;
}

// hardware_concurrency may return 0 when the count is unknown; the lower bound turns that into one
// job.
int testJobs() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

// The games' debug lines are not what these tests look at.
struct QuietLog {
    // Declared first in a test, so the destructor also runs when an ASSERT leaves the test early.
    // It sets the level to Debug whatever the level was before, so these objects must not be
    // nested.
    QuietLog() { engine::log::setLevel(engine::LogLevel::Warning); }
    ~QuietLog() { engine::log::setLevel(engine::LogLevel::Debug); }
};

tycoon::AbstractPlayer* model(int seat) {
    tycoon::PawnScript* p = tycoon::PawnController::getPlayer(seat);
    return p ? p->getModel() : nullptr;
}

// Follows one game from its log lines and checks the table against them after every turn. Each
// game runs on a thread of its own, so its checker is that thread's.
struct Checker {
    // Stays 0 until the start line is seen, and the cash and seat checks cover only seats below
    // it, so the start line has to come first.
    int players = 0;
    std::array<long long, 4> startCash{};
    // Running total per seat: the cash of its seat line plus every change logged since. It is
    // never corrected from the table, so a movement of money that was not logged keeps showing as
    // a difference.
    std::array<long long, 4> loggedCash{};
    std::array<int, 40> owner{};  // as the log tells it
    // Kept as text while the games run; the tests turn them into failures once playGames has
    // returned.
    std::vector<std::string> faults;
    bool ended = false;

    // Zero is a seat, so the zeroed array would read as seat 0 owning the whole board; -1 means no
    // owner.
    Checker() { owner.fill(-1); }

    void fault(const LoggedEvent& e, const std::string& what) {
        // One broken rule tends to repeat on every later turn, so a game keeps its first 20 faults
        // and drops the rest.
        if (faults.size() < 20) faults.push_back("game " + std::to_string(e.game) + " round " + std::to_string(e.round) + " " +
                                                 std::string(e.type) + ": " + what + "\n  " + std::string(e.json));
    }

    // Takes the lines of one game in the order they were logged. The line's changes and owners are
    // booked first and the table is compared last, because the table already shows the state after
    // the line.
    void see(const LoggedEvent& e) {
        const nlohmann::json line = nlohmann::json::parse(e.json);
        // The defaults are values a missing key cannot match. For the seat it is -2, since a
        // negative seat such as -1 may stand on a line that belongs to no seat and must not hide a
        // missing key.
        if (line.value("game", -1) != e.game || line.value("round", -1) != e.round || line.value("seat", -2) != e.seat ||
            line.value("event", std::string()) != e.type)
            fault(e, "the line does not say its game, round, seat and event");
        const int seat = e.seat;
        if (e.type == "start") players = line.at("players").get<int>();
        // A seat line sets the opening balance and is not compared with anything, so it returns
        // before the checks of changes and cash.
        if (e.type == "seat") {
            startCash[static_cast<size_t>(seat)] = line.at("cash").get<long long>();
            loggedCash[static_cast<size_t>(seat)] = startCash[static_cast<size_t>(seat)];
            return;
        }
        // The changes are keyed by seat number as text, and one line may move money for several
        // seats: {"0":-100,"2":100} takes 100 from seat 0 and gives it to seat 2. They are added
        // before the comparison below because the line's cash is the amount after the change.
        if (line.contains("changes"))
            for (const auto& [key, delta] : line.at("changes").items()) loggedCash[static_cast<size_t>(std::stoi(key))] += delta.get<long long>();
        // Only the line's own seat states its cash. Other seats named in the changes are compared
        // with their players at the next table check.
        if (seat >= 0 && seat < players) {
            if (!line.contains("cash")) fault(e, "no cash after the change");
            else if (line.at("cash").get<long long>() != loggedCash[static_cast<size_t>(seat)])
                fault(e, "cash " + line.at("cash").dump() + " but the logged changes add up to " +
                             std::to_string(loggedCash[static_cast<size_t>(seat)]));
        }
        // Lines that move no money must carry no change.
        static const std::vector<std::string> silent = {"turn", "roll", "move", "bankrupt", "auction_bid", "auction_end"};
        // Without this check a stray change here could cancel out another wrong one and leave the
        // totals looking right.
        if (line.contains("changes") && std::find(silent.begin(), silent.end(), e.type) != silent.end())
            fault(e, "a line that moves no money carries cash changes");
        // Must come before the table checks: they compare each square's owner with the array this
        // call updates.
        followOwners(e, line);
        if (e.type == "turn") checkTable(e);
        // No turn line follows the last move, so the end line gets a table check of its own before
        // the result is judged.
        if (e.type == "end") {
            ended = true;
            checkTable(e);
            checkEnd(e, line);
        }
    }

    // Only these three events change an owner here. A square that passes from seat to seat
    // therefore has to be logged as a sale and then a purchase; moved in any other way, it fails
    // the owner check in checkTable.
    void followOwners(const LoggedEvent& e, const nlohmann::json& line) {
        if (e.type == "buy") {
            const int land = line.at("land").get<int>();
            // After a fault the owner is still taken over from the line, so one mismatch does not
            // make every later line about the square fail too.
            if (owner[static_cast<size_t>(land)] != -1) fault(e, "bought while the log has it owned by " + std::to_string(owner[static_cast<size_t>(land)]));
            owner[static_cast<size_t>(land)] = e.seat;
        } else if (e.type == "sell") {
            const int land = line.at("land").get<int>();
            if (owner[static_cast<size_t>(land)] != e.seat) fault(e, "sold by a seat the log does not have as its owner");
            owner[static_cast<size_t>(land)] = -1;
        } else if (e.type == "bankrupt") {
            int returned = 0;
            // Frees the seat's squares and counts them in one pass. If the log has the seat owning
            // 3 squares, the bankrupt line must say 3 lands.
            for (int& o : owner)
                if (o == e.seat) o = -1, ++returned;
            if (returned != line.at("lands").get<int>()) fault(e, "squares returned differ from the log");
        }
    }

    // Reads the live board and players, not the log, so it has to run inside the observer call, on
    // the game's own thread and while the game stands at that line.
    void checkTable(const LoggedEvent& e) {
        for (int id = 0; id < 40; ++id) {
            const LandScript* land = LandsController::getLand(id);
            // A missing square ends the whole check, since everything below reads through the
            // pointer.
            if (!land) return fault(e, "square " + std::to_string(id) + " missing");
            const std::string where = "square " + std::to_string(id) + ": ";
            if (land->ownerId != owner[static_cast<size_t>(id)])
                fault(e, where + "owner " + std::to_string(land->ownerId) + " but the log says " + std::to_string(owner[static_cast<size_t>(id)]));
            if (land->ownerId < -1 || land->ownerId >= players) fault(e, where + "owner out of range");
            if (land->ownerId != -1 && !tycoon::isOwnable(land->type)) fault(e, where + "owned but not ownable");
            if (land->houseCount < 0 || land->houseCount > 5) fault(e, where + "house count " + std::to_string(land->houseCount));
            // Houses need three things at once: a square of type Land, no mortgage on it, and
            // isKarvony holding for it. Each is tested apart so that the fault names the rule that
            // broke.
            if (land->houseCount > 0) {
                if (land->type != tycoon::LandType::Land) fault(e, where + "houses on a square that takes none");
                if (land->isMortgaged) fault(e, where + "houses on a mortgaged square");
                if (!LandsController::isKarvony(*land)) fault(e, where + "houses on an incomplete group");
            }
            if (land->isMortgaged && land->ownerId == -1) fault(e, where + "mortgaged with no owner");
        }
        for (int seat = 0; seat < players; ++seat) {
            const tycoon::AbstractPlayer* m = model(seat);
            if (!m) return fault(e, "seat " + std::to_string(seat) + " has no player");
            const auto s = static_cast<size_t>(seat);
            // This also covers seats whose cash was moved by another seat's line, which see() does
            // not compare when the line arrives.
            if (m->getCash() != loggedCash[s])
                fault(e, "seat " + std::to_string(seat) + " cash " + std::to_string(m->getCash()) + " but start cash plus its logged changes is " +
                             std::to_string(loggedCash[s]));
            if (m->getIsBankrupt() && !m->getOwnedLands().empty()) fault(e, "bankrupt seat " + std::to_string(seat) + " still owns squares");
        }
    }

    // A game stopped before its end, for instance by the round limit, has no last seat to check.
    void checkEnd(const LoggedEvent& e, const nlohmann::json& line) {
        if (!line.at("finished").get<bool>()) return;
        // left ends up as the highest seat that is not bankrupt, so it names the winner only when
        // count is 1.
        int left = -1, count = 0;
        for (int seat = 0; seat < players; ++seat)
            if (!model(seat)->getIsBankrupt()) left = seat, ++count;
        if (line.at("reason") == "human bankrupt") {
            // The human's game ends with the human: the best of the seats left is ranked first.
            const int human = tycoon::PawnController::humanId();
            if (human < 0 || !model(human)->getIsBankrupt()) fault(e, "ended for the human, who is not bankrupt");
            // With a single seat left the game would have ended as an ordinary win, so this reason
            // needs at least two.
            if (count < 2) fault(e, "ended for the human with " + std::to_string(count) + " seats left");
            const int first = line.at("ranking").at(0).get<int>();
            if (first != e.seat || first == human || model(first)->getIsBankrupt()) fault(e, "the winner is not a seat left");
            return;
        }
        if (count != 1) fault(e, std::to_string(count) + " seats left at the end");
        if (line.at("ranking").at(0).get<int>() != left || e.seat != left) fault(e, "the winner is not the seat left");
    }
};

// Collects the outcome of all games of a run. The observer holds a pointer to this object, so it
// must outlive the playGames call that uses the observer.
struct Checked {
    std::mutex mutex;
    std::vector<std::string> faults;
    int ended = 0;
    runners::sim::Observer observer() {
        return [this](const LoggedEvent& e) {
            // One checker per thread, so lines of games played side by side never mix and checking
            // needs no lock. The start line makes a fresh one and the end line clears it, which
            // lets a thread play several games in a row.
            thread_local std::optional<Checker> checker;
            if (e.type == "start") checker.emplace();
            if (!checker) return;
            checker->see(e);
            if (e.type == "end") {
                // The lock is taken once per game, when its faults are handed over. A game that
                // never logs its end hands over nothing, which is why the tests also compare ended
                // with the number of games.
                std::lock_guard lock(mutex);
                faults.insert(faults.end(), checker->faults.begin(), checker->faults.end());
                if (checker->ended) ++ended;
                checker.reset();
            }
        };
    }
};

struct TableCase {
    int players;
    int games;
    DiceMode dice;
};

class RobotGamesToTheEnd : public ::testing::TestWithParam<TableCase> {};

TEST_P(RobotGamesToTheEnd, KeepTheRulesAfterEveryTurnAndAddUp) {
    QuietLog quiet;
    RunSettings run;
    run.games = gamesToPlay(GetParam().games);
    run.jobs = testJobs();
    run.game.players = GetParam().players;
    run.game.seed = 1000;
    run.game.dice = GetParam().dice;
    // Forty times the usual length. Robots can reach a standstill where every seat is rich and
    // none ever goes bankrupt (two of these 200 four-seat games still run after 20,000 rounds);
    // such a game must keep the rules as long as it runs, and stays rare.
    run.game.maxRounds = 2000;
    Checked checked;
    const std::vector<GameResult> results = runners::sim::playGames(run, {}, checked.observer());
    ASSERT_EQ(results.size(), static_cast<size_t>(run.games));
    EXPECT_EQ(checked.ended, run.games);
    for (const std::string& f : checked.faults) ADD_FAILURE() << f;
    int finished = 0;
    for (const GameResult& r : results) {
        // Stopping for any other reason, such as an error or a stall, is a failure even though the
        // checker found no broken rule.
        EXPECT_TRUE(r.finished || r.reason == "round limit")
            << "game " << r.game << " (seed " << r.seed << ") stopped: " << r.reason << " in round " << r.rounds;
        if (!r.finished) continue;
        ++finished;
        EXPECT_GE(r.winner, 0);
    }
    // One game in fifty may reach the limit, and at least one: 4 of 200, and 1 of 20, where the
    // division gives 0.
    EXPECT_LE(run.games - finished, std::max(1, run.games / 50)) << finished << " of " << run.games << " games ended";
}

INSTANTIATE_TEST_SUITE_P(Tables, RobotGamesToTheEnd,
                         ::testing::Values(TableCase{4, 200, DiceMode::Drawn}, TableCase{2, 200, DiceMode::Drawn},
                                           TableCase{4, 20, DiceMode::Physical}),
                         [](const auto& info) {
                             // Gives names such as 4RobotsDrawnDice. They must differ between
                             // cases and hold only letters, digits and underscores.
                             return std::to_string(info.param.players) + "Robots" +
                                    (info.param.dice == DiceMode::Drawn ? "DrawnDice" : "PhysicalDice");
                         });

// The human's seat played through the screens by the driver, the robots in the others: the same
// rules after every turn, every game ends, and the sensible policy carries out every step it
// chose through the screens.
struct HumanCase {
    runners::sim::HumanPolicy policy;
    DiceMode dice;
};

class HumanGamesToTheEnd : public ::testing::TestWithParam<HumanCase> {};

TEST_P(HumanGamesToTheEnd, KeepTheRulesAndEnd) {
    QuietLog quiet;
    RunSettings run;
    run.games = gamesToPlay(8);
    run.jobs = testJobs();
    run.game.seed = 1;
    run.game.dice = GetParam().dice;
    run.game.human = GetParam().policy;
    const bool sensible = GetParam().policy == runners::sim::HumanPolicy::Sensible;
    Checked checked;
    // Guards humanLines, which the threads of all games share; the mutex inside Checked covers
    // only its own members.
    std::mutex mutex;
    std::map<std::string, int> humanLines;  // the human's lines by event
    const runners::sim::Observer check = checked.observer();
    const std::vector<GameResult> results = runners::sim::playGames(run, {}, [&](const LoggedEvent& e) {
        // Called before the lock is taken, so the table checks of several games can run at the
        // same time and only the counting waits.
        check(e);
        std::lock_guard lock(mutex);
        // The end line is left out because its seat is the winner's, not that of a player who
        // acted.
        if (e.seat == 0 && e.type != "end") ++humanLines[std::string(e.type)];
    });
    EXPECT_EQ(checked.ended, run.games);
    for (const std::string& f : checked.faults) ADD_FAILURE() << f;
    int unfinished = 0;
    for (const GameResult& r : results) {
        EXPECT_EQ(r.humanSeat, 0);
        EXPECT_GT(r.humanPresses, 0);
        EXPECT_TRUE(r.finished || r.reason == "round limit") << "game " << r.game << " stopped: " << r.reason;
        if (!r.finished) ++unfinished;
        for (const std::string& f : r.humanFaults) {
            // The sensible policy meets no fault of the screens and carries every step out; what
            // the monkey runs into (a button covered by another piece of the interface) is
            // reported, not failed here.
            if (f.find("stuck") != std::string::npos || sensible) ADD_FAILURE() << "game " << r.game << ": " << f;
        }
    }
    if (sensible) {
        // With 8 games the division gives 0, so one unfinished game is allowed.
        EXPECT_LE(unfinished, std::max(1, run.games / 20));
        // The human's own decisions reach the log as a robot's do.
        for (const char* event : {"roll", "buy", "rent"}) EXPECT_GT(humanLines[event], 0) << event;
        // These steps come up less often than rolls and rents, so a reduced run may hold too few
        // games to show each of them.
        if (!reducedGames()) {
            for (const char* event : {"mortgage", "house", "auction_bid", "trade"})
                EXPECT_GT(humanLines[event], 0) << event << ": a step through the screens";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Policies, HumanGamesToTheEnd,
                         ::testing::Values(HumanCase{runners::sim::HumanPolicy::Sensible, DiceMode::Drawn},
                                           HumanCase{runners::sim::HumanPolicy::Sensible, DiceMode::Physical},
                                           HumanCase{runners::sim::HumanPolicy::Monkey, DiceMode::Drawn},
                                           HumanCase{runners::sim::HumanPolicy::Monkey, DiceMode::Physical}),
                         [](const auto& info) {
                             return std::string(info.param.policy == runners::sim::HumanPolicy::Sensible ? "Sensible" : "Monkey") +
                                    (info.param.dice == DiceMode::Drawn ? "DrawnDice" : "PhysicalDice");
                         });

struct Captured {
    std::string log, verbose;
    std::vector<GameResult> results;
};

// Takes the settings by value, so switching on both logs does not reach the caller's copy. The
// callbacks append without a lock and rely on playGames handing over text from one thread at a
// time.
Captured play(RunSettings run) {
    Captured c;
    run.game.log = true;
    run.game.verbose = true;
    c.results = runners::sim::playGames(run, {[&](std::string_view t) { c.log += t; }, [&](std::string_view t) { c.verbose += t; }, {}});
    return c;
}

// The lines of game `game` in a log, renumbered as game 0 (the game played alone).
std::string linesOfGame(const std::string& log, int game) {
    // The comma belongs to the prefix: without it game 1 would also pick up the lines of game 10.
    // The game number has to be the first key of every line.
    const std::string prefix = "{\"game\":" + std::to_string(game) + ",";
    std::string out;
    for (size_t at = 0; at < log.size();) {
        const size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end - at);
        // For game 5, {"game":5,"round":1 becomes {"game":0,"round":1 and the rest of the line
        // stays byte for byte.
        if (line.rfind(prefix, 0) == 0) out += "{\"game\":0," + line.substr(prefix.size()) + "\n";
        at = end == std::string::npos ? log.size() : end + 1;
    }
    return out;
}

TEST(RobotGames, TheSameSeedGivesTheSameLogOnOneThreadOrMany) {
    QuietLog quiet;
    for (DiceMode dice : {DiceMode::Physical, DiceMode::Drawn}) {
        SCOPED_TRACE(runners::sim::diceModeName(dice));
        RunSettings run;
        run.games = gamesToPlay(6);
        run.game.seed = 77;
        run.game.dice = dice;
        // Games need not end here; a few rounds are enough for two logs to drift apart if anything
        // depends on the thread.
        run.game.maxRounds = reducedGames() ? 6 : 30;
        run.jobs = 1;
        const Captured one = play(run);
        run.jobs = 4;
        const Captured many = play(run);
        // Two empty logs would be equal and prove nothing.
        ASSERT_FALSE(one.log.empty());
        // Compared inside EXPECT_TRUE so that a failure does not print both logs in full.
        EXPECT_TRUE(one.log == many.log) << "the logs differ";
        EXPECT_EQ(one.verbose, many.verbose);

        // Game i replays alone with seed S + i.
        const int i = run.games - 1;
        // The last game is the one furthest from the run's own seed: of 6 games it is game 5, with
        // seed 77 + 5 = 82. It also shows that no state is carried over from the games played
        // before it.
        RunSettings alone = run;
        alone.games = 1;
        alone.jobs = 1;
        alone.game.seed = run.game.seed + static_cast<std::uint64_t>(i);
        EXPECT_TRUE(play(alone).log == linesOfGame(one.log, i)) << "game " << i << " played alone differs";

        // One readable line per log line.
        EXPECT_EQ(std::count(one.log.begin(), one.log.end(), '\n'), std::count(one.verbose.begin(), one.verbose.end(), '\n'));
        // Searching backwards from position 0 matches only at the very start, so this must be the
        // first line of the text.
        EXPECT_EQ(one.verbose.rfind("game 0 round 1 | a game of 4 robots begins, seed 77", 0), 0u);
    }
}

TEST(RobotGames, AHumanGameReplaysFromItsSeed) {
    QuietLog quiet;
    for (auto policy : {runners::sim::HumanPolicy::Sensible, runners::sim::HumanPolicy::Monkey}) {
        SCOPED_TRACE(runners::sim::humanPolicyName(policy));
        RunSettings run;
        run.games = 2;
        run.game.seed = 5;
        run.game.human = policy;
        run.game.maxRounds = reducedGames() ? 4 : 40;
        run.jobs = 1;
        const Captured one = play(run);
        run.jobs = 2;
        const Captured two = play(run);
        // Makes sure a human really took part; a game of robots alone would pass the comparisons
        // too.
        ASSERT_NE(one.log.find("\"human\":\""), std::string::npos) << "the human's seat line names the policy";
        EXPECT_TRUE(one.log == two.log) << "the logs differ";
        RunSettings alone = run;
        alone.games = 1;
        // Game 1 of the run that starts at seed 5.
        alone.game.seed = 6;
        EXPECT_TRUE(play(alone).log == linesOfGame(one.log, 1)) << "game 1 played alone differs";
    }
}

TEST(RobotGames, AGameAtTheRoundLimitIsReportedUnfinished) {
    QuietLog quiet;
    RunSettings run;
    run.games = 3;
    run.jobs = 2;
    // Two rounds are far too few to bankrupt three of four seats, so every game stops at the
    // limit.
    run.game.maxRounds = 2;
    run.game.dice = DiceMode::Drawn;
    const Captured c = play(run);
    for (const GameResult& r : c.results) {
        EXPECT_FALSE(r.finished);
        EXPECT_EQ(r.reason, "round limit");
        EXPECT_EQ(r.rounds, 2);
        // An unfinished game has no winner, yet its ranking still lists all four seats.
        EXPECT_EQ(r.winner, -1);
        EXPECT_EQ(r.ranking.size(), 4u);
    }
    // Matched as raw text, so the order of the keys and the lack of spaces are part of what is
    // tested.
    EXPECT_NE(c.log.find("\"event\":\"end\",\"finished\":false,\"reason\":\"round limit\",\"rounds\":2"), std::string::npos);
    const auto summary = runners::sim::summarize(c.results, 1.0);
    EXPECT_EQ(summary.games, 3);
    EXPECT_EQ(summary.unfinished, 3);
    EXPECT_EQ(summary.finished, 0);
    // With no game won the list stays empty instead of holding a zero for each seat.
    EXPECT_TRUE(summary.winsBySeat.empty());
    const std::string json = runners::sim::summaryJson(summary, run);
    const nlohmann::json parsed = nlohmann::json::parse(json);
    // Every key has to be present even when no game finished and there are no wins or finished
    // lengths to sum up, so a reader of the summary need not test for missing keys.
    for (const char* key : {"games", "finished", "unfinished", "rounds_median", "rounds_p90", "wins_by_seat", "wins_by_behaviour",
                            "wins_by_hardness", "trades_proposed", "trades_accepted", "auctions", "games_per_second", "speedup"})
        EXPECT_TRUE(parsed.contains(key)) << key;
    EXPECT_EQ(parsed.at("unfinished").get<int>(), 3);
}

}  // namespace
