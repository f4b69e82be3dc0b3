/*
 * Plays one whole game of robots, with an optional seat for a driven human, inside an engine that
 * lives only for that game. The table is set first, then a loop runs frames while the game's
 * events come in through a callback. Handling them counts rounds and results, and raises the
 * stopped flag that ends the loop. Each event becomes a JSON line, a readable line or both,
 * gathered in buffers that are handed to the output callbacks in pieces. The ranking and per-seat
 * facts are read at the moment of stopping, while the engine and its pawns still exist.
 */
#include "runners/sim/RobotGame.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <utility>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/players/RobotPlayer.h"
#include "game/robot/AbstractBehaviour.h"
#include "game/robot/RobotTable.h"
#include "game/setup/GameStarter.h"
#include "game/turn/PawnController.h"
#include "game/ui/WinLooseMenuScript.h"
#include "scenes/Scenes.h"
#include "scenes/Sounds.h"
#include "runners/sim/EventText.h"

namespace runners::sim {
namespace {

using tycoon::AbstractPlayer;
using tycoon::EventField;
using tycoon::EventLog;
using tycoon::PawnController;

// Output is handed on in pieces of about this size, so a long game streams.
constexpr std::size_t kFlushBytes = 32 * 1024;

// CPU time of the calling thread alone, so sleeping and other threads' work do not count. Only the
// difference of two readings taken on the same thread means anything.
double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Null when the seat has no pawn and also when its pawn has no model yet, so callers need just one
// check.
AbstractPlayer* modelOf(int seat) {
    tycoon::PawnScript* pawn = PawnController::getPlayer(seat);
    return pawn ? pawn->getModel() : nullptr;
}

// A null model falls through the cast to "none". "human" needs the model's id to match the
// controller's human, so a model that is neither robot nor human is "none" too.
std::string behaviourName(AbstractPlayer* model) {
    auto* robot = dynamic_cast<tycoon::RobotPlayer*>(model);
    if (robot) return robot->businessConsultant().behaviour().getName();
    return model && model->getId() == PawnController::humanId() ? "human" : "none";
}

// The view points into the event's own string and must not outlive the fields. A missing key and a
// key holding another type both give an empty view, so callers can compare without checking first.
std::string_view text(const std::vector<EventField>& fields, std::string_view key) {
    for (const EventField& f : fields)
        if (f.key == key)
            if (const auto* s = std::get_if<std::string>(&f.value)) return *s;
    return {};
}

// Good for one game: play() moves the result out, and the counters are never reset.
class Game {
public:
    Game(const GameSettings& settings, int game, const GameOutput& output, const Observer& observer)
        : settings_(settings), output_(output), observer_(observer) {
        result_.game = game;
        // Each game of a batch can be replayed alone: seed 100 with game 3 gives 103, the same
        // seed as seed 103 with game 0.
        result_.seed = settings.seed + static_cast<std::uint64_t>(game);
    }

