// A seeded robot game writing its saved game to the real file store is killed with SIGKILL and
// continued. After every kill the file must hold exactly the changes committed before it (the
// one in flight may or may not have landed, whole), the continued game must start from exactly
// that state, and every run must keep the rules' invariants and end.
//
// The game runs in a forked child that reports every store operation on a pipe before and after
// making it, and the opening and commit of every change, so the parent knows what the file must
// hold. Two tests: kills at random moments of one game going on from kill to kill (CI runs a
// few; TYCOON_KILL_TEST_KILLS=100 for the full test), and a kill in flight at every write of a
// game, for two seeds of each dice mode, each continued to its end (CI kills at every 80th
// write; TYCOON_KILL_TEST_STRIDE=1 kills at every one).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "SaveFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/events/EventLog.h"
#include "game/progress/GameLoader.h"
#include "game/robot/RobotTable.h"
#include "game/trade/TradeWatcher.h"
#include "game/setup/GameStarter.h"

namespace {

using tycoon::GameStateSaver;
using tycoon::PawnController;
using PK = GameStateSaver::PlayerMemoryKeys;
using LK = GameStateSaver::LandMemoryKeys;

constexpr std::uint64_t kSeed = 424242;
constexpr int kPlayers = 4;
constexpr int kInitialCash = 15000;
constexpr int kDefaultKills = 10;
// Kills land up to this long after the child reports that its game runs.
constexpr int kMaxKillDelayMs = 150;

// ---- the pipe protocol: one line per record, each written with one write() -------------------

void sendLine(int fd, const std::string& line) {
    std::string out = line + "\n";
    const char* p = out.data();
    size_t left = out.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0) _exit(3);  // the parent is gone
        p += n;
        left -= static_cast<size_t>(n);
    }
}

std::string hex(std::string_view s) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string unhex(const std::string& s) {
    std::string out;
    for (size_t i = 0; i + 1 < s.size(); i += 2) out += static_cast<char>(std::stoi(s.substr(i, 2), nullptr, 16));
    return out;
}

