/*
 * Plays a batch of numbered games on several worker threads and condenses their results into
 * totals, which are then written as text for a person or as one JSON object. Control starts in
 * playGames, where workers draw game numbers from a shared counter and one mutex guards the
 * bookkeeping that puts text and results back into game order. Its result vector goes to
 * summarize, and the Summary from there is read, not changed, by the two writers, which also need
 * the run's settings. The last two functions stand apart: they look into a preferences store
 * before or without a run.
 */
#include "runners/sim/SimRunner.h"

#include <algorithm>
#include <filesystem>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/progress/GameStateSaver.h"
#include "runners/sim/EventText.h"
#include "runners/sim/OnlineGame.h"

namespace runners::sim {
namespace {

// Rounds to the given number of decimals, so fixed(12.34, 1) gives 12.3. snprintf cuts the text at
// 63 characters rather than writing past the buffer.
std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Writes the counts as a JSON object; an empty map gives {}. The map is sorted by key, so equal
// counts give equal text.
void appendCounts(std::string& out, const std::map<std::string, int>& counts) {
    out += '{';
    bool first = true;
    for (const auto& [key, n] : counts) {
        if (!first) out += ',';
        appendJsonString(out, key);
        out += ':';
        appendJsonNumber(out, n);
        first = false;
    }
    out += '}';
}

// A fault without its time and particulars, so the same fault in many games counts as one kind.
std::string faultKind(const std::string& fault) {
    // For example, "t=12.5 no button | seat 2" becomes "no button". A fault without the time
    // prefix keeps its start, and one without the separator is kept to its end, because find then
    // returns npos and substr takes the rest.
    const size_t space = fault.find(' ');
    std::string kind = fault.starts_with("t=") && space != std::string::npos ? fault.substr(space + 1) : fault;
    return kind.substr(0, kind.find(" | "));
}

// Gives "0 3, 2 1" for three wins of seat 0 and one of seat 2. The word for an empty map keeps the
// summary line from ending in nothing.
std::string countsText(const std::map<std::string, int>& counts) {
    if (counts.empty()) return "none";
    std::string out;
    for (const auto& [key, n] : counts) {
        if (!out.empty()) out += ", ";
        out += key + " " + std::to_string(n);
    }
    return out;
}

}  // namespace

std::vector<GameResult> playGames(const RunSettings& settings, const RunOutput& output, const Observer& observer) {
    // A negative number of games counts as zero. The inner max keeps the upper bound of the clamp
    // from falling below 1, which std::clamp does not allow. Eight jobs for three games start
    // three workers; no games still start one, which returns at once.
    const int n = std::max(0, settings.games);
    const int jobs = std::clamp(settings.jobs, 1, std::max(1, n));
    // With text to hand on in order, games may run at most this far ahead of the first one whose
    // text is still held back, so a long game does not make the others pile up their logs in
    // memory; without text nothing is held and nothing waits.
    const bool holdsText = static_cast<bool>(output.log) || static_cast<bool>(output.verbose);
    // With 4 jobs the window is 64: while game 0 is the head, games 0 to 63 may start and game 64
    // waits. It is at least 16 when text is held, so the head game itself can always start and the
    // wait cannot lock up.
    const int window = holdsText ? 16 * jobs : n;

    // Sized up front and indexed by game number, so games may end in any order and each still
    // lands in its own slot.
    std::vector<GameResult> results(static_cast<size_t>(n));
    std::vector<std::string> heldLog(static_cast<size_t>(n)), heldVerbose(static_cast<size_t>(n));
    std::vector<char> done(static_cast<size_t>(n), 0);
    // Guards next, head, done, results and the held texts, and also keeps calls to the output
    // sinks from overlapping. The condition variable tells waiting workers that head has moved.
    std::mutex mutex;
    std::condition_variable changed;
    int next = 0;  // the next game to start
    int head = 0;  // the first game whose output has not all been handed on

    // A sink is set here only if the caller gave one, so a game can tell from the empty function
    // that the text is not wanted.
    GameOutput gameOutput;
    if (output.log)
        gameOutput.log = [&](int game, std::string_view text) {
            // Runs on the thread of the game that writes. The head game's text goes straight out
            // and a later game's is stored. The caller's sink runs with the mutex held, so a slow
            // one holds up the other games' output as well.
            std::lock_guard lock(mutex);
            if (game == head) output.log(text);
            else heldLog[static_cast<size_t>(game)] += text;
        };
    if (output.verbose)
        gameOutput.verbose = [&](int game, std::string_view text) {
            std::lock_guard lock(mutex);
            if (game == head) output.verbose(text);
            else heldVerbose[static_cast<size_t>(game)] += text;
        };

    // Must be called with the mutex held, just after head has become this game. What the game has
    // written so far goes out first, and its next line then passes directly, so no line overtakes
    // another.
    auto handOnHeld = [&](int game) {
        auto& log = heldLog[static_cast<size_t>(game)];
        auto& verbose = heldVerbose[static_cast<size_t>(game)];
        if (!log.empty() && output.log) output.log(log);
        if (!verbose.empty() && output.verbose) output.verbose(verbose);
        // Swapping with an empty string gives the memory back, whereas clear() would usually keep
        // the capacity until the run ends.
        std::string().swap(log);
        std::string().swap(verbose);
    };

    auto worker = [&] {
        for (;;) {
            int game = 0;
            {
                std::unique_lock lock(mutex);
                // The first half of the condition lets a worker leave once all games are handed
                // out; the second holds it back while the head game is too far behind.
                changed.wait(lock, [&] { return next >= n || next < head + window; });
                if (next >= n) return;
                game = next++;
            }
            // A fresh thread per game: every per-thread game object starts from nothing.
            GameResult result;
            // The mutex is not held while the game plays, because its sinks lock it themselves.
            // The observer goes to games on one device alone, and with several jobs it can be
            // called from several threads at once.
            std::thread play([&] {
                result = settings.game.online > 0 ? playOnlineGame(settings.game, game, gameOutput)
                                                  : playGame(settings.game, game, gameOutput, observer);
            });
            play.join();
            // Locked only after the join: a game still writing text needs this mutex, so joining
            // with it held could wait forever.
            std::lock_guard lock(mutex);
            results[static_cast<size_t>(game)] = std::move(result);
            done[static_cast<size_t>(game)] = 1;
            // If games 1 and 2 end before game 0, they are just marked done. When game 0 ends,
            // this loop reports 0, hands on the text of 1, reports 1, does the same for 2, and
            // then hands on what game 3 has written so far. Each result thus follows its own
            // game's text and precedes the next game's.
            while (head < n && done[static_cast<size_t>(head)]) {
                if (output.result) output.result(results[static_cast<size_t>(head)]);
                ++head;
                if (head < n) handOnHeld(head);
            }
            // Wakes all waiting workers, since head may have moved by several games and opened
            // room for more than one.
            changed.notify_all();
        }
    };

    std::vector<std::thread> workers;
    for (int j = 0; j < jobs; ++j) workers.emplace_back(worker);
    // The workers use this function's locals by reference, so all of them must end before it
    // returns.
    for (std::thread& w : workers) w.join();
    return results;
}

// Adds up the results in one pass, then works out the round figures and rates. The elapsed time
// has to come from the caller, because games overlap and their own times do not add up to it.
Summary summarize(const std::vector<GameResult>& results, double wallSeconds) {
    Summary s;
    s.games = static_cast<int>(results.size());
    std::vector<int> rounds;
    for (const GameResult& r : results) {
        s.gameSeconds += r.gameSeconds;
        s.cpuSeconds += r.cpuSeconds;
        s.tradesProposed += r.tradesProposed;
        s.tradesAccepted += r.tradesAccepted;
        s.auctions += r.auctions;
        s.devicesLeft += r.devicesLeft;
        s.turnsCompared += r.turnsCompared;
        s.disagreements += r.disagreements;
        s.callsRefused += r.callsRefused;
        // The old value of the counter is 0 for the first game that disagreed, so the text of that
        // game is kept and later ones just count.
        if (r.disagreements > 0 && s.gamesWithDisagreement++ == 0)
            s.firstDisagreement = "game " + std::to_string(r.game) + ", " + r.firstDisagreement;
        if (r.humanSeat >= 0) {
            s.humanSeat = r.humanSeat;
            s.humanPresses += r.humanPresses;
            s.humanFaults += static_cast<long>(r.humanFaults.size());
            // The set counts a kind once per game: five faults of one kind in a game add 5 to
            // humanFaults but 1 to humanFaultKinds.
            std::set<std::string> kinds;
            for (const std::string& f : r.humanFaults) kinds.insert(faultKind(f));
            for (const std::string& k : kinds) ++s.humanFaultKinds[k];
            if (r.finished && r.winner == r.humanSeat) ++s.humanWins;
        }
        // An unfinished game has already added its time, trades and auctions above, but it takes
        // no part in the round figures or the wins.
        if (!r.finished) {
            ++s.unfinished;
            ++s.unfinishedBy[r.reason];
            continue;
        }
        ++s.finished;
        rounds.push_back(r.rounds);
        // A finished game without a winner still counts as finished, so the wins may add up to
        // less than the finished games.
        if (r.winner < 0) continue;
        const auto w = static_cast<size_t>(r.winner);
        ++s.winsBySeat[std::to_string(r.winner)];
        // The per-seat lists may be shorter than the winner's seat number; such a win is then
        // missing from that table alone.
        if (w < r.behaviour.size()) ++s.winsByBehaviour[r.behaviour[w]];
        if (w < r.hardness.size()) ++s.winsByHardness[std::to_string(r.hardness[w])];
    }
    std::sort(rounds.begin(), rounds.end());
    // Needs the sorted order. Rounds of 10, 20, 30 and 40 give a median of 25, and dividing by 2.0
    // keeps a half. With no finished game both figures stay 0.
    if (!rounds.empty()) {
        const size_t m = rounds.size();
        s.roundsMedian = m % 2 ? rounds[m / 2] : (rounds[m / 2 - 1] + rounds[m / 2]) / 2.0;
        // Nearest rank: the smallest count that at least 90 % of the finished games do not exceed.
        const size_t rank = (m * 9 + 9) / 10;
        // The rank is 0.9 m rounded up in whole numbers: 10 games give 99 / 10 = 9, the ninth
        // smallest, and 11 give 108 / 10 = 10. Subtracting 1 turns the rank into an index.
        s.roundsP90 = rounds[std::min(m, std::max<size_t>(rank, 1)) - 1];
    }
    s.wallSeconds = wallSeconds;
    s.gamesPerSecond = wallSeconds > 0 ? s.games / wallSeconds : 0;
    // Measured against CPU time, not elapsed time, so running more games side by side does not by
    // itself raise it.
    s.speedup = s.cpuSeconds > 0 ? s.gameSeconds / s.cpuSeconds : 0;
    return s;
}

std::string summaryText(const Summary& s, const RunSettings& settings) {
    const GameSettings& g = settings.game;
    std::string out;
    const std::string seats = g.online > 0        ? std::to_string(g.online) + " humans online, one a device"
                              : s.humanSeat >= 0 ? "the human and " + std::to_string(g.players - 1) + " robots"
                                                 : std::to_string(g.players) + " robots";
    // Game i plays with seed + i, so 100 games from seed 1 show 1..100. Online games are shown
    // with drawn dice whatever the dice setting is.
    out += "games " + std::to_string(s.games) + " (" + seats + ", seeds " + std::to_string(g.seed) +
           ".." + std::to_string(g.seed + static_cast<std::uint64_t>(std::max(0, s.games - 1))) + ", " +
           diceModeName(g.online > 0 ? DiceMode::Drawn : g.dice) +
           " dice): " + std::to_string(s.finished) + " finished, " + std::to_string(s.unfinished) + " unfinished";
    if (s.unfinished > 0) {
        // Why each stopped: a game that reached the round limit is long, one that stalled is a fault.
        std::string why;
        // Two games at a limit of 500 rounds and one stuck read "2 at the round limit of 500, 1
        // stuck".
        for (const auto& [reason, count] : s.unfinishedBy)
            why += (why.empty() ? "" : ", ") + std::to_string(count) + " " +
                   (reason == "round limit" ? "at the round limit of " + std::to_string(g.maxRounds) : reason);
        out += " (" + why + ")";
    }
    out += "\n";
    // The median is a whole number or ends in a half, so no decimal or one decimal shows it
    // exactly: 25 or 25.5.
    out += "rounds of finished games: median " + fixed(s.roundsMedian, s.roundsMedian == static_cast<int>(s.roundsMedian) ? 0 : 1) +
           ", p90 " + std::to_string(s.roundsP90) + "\n";
    out += "wins by seat: " + countsText(s.winsBySeat) + "\n";
    out += "wins by behaviour: " + countsText(s.winsByBehaviour) + "\n";
    out += "wins by hardness: " + countsText(s.winsByHardness) + "\n";
    out += "trades: " + std::to_string(s.tradesProposed) + " proposed, " + std::to_string(s.tradesAccepted) + " accepted; auctions: " +
           std::to_string(s.auctions) + "\n";
    if (s.humanSeat >= 0) {
        // The share is taken of the finished games, and is 0 when none finished.
        out += "human in seat " + std::to_string(s.humanSeat) + " (" + humanPolicyName(g.human) + "): " + std::to_string(s.humanWins) +
               " wins of " + std::to_string(s.finished) + " finished games (" +
               fixed(s.finished > 0 ? 100.0 * s.humanWins / s.finished : 0.0, 1) + " %), " + std::to_string(s.humanPresses) +
               " presses, " + std::to_string(s.humanFaults) + " screen faults\n";
        // The kinds that came up in the most games first.
        std::vector<std::pair<int, std::string>> kinds;
        // The count is negated so that the plain ascending sort puts the largest first, with equal
        // counts in alphabetical order; it is negated back for printing.
        for (const auto& [kind, games] : s.humanFaultKinds) kinds.emplace_back(-games, kind);
        std::sort(kinds.begin(), kinds.end());
        for (size_t i = 0; i < kinds.size() && i < 10; ++i)
            out += "  screen fault in " + std::to_string(-kinds[i].first) + " games: " + kinds[i].second + "\n";
        // With 13 kinds, ten are listed and this line tells of 3 more.
        if (kinds.size() > 10) out += "  and " + std::to_string(kinds.size() - 10) + " more kinds\n";
    }
    if (g.online > 0) {
        out += "online: " + std::to_string(g.online) + " devices a game, " + std::to_string(s.devicesLeft) + " left during games; " +
               std::to_string(s.turnsCompared) + " turns compared, " + std::to_string(s.disagreements) + " disagreements in " +
               std::to_string(s.gamesWithDisagreement) + " games; " + std::to_string(s.callsRefused) + " calls refused\n";
        if (!s.firstDisagreement.empty()) out += "  first disagreement: " + s.firstDisagreement + "\n";
    }
    // The number of threads is worked out with the same clamp as in playGames, so it shows the
    // workers started and not the jobs asked for.
    out += "speed: " + fixed(s.gamesPerSecond, 2) + " games/s, " + fixed(s.speedup, 0) + " game seconds per CPU second (" +
           fixed(s.gameSeconds, 0) + " game s in " + fixed(s.cpuSeconds, 2) + " CPU s; " + fixed(s.wallSeconds, 2) + " s on " +
           std::to_string(std::clamp(settings.jobs, 1, std::max(1, s.games))) + " threads)\n";
    return out;
}

// Appends the fields in a fixed order, without a newline at the end. The online and human fields
// are there only for runs of that sort, so a reader must cope with missing keys.
std::string summaryJson(const Summary& s, const RunSettings& settings) {
    const GameSettings& g = settings.game;
    std::string out = "{\"games\":";
    appendJsonNumber(out, s.games);
    out += ",\"finished\":";
    appendJsonNumber(out, s.finished);
    out += ",\"unfinished\":";
    appendJsonNumber(out, s.unfinished);
    out += ",\"stuck\":";
    {
        // No change of state for a long time.
        const auto stuck = s.unfinishedBy.find("stuck");
        // Looked up with find because the summary is const and a reason that did not occur has no
        // entry. Games at the round limit count under "unfinished" but not here.
        appendJsonNumber(out, stuck == s.unfinishedBy.end() ? 0 : stuck->second);
    }
    out += ",\"rounds_median\":" + fixed(s.roundsMedian, 1);
    out += ",\"rounds_p90\":";
    appendJsonNumber(out, s.roundsP90);
    out += ",\"wins_by_seat\":";
    appendCounts(out, s.winsBySeat);
    out += ",\"wins_by_behaviour\":";
    appendCounts(out, s.winsByBehaviour);
    out += ",\"wins_by_hardness\":";
    appendCounts(out, s.winsByHardness);
    out += ",\"trades_proposed\":";
    appendJsonNumber(out, s.tradesProposed);
    out += ",\"trades_accepted\":";
    appendJsonNumber(out, s.tradesAccepted);
    out += ",\"auctions\":";
    appendJsonNumber(out, s.auctions);
    out += ",\"games_per_second\":" + fixed(s.gamesPerSecond, 3);
    out += ",\"speedup\":" + fixed(s.speedup, 1);
    out += ",\"game_seconds\":" + fixed(s.gameSeconds, 1);
    out += ",\"cpu_seconds\":" + fixed(s.cpuSeconds, 3);
    out += ",\"wall_seconds\":" + fixed(s.wallSeconds, 3);
    out += ",\"players\":";
    appendJsonNumber(out, g.players);
    out += ",\"seed\":";
    appendJsonNumber(out, static_cast<std::int64_t>(g.seed));
    out += ",\"dice\":";
    appendJsonString(out, diceModeName(g.dice));
    out += ",\"max_rounds\":";
    appendJsonNumber(out, g.maxRounds);
    out += ",\"jobs\":";
    appendJsonNumber(out, std::clamp(settings.jobs, 1, std::max(1, s.games)));
    if (g.online > 0) {
        out += ",\"online\":";
        appendJsonNumber(out, g.online);
        out += ",\"leave\":" + fixed(g.leave, 3);
        out += ",\"devices_left\":";
        appendJsonNumber(out, s.devicesLeft);
        out += ",\"turns_compared\":";
        appendJsonNumber(out, s.turnsCompared);
        out += ",\"disagreements\":";
        appendJsonNumber(out, s.disagreements);
        out += ",\"games_with_disagreement\":";
        appendJsonNumber(out, s.gamesWithDisagreement);
        out += ",\"calls_refused\":";
        appendJsonNumber(out, s.callsRefused);
    }
    if (s.humanSeat >= 0) {
        out += ",\"human\":";
        appendJsonString(out, humanPolicyName(g.human));
        out += ",\"human_seat\":";
        appendJsonNumber(out, s.humanSeat);
        out += ",\"human_wins\":";
        appendJsonNumber(out, s.humanWins);
        out += ",\"human_presses\":";
        appendJsonNumber(out, s.humanPresses);
        out += ",\"human_faults\":";
        appendJsonNumber(out, s.humanFaults);
        out += ",\"human_fault_kinds\":";
        appendCounts(out, s.humanFaultKinds);
    }
    out += "}";
    return out;
}

bool dataDirInUse(const std::string& dataDir) {
    // The caller says it in its own words; the store's line would be a second one.
    engine::log::setStderr(false);
    // Any status other than a lock held elsewhere gives false, so false does not promise that the
    // store can be read.
    const bool inUse = engine::openSqliteStore(engine::prefsFile(dataDir))->status() == engine::StoreStatus::LockedByOther;
    engine::log::setStderr(true);
    return inUse;
}

std::optional<int> savedGamePlayers(const std::string& dataDir) {
    const auto store = engine::openSqliteStore(engine::prefsFile(dataDir));
    using Keys = tycoon::GameStateSaver::GameMemoryKeys;
    // A missing entry reads as 0, so a folder without a saved game gives nothing rather than a
    // default number of seats.
    if (store->getInt(tycoon::GameStateSaver::key(Keys::IS_GAME_SAVED), 0) == 0) return std::nullopt;
    // Takes the count stored with the saved game, else the general preference, else 4. The clamp
    // brings a stored 7 down to 4 and a 1 up to 2.
    return std::clamp(store->getInt(tycoon::GameStateSaver::key(Keys::NUMBER_OF_PLAYERS), store->getInt("numberOfPlayers", 4)),
                      2, 4);
}

}  // namespace runners::sim