    GameResult play() {
        const double cpuStart = threadCpuSeconds();
        {
            // The engine sits in an inner block so that its teardown is over before the CPU time
            // is read, and is therefore included in it.
            engine::Engine engine(result_.seed);
            // The store has to be in place before run(), which may load a saved game.
            if (!settings_.dataDir.empty()) engine.setPrefs(::engine::openSqliteStore(::engine::prefsFile(settings_.dataDir)));
            engine_ = &engine;
            run(engine);
            // The installed callback captures this object. This line is also reached after run()
            // returns early, before any callback was installed.
            EventLog::clear();
            result_.gameSeconds = engine.time().unscaledTime;
            engine_ = nullptr;
        }
        // Hands over what stayed below the flush size; without it the last lines, the end line
        // among them, would be lost.
        flush(true);
        result_.cpuSeconds = threadCpuSeconds() - cpuStart;
        return std::move(result_);
    }

private:
    // An early return leaves only a reason in the result: no start or end line is written and no
    // frame of play is run.
    void run(engine::Engine& engine) {
        scenes::registerAll(engine);
        scenes::buildSilent(engine);
        PawnController::drawnDice() = settings_.dice == DiceMode::Drawn;
        engine.loadSceneNow(scenes::kGame);
        engine::HeadlessBackend backend(engine);
        backend.runFrames(1);  // first frame: square ids from their names, the board gathered
        PawnController* pc = PawnController::instance();
        if (!pc || !scenes::boardError().empty()) {
            result_.reason = "no board";
            return;
        }

        using tycoon::GameStarter;
        if (settings_.continueSaved) {
            // The saved game's own settings, seats and squares; its first roll comes 0.5 s later.
            if (!GameStarter::continueSavedGame(/*robotsOnly*/ true)) {
                result_.reason = "no saved game";
                return;
            }
        } else {
            // Start::Later leaves the first roll to startSoon() below, so the names, the event
            // callback and the start lines are ready before anything is played.
            tycoon::RobotTable table;
            table.players = settings_.players;
            table.initialCash = settings_.cash;
            table.hardness = settings_.hardness;
            table.saved = !settings_.dataDir.empty();
            if (settings_.human != HumanPolicy::None) table.humanSeat = 0;
            GameStarter::robotTable(table, GameStarter::Start::Later);
        }
        // The seat is asked of the controller rather than taken as 0, because a continued game
        // brings its own seats. With no human at the table no driver is made.
        if (settings_.human != HumanPolicy::None && PawnController::humanId() >= 0) {
            result_.humanSeat = PawnController::humanId();
            driver_ = &engine.createObject("HumanDriver").addComponent<HumanDriver>(settings_.human);
        }
        // Robots may share a name (the third and fourth); the readable lines tell them apart.
        names_.seats.clear();
        // A seat without a model still gets an entry, which keeps the index in the list equal to
        // the seat number.
        for (int seat = 0; seat < settings_.players; ++seat) {
            AbstractPlayer* m = modelOf(seat);
            names_.seats.push_back(m ? m->playerName : "seat " + std::to_string(seat));
        }
        // Names are counted in an untouched copy. If seats 2 and 3 are both "Bo", they become "Bo
        // (seat 2)" and "Bo (seat 3)"; counted in the list being changed, seat 3 would find itself
        // alone and stay "Bo".
        const std::vector<std::string> given = names_.seats;
        for (size_t seat = 0; seat < given.size(); ++seat)
            if (std::count(given.begin(), given.end(), given[seat]) > 1) names_.seats[seat] += " (seat " + std::to_string(seat) + ")";
        for (const tycoon::LandScript* land : tycoon::LandsController::getLands())
            names_.squares.push_back(land ? land->titleEnglish : std::string());

        EventLog::install([this](std::string_view type, int seat, const std::vector<EventField>& fields,
                                 const EventLog::CashChanges& changes) { onEvent(type, seat, fields, changes); });
        writeStart();
        // As after the turn-order screen: the first roll half a second after the table is set.
        if (!settings_.continueSaved) tycoon::GameStarter::startSoon();

        // A continued game that was over when it was saved ended as it was loaded.
        if (settings_.continueSaved && tycoon::isRobotGameOver()) stop(true, "last seat standing");
        const float step = backend.frameStep();
        // The clock has already moved during setup, so the stall limit is measured from here and
        // not from zero.
        lastChange_ = engine.time().unscaledTime;
        // stop() is usually reached from inside a frame, through onEvent; the frame then runs to
        // its end before the loop sees the flag. A game already over when loaded skips the loop.
        while (!stopped_) {
            engine.frame(step);
            // Measured on the engine's virtual clock, so a slow machine cannot make a game look
            // stuck.
            if (engine.time().unscaledTime - lastChange_ > settings_.stallSeconds) {
                stop(false, "stuck");
                if (driver_) result_.humanFaults.push_back("stuck with no change of the game | " + driver_->describeScreens());
            }
        }
        // Read here because the driver belongs to an object of the engine. Its own faults go in
        // front of the "stuck" entry, which may have been added above.
        if (driver_) {
            result_.humanPresses = driver_->getPresses();
            result_.humanFaults.insert(result_.humanFaults.begin(), driver_->getFaults().begin(), driver_->getFaults().end());
        }
    }

    // These lines go straight to line(), past onEvent, so they neither count as game events nor
    // touch the round counter.
    void writeStart() {
        const EventLog::CashChanges none{};
        line("start", -1,
             {{"seed", static_cast<std::int64_t>(result_.seed)},
              {"players", settings_.players},
              {"start_cash", settings_.cash},
              {"dice", diceModeName(settings_.dice)},
              {"max_rounds", settings_.maxRounds}},
             none);
        for (int seat = 0; seat < settings_.players; ++seat) {
            AbstractPlayer* m = modelOf(seat);
            if (!m) continue;
            std::vector<EventField> fields{{"name", m->playerName}, {"hardness", m->hardness}};
            if (seat == result_.humanSeat) fields.push_back({"human", humanPolicyName(settings_.human)});
            line("seat", seat, fields, none);
        }
    }