std::uint32_t floatBits(float f) {
    std::uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

float bitsFloat(std::uint32_t b) {
    float f = 0;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

// The child's store: the file store, each operation announced ("B ...") and confirmed ("E"), the
// outermost change's opening ("C") and its commit ("B c" ... "E"). With killAt set, the child
// dies by SIGKILL while that operation (counted from 1) is in flight.
class ReportingStore final : public engine::PrefsStore {
public:
    ReportingStore(std::unique_ptr<engine::PrefsStore> inner, int fd, long killAt = -1)
        : inner_(std::move(inner)), fd_(fd), killAt_(killAt) {}
    int getInt(std::string_view key, int def) const override { return inner_->getInt(key, def); }
    float getFloat(std::string_view key, float def) const override { return inner_->getFloat(key, def); }
    std::string getString(std::string_view key, std::string_view def) const override { return inner_->getString(key, def); }
    bool hasKey(std::string_view key) const override { return inner_->hasKey(key); }
    void setInt(std::string_view key, int value) override {
        op("B i " + std::string(key) + " " + std::to_string(value), [&] { inner_->setInt(key, value); });
    }
    void setFloat(std::string_view key, float value) override {
        op("B f " + std::string(key) + " " + std::to_string(floatBits(value)), [&] { inner_->setFloat(key, value); });
    }
    void setString(std::string_view key, std::string_view value) override {
        op("B s " + std::string(key) + " " + hex(value), [&] { inner_->setString(key, value); });
    }
    void deleteKey(std::string_view key) override {
        op("B d " + std::string(key), [&] { inner_->deleteKey(key); });
    }
    void deleteAll() override {
        op("B x", [&] { inner_->deleteAll(); });
    }
    void flush() override { inner_->flush(); }
    void beginChange() override {
        if (depth_++ == 0) sendLine(fd_, "C");
        inner_->beginChange();
    }
    void endChange() override {
        if (depth_ == 1) op("B c", [&] { inner_->endChange(); });
        else inner_->endChange();
        if (depth_ > 0) --depth_;
    }
    engine::StoreStatus status() const override { return inner_->status(); }

private:
    template <class F>
    void op(const std::string& announce, F f) {
        sendLine(fd_, announce);
        // Odd kill points die before the operation reaches the file, even ones just after.
        const bool killHere = ++ops_ == killAt_;
        if (killHere && killAt_ % 2 == 1) ::raise(SIGKILL);
        f();
        if (killHere) ::raise(SIGKILL);
        sendLine(fd_, "E");
    }
    std::unique_ptr<engine::PrefsStore> inner_;
    int fd_;
    long killAt_;
    long ops_ = 0;
    int depth_ = 0;
};

// ---- what the file must hold ------------------------------------------------------------------

using Value = std::variant<int, float, std::string>;
using Model = std::map<std::string, Value>;

struct Op {
    char kind = 0;  // i f s d x
    std::string key;
    Value value;
};

std::optional<Op> parseOp(const std::string& line) {
    std::istringstream in(line);
    std::string b, kind, key, value;
    in >> b >> kind >> key >> value;
    if (b != "B" || kind.size() != 1) return std::nullopt;
    if (kind == "c") return Op{'c', {}, {}};
    Op op;
    op.kind = kind[0];
    op.key = key;
    if (op.kind == 'i') op.value = std::stoi(value);
    else if (op.kind == 'f') op.value = bitsFloat(static_cast<std::uint32_t>(std::stoul(value)));
    else if (op.kind == 's') op.value = unhex(value);
    return op;
}

void applyOp(Model& m, const Op& op) {
    if (op.kind == 'c') return;
    if (op.kind == 'd') m.erase(op.key);
    else if (op.kind == 'x') m.clear();
    else m[op.key] = op.value;
}

// Every key of the saved game and of the settings it is continued with.
std::vector<std::string> keysOfInterest() {
    std::vector<std::string> keys = {"IS_GAME_SAVED", "CURRENT_PLAYER_ID", "NUMBER_OF_PLAYERS", "player_turn_is_done",
                                     GameStateSaver::gameClockKey, GameStateSaver::humanColorIndexKey, "numberOfPlayers",
                                     "initialCash", "rentInJail", "player1Hardness", "player2Hardness", "player3Hardness"};
    for (int s = 0; s < 4; ++s) {
        keys.push_back(GameStateSaver::shuffleKey(s));
        for (int k = 0; k <= 5; ++k) keys.push_back(GameStateSaver::key(static_cast<PK>(k), s));
    }
    for (int l = 0; l < 40; ++l)
        for (int k = 0; k <= 2; ++k) keys.push_back(GameStateSaver::key(static_cast<LK>(k), l));
    return keys;
}

// What the file holds under the keys of interest, typed.
Model readFile(const std::filesystem::path& dir) {
    Model m;
    auto store = engine::openSqliteStore(engine::prefsFile(dir));
    for (const std::string& k : keysOfInterest()) {
        if (!store->hasKey(k)) continue;
        if (store->getInt(k, 1) == store->getInt(k, 2)) m[k] = store->getInt(k, 0);
        else if (floatBits(store->getFloat(k, 1.0f)) == floatBits(store->getFloat(k, 2.0f))) m[k] = store->getFloat(k, 0.0f);
        else m[k] = store->getString(k, "");
    }
    return m;
}

Model restricted(const Model& m) {
    Model out;
    for (const std::string& k : keysOfInterest())
        if (auto it = m.find(k); it != m.end()) out[k] = it->second;
    return out;
}

bool sameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) return floatBits(*fa) == floatBits(std::get<float>(b));
    return a == b;
}

bool sameModel(const Model& a, const Model& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [k, v] : a) {
        auto it = b.find(k);
        if (it == b.end() || !sameValue(v, it->second)) return false;
    }
    return true;
}

std::string describe(const Model& a, const Model& b) {
    std::string out;
    auto text = [](const Value& v) {
        if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
        if (const float* f = std::get_if<float>(&v)) return std::to_string(*f) + "f";
        return "\"" + std::get<std::string>(v) + "\"";
    };
    for (const auto& [k, v] : a)
        if (auto it = b.find(k); it == b.end() || !sameValue(v, it->second))
            out += k + ": " + text(v) + " vs " + (it == b.end() ? "missing" : text(it->second)) + "; ";
    for (const auto& [k, v] : b)
        if (!a.count(k)) out += k + ": missing vs " + text(v) + "; ";
    return out;
}