    // Counters come first, then the event's line, then the check for the end, so a deciding
    // bankruptcy is logged before the end line. Events arriving after the stop are dropped.
    void onEvent(std::string_view type, int seat, const std::vector<EventField>& fields, const EventLog::CashChanges& changes) {
        if (stopped_) return;
        if (type == "turn") {
            // A round begins when the seat number fails to rise. After seats 1 and 3, a turn of
            // seat 1 opens the next round, so seats that are out and skipped do not disturb the
            // count.
            if (seat <= lastTurnSeat_) ++round_;
            lastTurnSeat_ = seat;
            if (round_ > settings_.maxRounds) {
                // With a limit of 200, the turn that would open round 201 gets no line and the end
                // line says 200. The cash changes that came with that turn are passed on to the
                // end line instead.
                round_ = settings_.maxRounds;
                stop(false, "round limit", &changes);
                return;
            }
        } else if (type == "auction_end") {
            ++result_.auctions;
        } else if (type == "trade" && text(fields, "step") == "answer") {
            // Counted at the answer, so a proposal that is never answered is in neither total and
            // accepted trades cannot exceed proposed ones.
            ++result_.tradesProposed;
            if (text(fields, "answer") == "YES") ++result_.tradesAccepted;
        }
        line(type, seat, fields, changes);
        if (engine_) lastChange_ = engine_->time().unscaledTime;
        if (type != "bankrupt") return;
        // With a human seated the game is over for the human's own bankruptcy as well: the end
        // screen ranks the seats then and nothing more is played.
        if (result_.humanSeat >= 0 ? tycoon::seatsInGame() <= 1 : tycoon::isRobotGameOver()) stop(true, "last seat standing");
        else if (seat == result_.humanSeat) stop(true, "human bankrupt");
    }

    // The end of the game: the ranking and the per-seat facts, in the result and as the last line.
    // changes: cash changes not yet carried by any line (none when the game ends on a line).
    void stop(bool finished, const char* reason, const EventLog::CashChanges* changes = nullptr) {
        // The end line below is written through line() directly, since onEvent ignores everything
        // once this is set. Call once per game: the per-seat lists are appended to, not replaced.
        stopped_ = true;
        result_.finished = finished;
        result_.reason = reason;
        result_.rounds = round_;
        result_.ranking = tycoon::WinLooseMenuScript::rankSeats(settings_.players);
        // An unfinished game has a ranking but no winner; -1 also leaves the cash off the end
        // line.
        result_.winner = finished && !result_.ranking.empty() ? result_.ranking.front() : -1;
        std::string extra = ",\"finished\":";
        extra += finished ? "true" : "false";
        extra += ",\"reason\":";
        appendJsonString(extra, reason);
        extra += ",\"rounds\":";
        appendJsonNumber(extra, round_);
        extra += ",\"ranking\":[";
        for (size_t i = 0; i < result_.ranking.size(); ++i) {
            if (i) extra += ',';
            appendJsonNumber(extra, result_.ranking[i]);
        }
        extra += "],\"net_worth\":[";
        // One pass over the seats fills three arrays. Net worth goes straight into extra, while
        // the other two wait in strings that each begin by closing the array before them, giving
        // "net_worth":[5,7],"behaviour":["a","human"],"hardness":[2,0] once joined.
        std::string behaviours = "],\"behaviour\":[";
        std::string hardness = "],\"hardness\":[";
        for (int seat = 0; seat < settings_.players; ++seat) {
            AbstractPlayer* m = modelOf(seat);
            const std::string b = behaviourName(m);
            // A seat without a model is written as 0 and "none" rather than left out, so position
            // in each array remains the seat number.
            const int h = m ? m->hardness : 0;
            result_.behaviour.push_back(b);
            result_.hardness.push_back(h);
            if (seat) {
                extra += ',';
                behaviours += ',';
                hardness += ',';
            }
            appendJsonNumber(extra, m ? m->getNetWorth() : 0);
            appendJsonString(behaviours, b);
            appendJsonNumber(hardness, h);
        }
        extra += behaviours + hardness + "]";
        // Changes that reached no line before the end still belong in the log.
        const EventLog::CashChanges pending = changes ? *changes : EventLog::pendingCash();
        line("end", result_.winner, {}, pending, extra);
    }