int intOf(const Model& m, const std::string& k, int def) {
    auto it = m.find(k);
    if (it == m.end()) return def;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

// The game a continue must rebuild from the file: the same lines the child reports.
std::string expectedState(const Model& m) {
    const int players = std::clamp(intOf(m, "NUMBER_OF_PLAYERS", intOf(m, "numberOfPlayers", 4)), 2, 4);
    std::vector<bool> bankrupt(4);
    for (int s = 0; s < players; ++s) bankrupt[static_cast<size_t>(s)] = intOf(m, GameStateSaver::key(PK::PLAYER_IS_BANKRUPT, s), 0) > 0;
    // A turn cut short by its seat's bankruptcy is passed on by the continue, to the next seat
    // still playing, unless the game is over (one seat left): it then ends as it was saved.
    int current = intOf(m, "CURRENT_PLAYER_ID", 0);
    if (std::count(bankrupt.begin(), bankrupt.begin() + players, false) >= 2)
        for (int step = 0; step < players && bankrupt[static_cast<size_t>(current % players)]; ++step) current = (current + 1) % players;
    std::ostringstream out;
    out << "STATE " << players << " " << current;
    for (int s = 0; s < players; ++s) {
        out << " | seat " << s << " cash " << intOf(m, GameStateSaver::key(PK::PLAYER_CASH, s), intOf(m, "initialCash", kInitialCash))
            << " owned " << intOf(m, GameStateSaver::key(PK::PLAYER_OWNED_VALUE, s), 0) << " at "
            << intOf(m, GameStateSaver::key(PK::PLAYER_POSITION, s), 0) << " jail "
            << (intOf(m, GameStateSaver::key(PK::PLAYER_IS_IN_JAIL, s), 0) > 0) << " bankrupt "
            << bankrupt[static_cast<size_t>(s)];
    }
    for (int l = 0; l < 40; ++l) {
        int owner = intOf(m, GameStateSaver::key(LK::LAND_OWNER_ID, l), -1);
        // A bankruptcy cut short is finished by the continue: the seat's squares go to the bank.
        if (owner >= 0 && owner < players && bankrupt[static_cast<size_t>(owner)]) owner = -1;
        const bool mortgaged = owner != -1 && intOf(m, GameStateSaver::key(LK::LAND_IS_MORTGAGED, l), 0) > 0;
        const int houses = owner == -1 || mortgaged ? 0 : std::min(5, std::max(0, intOf(m, GameStateSaver::key(LK::LAND_HOUSE_COUNT, l), 0)));
        if (owner != -1) out << " | land " << l << " owner " << owner << " mortgaged " << mortgaged << " houses " << houses;
    }
    return out.str();
}

// ---- the child: one run of the application ------------------------------------------------------

tycoon::AbstractPlayer* modelOf(int seat) {
    tycoon::PawnScript* p = PawnController::getPlayer(seat);
    return p ? p->getModel() : nullptr;
}

std::string loadedState() {
    const int players = tycoon::GameManager::instance().numberOfPlayers;
    std::ostringstream out;
    out << "STATE " << players << " " << PawnController::getCurrentPlayerIndex();
    for (int s = 0; s < players; ++s) {
        tycoon::AbstractPlayer* m = modelOf(s);
        if (!m) {
            out << " | seat " << s << " missing";
            continue;
        }
        out << " | seat " << s << " cash " << m->getCash() << " owned " << m->getNetWorth() - m->getCash() << " at "
            << PawnController::getPlayer(s)->getCurrentPosition() << " jail " << m->getIsInJail() << " bankrupt "
            << m->getIsBankrupt();
    }
    for (const tycoon::LandScript* l : tycoon::LandsController::getLands())
        if (l->ownerId != -1)
            out << " | land " << l->id << " owner " << l->ownerId << " mortgaged " << l->isMortgaged << " houses " << l->houseCount;
    return out.str();
}

// The rules' invariants; empty when they hold.
std::string brokenInvariant(const std::array<std::int64_t, 4>& startCash, const std::array<std::int64_t, 4>& logged) {
    const int players = tycoon::GameManager::instance().numberOfPlayers;
    for (const tycoon::LandScript* l : tycoon::LandsController::getLands()) {
        if (l->houseCount < 0 || l->houseCount > 5) return "land " + std::to_string(l->id) + " has " + std::to_string(l->houseCount) + " houses";
        if (l->houseCount > 0 && l->isMortgaged) return "houses on mortgaged land " + std::to_string(l->id);
        if (l->houseCount > 0 && !tycoon::LandsController::isKarvony(*l))
            return "houses on land " + std::to_string(l->id) + " of an incomplete group";
        if (l->ownerId != -1) {
            tycoon::AbstractPlayer* owner = modelOf(l->ownerId);
            if (!owner || l->ownerId >= players) return "land " + std::to_string(l->id) + " owned by seat " + std::to_string(l->ownerId);
            if (owner->getIsBankrupt()) return "bankrupt seat " + std::to_string(l->ownerId) + " owns land " + std::to_string(l->id);
        }
    }
    for (int s = 0; s < players; ++s) {
        tycoon::AbstractPlayer* m = modelOf(s);
        const auto i = static_cast<size_t>(s);
        if (m && m->getCash() != startCash[i] + logged[i])
            return "seat " + std::to_string(s) + " cash " + std::to_string(m->getCash()) + " but the lines carry " +
                   std::to_string(startCash[i] + logged[i]);
    }
    return {};
}

[[noreturn]] void runChild(int fd, const std::filesystem::path& dir, std::uint64_t seed, long killAt, bool drawnDice) {
    engine::log::setStderr(false);
    engine::log::setLevel(engine::LogLevel::Error);
    engine::log::setSink([fd](engine::LogLevel level, std::string_view line) {
        if (level >= engine::LogLevel::Error) sendLine(fd, "FAIL log: " + std::string(line));
    });
    {
        engine::Engine e(seed);
        e.setPrefs(std::make_unique<ReportingStore>(engine::openSqliteStore(engine::prefsFile(dir)), fd, killAt));
        PawnController::drawnDice() = drawnDice;
        engine::HeadlessBackend hb(e);
        scenes::registerAll(e);
        if (!e.loadSceneNow(scenes::kGame)) _exit(4);
        hb.runFrames(1);
        auto& gm = tycoon::GameManager::instance();
        gm.isOnline = false;
        if (GameStateSaver::instance().isGameSaved()) {
            if (!tycoon::GameStarter::continueSavedGame(/*robotsOnly*/ true)) sendLine(fd, "FAIL the saved game did not continue");
            sendLine(fd, loadedState());
        } else {
            // A new game as the new-game screen starts one: the old save goes first, then the
            // settings a continue reads back.
            GameStateSaver::instance().removeSavedGame();
            e.prefs().setInt("numberOfPlayers", kPlayers);
            e.prefs().setInt("initialCash", kInitialCash);
            e.prefs().setInt("rentInJail", 1);
            for (const char* k : {"player1Hardness", "player2Hardness", "player3Hardness"}) e.prefs().setInt(k, 1);
            tycoon::GameStarter::robotTable({.players = kPlayers, .initialCash = kInitialCash});
            sendLine(fd, "NEW");
        }
        std::array<std::int64_t, 4> start{}, logged{};
        for (int s = 0; s < gm.numberOfPlayers; ++s)
            if (tycoon::AbstractPlayer* m = modelOf(s)) start[static_cast<size_t>(s)] = m->getCash();
        int failures = 0;
        tycoon::EventLog::install([&](std::string_view type, int, const std::vector<tycoon::EventField>&,
                                      const tycoon::EventLog::CashChanges& changes) {
            for (size_t i = 0; i < 4; ++i) logged[i] += changes[i];
            if (type != "turn" && type != "bankrupt") return;
            if (const std::string broken = brokenInvariant(start, logged); !broken.empty() && failures++ < 5)
                sendLine(fd, "FAIL after a " + std::string(type) + " line: " + broken);
        });
        sendLine(fd, "READY");
        const bool over = hb.runUntil([] { return tycoon::isRobotGameOver(); }, 12 * 3600.0);
        if (const std::string broken = brokenInvariant(start, logged); !broken.empty()) sendLine(fd, "FAIL at the end: " + broken);
        hb.runFor(15);  // the end screen ranks the seats and removes the saved game
        sendLine(fd, over ? "DONE" : "FAIL the game did not end");
        tycoon::EventLog::clear();
    }
    _exit(0);
}

// ---- the parent ---------------------------------------------------------------------------------

struct ChildRun {
    std::vector<std::string> lines;  // everything but the store operations
    bool done = false;
    bool killed = false;
};

class KillTest : public ::testing::Test {
protected:
    engine::testing::TempDir dir;
    std::filesystem::path folder;  // the data folder of the game under test; dir when empty
    const std::filesystem::path& dataDir() const { return folder.empty() ? dir.path() : folder; }
    Model model;                // what the file holds after the committed operations
    std::optional<Op> pending;  // announced, not confirmed
    bool inChange = false;      // a change is open: its operations wait for its commit
    std::vector<Op> changeOps;  // the open change's confirmed operations
    std::string buffer;
    long operationsCounted = 0;  // operations announced by the children so far
    int inFlight = 0;  // kills that came between announcing and confirming an operation
    int landed = 0;    // of those, the operations the file holds all the same

    // Takes the complete lines out of buffer; true once "READY" (or the end) was seen.
    void consume(ChildRun& run) {
        size_t nl;
        while ((nl = buffer.find('\n')) != std::string::npos) {
            const std::string line = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            if (line == "C") {
                inChange = true;
                changeOps.clear();
            } else if (line.rfind("B ", 0) == 0) {
                pending = parseOp(line);
                ++operationsCounted;
            } else if (line == "E") {
                if (pending && pending->kind == 'c') {
                    for (const Op& op : changeOps) applyOp(model, op);
                    changeOps.clear();
                    inChange = false;
                } else if (pending && inChange) {
                    changeOps.push_back(*pending);
                } else if (pending) {
                    applyOp(model, *pending);
                }
                pending.reset();
            } else {
                if (line == "DONE") run.done = true;
                run.lines.push_back(line);
            }
        }
    }

    // Reads until the deadline, until pred holds, or until the child closes the pipe.
    bool readUntil(int fd, ChildRun& run, std::chrono::steady_clock::time_point deadline, const std::function<bool()>& pred) {
        char chunk[8192];
        while (!pred()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer.append(chunk, static_cast<size_t>(n));
            consume(run);
        }
        return true;
    }

    bool sawReady(const ChildRun& run) const {
        for (const auto& l : run.lines)
            if (l == "READY") return true;
        return false;
    }

    // One run of the game; killed killAfterMs after it is ready, or played to its end when
    // killAfterMs is negative.
    ChildRun runOnce(std::uint64_t seed, int killAfterMs, long killAtOp = -1, bool drawnDice = false) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            runChild(fds[1], dataDir(), seed, killAtOp, drawnDice);
        }
        ::close(fds[1]);
        ChildRun run;
        buffer.clear();
        pending.reset();
        operationsCounted = 0;
        inChange = false;
        changeOps.clear();
        using namespace std::chrono;
        const bool ready = readUntil(fds[0], run, steady_clock::now() + seconds(120), [&] { return sawReady(run); });
        if (killAtOp >= 0) {
            // The child kills itself at its operation; it may die before it is ready.
            readUntil(fds[0], run, steady_clock::now() + seconds(900), [] { return false; });
        } else if (!ready) {
            ADD_FAILURE() << "the game did not start";
        } else if (killAfterMs >= 0) {
            readUntil(fds[0], run, steady_clock::now() + milliseconds(killAfterMs), [] { return false; });
            ::kill(pid, SIGKILL);
        } else {
            const bool ended = readUntil(fds[0], run, steady_clock::now() + seconds(900), [&] { return run.done; });
            EXPECT_TRUE(ended) << "the game did not reach its end";
            if (!ended) ::kill(pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // What the child wrote before it died is still in the pipe.
        readUntil(fds[0], run, steady_clock::now() + seconds(5), [] { return false; });
        ::close(fds[0]);
        if (killAfterMs < 0 && killAtOp < 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        run.killed = WIFSIGNALED(status);
        return run;
    }

    // The file holds the committed operations, and perhaps the one in flight (a single write, or
    // a change's commit: then the whole change), never a part of a change.
    void checkFile(int kill) {
        const Model file = readFile(dataDir());
        const Model done = restricted(model);
        if (pending) ++inFlight;
        if (sameModel(file, done)) return;
        if (pending && (pending->kind == 'c' || !inChange)) {
            Model withPending = model;
            if (pending->kind == 'c')
                for (const Op& op : changeOps) applyOp(withPending, op);
            else
                applyOp(withPending, *pending);
            if (sameModel(file, restricted(withPending))) {
                model = withPending;
                pending.reset();
                changeOps.clear();
                ++landed;
                return;
            }
        }
        ADD_FAILURE() << "after kill " << kill << " the file differs from the completed writes: " << describe(file, done);
        model = file;  // go on from what is there, to report later faults too
    }
};

TEST_F(KillTest, ARobotGameKilledAtRandomMomentsContinuesFromItsLastWriteAndEnds) {
    int kills = kDefaultKills;
    if (const char* env = std::getenv("TYCOON_KILL_TEST_KILLS")) kills = std::max(0, std::atoi(env));
    engine::Random random(kSeed);
    std::optional<std::string> expected;  // the state the next continue must show
    int continued = 0, newGames = 0;
    for (int k = 0; k <= kills; ++k) {
        SCOPED_TRACE("run " + std::to_string(k));
        const bool last = k == kills;
        const ChildRun run = runOnce(kSeed + static_cast<std::uint64_t>(k), last ? -1 : random.range(0, kMaxKillDelayMs + 1));
        for (const std::string& line : run.lines) {
            if (line.rfind("FAIL", 0) == 0) ADD_FAILURE() << line;
            if (line == "NEW") ++newGames;
            if (line.rfind("STATE", 0) == 0) {
                ++continued;
                EXPECT_TRUE(expected.has_value()) << "continued without a saved game";
                if (expected) {
                    EXPECT_EQ(line, *expected);
                }
            }
        }
        checkFile(k);
        const bool saved = intOf(model, "IS_GAME_SAVED", 0) != 0;
        expected = saved ? std::optional<std::string>(expectedState(model)) : std::nullopt;
        if (last) {
            EXPECT_TRUE(run.done);
        }
    }
    EXPECT_GE(newGames, 1);
    if (kills >= 5) {
        EXPECT_GE(continued, 1) << "no kill left a game to continue";
    }
    std::printf("kill test: %d kills (%d inside a store operation, %d of which had landed), %d continued games, %d new games\n",
                kills, inFlight, landed, continued, newGames);
}

// A kill in flight at every write of a game (every stride-th, in CI), for two seeds of each dice
// mode: the file then holds the state after some whole change, and the game continued from it
// either plays to its end or, when the save was written in its last bankruptcy, ends at once.
struct EveryWrite : KillTest, ::testing::WithParamInterface<bool> {};

TEST_P(EveryWrite, AKillAtAnyWriteLeavesAWholeChangeAndTheContinuedGameEnds) {
    const bool drawn = GetParam();
    long stride = 80;
    if (const char* env = std::getenv("TYCOON_KILL_TEST_STRIDE")) stride = std::max(1L, std::atol(env));
    int kills = 0, ended = 0;
    for (std::uint64_t seed : {kSeed + 7, kSeed + 8}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The whole game once, to count its operations.
        folder = dir.path() / ("whole" + std::to_string(seed));
        model.clear();
        long ops = 0;
        {
            const ChildRun whole = runOnce(seed, -1, -1, drawn);
            for (const std::string& line : whole.lines)
                if (line.rfind("FAIL", 0) == 0) ADD_FAILURE() << line;
            ASSERT_TRUE(whole.done);
        }
        ops = operationsCounted;
        ASSERT_GT(ops, 100);
        for (long k = 1 + static_cast<long>(seed % static_cast<std::uint64_t>(stride)); k <= ops; k += stride) {
            SCOPED_TRACE("killed at operation " + std::to_string(k));
            folder = dir.path() / ("s" + std::to_string(seed) + "k" + std::to_string(k));
            model.clear();
            const ChildRun killed = runOnce(seed, -1, k, drawn);
            ASSERT_TRUE(killed.killed) << "the game ended before its operation " << k;
            ++kills;
            checkFile(static_cast<int>(k));
            const bool saved = intOf(model, "IS_GAME_SAVED", 0) != 0;
            const std::optional<std::string> expected = saved ? std::optional<std::string>(expectedState(model)) : std::nullopt;
            const ChildRun next = runOnce(seed + 1, -1, -1, drawn);
            for (const std::string& line : next.lines) {
                if (line.rfind("FAIL", 0) == 0) ADD_FAILURE() << line;
                if (line.rfind("STATE", 0) == 0) {
                    EXPECT_TRUE(expected.has_value()) << "continued without a saved game";
                    if (expected) {
                        EXPECT_EQ(line, *expected);
                    }
                }
            }
            EXPECT_TRUE(next.done);
            ++ended;
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    }
    std::printf("kill test, %s dice: %d kills in flight (%d inside a store operation, %d of which had landed), %d games ended\n",
                drawn ? "drawn" : "physical", kills, inFlight, landed, ended);
}

INSTANTIATE_TEST_SUITE_P(BothDice, EveryWrite, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "DrawnDice" : "PhysicalDice"; });

}  // namespace