    void line(std::string_view type, int seat, const std::vector<EventField>& fields, const EventLog::CashChanges& changes,
              std::string_view extra = {}) {
        std::optional<std::int64_t> cash;
        // Lines about no seat, such as the start with -1, carry no cash.
        if (AbstractPlayer* m = seat >= 0 && seat < settings_.players ? modelOf(seat) : nullptr) cash = m->getCash();
        const bool wantJson = settings_.log || observer_;
        // The JSON is built at the end of the log buffer even when only the observer wants it;
        // this mark is where the line starts, and where the buffer is cut back to if no log is
        // kept.
        const std::size_t at = log_.size();
        if (wantJson) appendJsonLine(log_, result_.game, round_, seat, cash, type, fields, changes, extra);
        if (observer_) {
            LoggedEvent e;
            e.game = result_.game;
            e.round = round_;
            e.seat = seat;
            e.type = type;
            e.fields = &fields;
            e.changes = &changes;
            // A view into the log buffer, without the newline, good only during the observer's
            // call: the buffer may be cut, grown or cleared right after.
            e.json = std::string_view(log_).substr(at);
            observer_(e);
        }
        if (settings_.log) log_ += '\n';
        else log_.resize(at);
        if (settings_.verbose) {
            verbose_ += "game " + std::to_string(result_.game) + " round " + std::to_string(round_) + " | ";
            if (type == "start" && result_.humanSeat >= 0)
                verbose_ += "a game of " + std::to_string(settings_.players) + " seats, the human among robots, begins, seed " +
                            std::to_string(result_.seed);
            else if (type == "start") verbose_ += "a game of " + std::to_string(settings_.players) + " robots begins, seed " + std::to_string(result_.seed);
            else if (type == "seat" && seat == result_.humanSeat) verbose_ += names_.seat(seat) + " takes seat " + std::to_string(seat) +
                                                                          ", the human, played " + humanPolicyName(settings_.human);
            else if (type == "seat") verbose_ += names_.seat(seat) + " takes seat " + std::to_string(seat) + ", hardness " +
                                                 std::to_string(modelOf(seat) ? modelOf(seat)->hardness : 0);
            else if (type == "end") verbose_ += endSentence();
            else verbose_ += describe(type, seat, fields, names_);
            if (cash) verbose_ += " | cash " + std::to_string(*cash);
            verbose_ += '\n';
        }
        // Counts every line, whether or not an output or observer took it.
        ++result_.lines;
        flush(false);
    }

    // Reads what stop() put in the result, so it is right only for the end line.
    std::string endSentence() const {
        std::string s = result_.finished ? names_.seat(result_.winner) + " wins after " + std::to_string(round_) + " rounds"
                                         : "the game stops unfinished (" + result_.reason + ") in round " + std::to_string(round_);
        s += "; ranking:";
        for (int seat : result_.ranking) s += " " + names_.seat(seat);
        return s;
    }

    // Called after complete lines only, so no piece splits a line. The limit is 32768 bytes: a
    // buffer of 32700 is held, and a further line of 200 sends all 32900. Buffers are cleared even
    // with no callback set, so they cannot grow without end.
    void flush(bool all) {
        if (!log_.empty() && (all || log_.size() >= kFlushBytes)) {
            if (output_.log) output_.log(result_.game, log_);
            log_.clear();
        }
        if (!verbose_.empty() && (all || verbose_.size() >= kFlushBytes)) {
            if (output_.verbose) output_.verbose(result_.game, verbose_);
            verbose_.clear();
        }
    }

    // References, not copies: the caller's settings, output and observer must outlive this object.
    const GameSettings& settings_;
    const GameOutput& output_;
    const Observer& observer_;
    GameResult result_;
    engine::Engine* engine_ = nullptr;
    // Owned by the engine's object, so it is valid only while that engine lives.
    HumanDriver* driver_ = nullptr;
    Names names_;
    int round_ = 1;
    int lastTurnSeat_ = 0;
    bool stopped_ = false;
    // Virtual time of the last logged event, against which the stall limit is measured.
    double lastChange_ = 0;
    std::string log_;
    std::string verbose_;
};

}  // namespace

// Any mode other than Drawn reads as "physical".
const char* diceModeName(DiceMode mode) { return mode == DiceMode::Drawn ? "drawn" : "physical"; }

// The temporary lives until the end of this statement, so its references to the arguments stay
// valid for the whole game.
GameResult playGame(const GameSettings& settings, int game, const GameOutput& output, const Observer& observer) {
    return Game(settings, game, output, observer).play();
}

}  // namespace runners::sim
