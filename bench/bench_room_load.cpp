// The room service under the load of many games: `tycoon-room` run as its own process (the one
// beside this program, or --service PATH), pinned to a core of its own, and the clients of many
// rooms of four on a few threads here (asio, one WebSocket each, no client thread per
// connection), speaking docs/protocol.md with the game's own remote calls.
//
// The clients join as the game does (joinRandom, create when that fails, nickname and
// properties, the master closes the full room and calls "startGame" for all), then play turns:
// a roll ("diceRolled"), after the pawn's walk what the square asks (rent, a purchase, a card,
// jail, now and then an auction with every seat bidding), a double rolls again, at the end of a
// turn now and then houses, mortgages or a trade offer answered by its receiver, and
// "turnFinished". How often each comes and how far apart was counted from the calls sent in 12
// online games of `tycoon sim --online 4` (8,824 calls, 2,095 turns, 4.2 calls a turn, 0.86
// calls a second in a room in game time): bench/README.md lists the counts. Those games' humans
// never sent a quick message; here each client sends one every 50 turns or so.
//
//   bench_room_load                   the figures of `make bench`: load, then idle
//   bench_room_load load [--rooms 100,1000] [--seconds 15] [--warmup 5] [--window 4]
//                        [--modes paced,saturating]
//       paced: every room at a game's rate; saturating: every room sends its calls as fast as
//       the service takes them, at most --window calls of a room not yet delivered to all. For
//       each: calls sent a second, deliveries a second, send-to-delivery p50/p99/max (from the
//       sender's write to the receiver's read, both here, so one clock), the service's CPU.
//   bench_room_load idle [--connections 4000]
//       the service's resident memory with none and with that many idle connections (welcomed,
//       then seated in rooms of four with nicknames and properties), per connection.
//   bench_room_load soak [--rooms 200] [--minutes 10] [--pace 5] [--growth 5] [--service PATH]
//       rooms whose games end and begin again all the time: clients join, play the mix at
//       --pace times a game's rate, leave during and after the game (a "leave", a WebSocket
//       close or a dropped socket), new ones join; the service's RSS every 10 s. Passes when
//       the median RSS of the last minute is at most --growth % above the second minute's, no
//       client was refused or dropped, and the service stops on SIGTERM with status 0 and no
//       sanitizer report (run it on build-asan/bin/tycoon-room; docs/room-service.md).
// Options of all: --service PATH, --service-cpu N (-1: not pinned; default the first core this
// program may use, when it may use three or more; the clients then use the others), --threads N
// (client threads), --seed S, --pace X (paced load too).
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Random.h"
#include "engine/net/Beast.h"
#include "engine/net/Wire.h"
#include "game/online/RemoteCall.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;
using tycoon::RemoteCall;
using Clock = std::chrono::steady_clock;
using Frame = std::shared_ptr<const std::string>;

// The service this program started, so that no failure leaves it running.
std::atomic<pid_t> gServicePid{-1};

[[noreturn]] void die(const std::string& why) {
    std::fprintf(stderr, "bench_room_load: %s\n", why.c_str());
    if (const pid_t pid = gServicePid.load(); pid > 0) kill(pid, SIGKILL);
    std::exit(1);
}

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// ---------------------------------------------------------------- the service's process

class Service {
public:
    Service(const std::string& path, const std::vector<std::string>& args, int cpu, const std::string& asanOptions) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) die("pipe: " + std::string(std::strerror(errno)));
        std::vector<std::string> argStore{path};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStore;
        for (char** e = environ; *e; ++e)
            if (asanOptions.empty() || std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) envStore.emplace_back(*e);
        if (!asanOptions.empty()) envStore.push_back("ASAN_OPTIONS=" + asanOptions);
        std::vector<char*> envp;
        for (auto& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);
        cpu_set_t set;
        CPU_ZERO(&set);
        if (cpu >= 0) CPU_SET(cpu, &set);

        pid_ = fork();
        if (pid_ < 0) die("fork: " + std::string(std::strerror(errno)));
        if (pid_ == 0) {
            dup2(fds[1], 2);
            if (cpu >= 0) sched_setaffinity(0, sizeof set, &set);
            execve(argv[0], argv.data(), envp.data());
            const char msg[] = "bench_room_load: cannot run the service\n";
            [[maybe_unused]] auto ignored = write(2, msg, sizeof msg - 1);
            _exit(127);
        }
        gServicePid = pid_;
        close(fds[1]);
        readFd_ = fds[0];
        reader_ = std::thread([this] { drain(); });
        std::unique_lock lock(mutex_);
        const std::string marker = "tycoon-room: listening on ";
        if (!cv_.wait_for(lock, std::chrono::seconds(30), [&] { return eof_ || log_.find(marker) != std::string::npos; }) ||
            log_.find(marker) == std::string::npos)
            die("the service at " + path + " did not start: " + log_);
        const std::size_t at = log_.find(marker);
        const std::size_t end = log_.find('\n', at);
        const std::string line = log_.substr(at, end - at);
        port_ = static_cast<std::uint16_t>(std::stoi(line.substr(line.rfind(':') + 1)));
    }

    ~Service() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (reader_.joinable()) reader_.join();
        if (readFd_ >= 0) close(readFd_);
    }

    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    std::uint16_t port() const { return port_; }

    /// Resident memory in KiB (VmRSS).
    long rssKb() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
        return -1;
    }

    /// User and system CPU seconds so far.
    double cpuSeconds() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::istringstream fields(all.substr(all.rfind(')') + 2));
        std::string f;
        long ticks = 0;
        for (int i = 3; i <= 15 && fields >> f; ++i)
            if (i >= 14) ticks += std::atol(f.c_str());  // utime, stime
        return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    /// SIGTERM, then the exit status (128 + signal when killed; -1 when it would not stop).
    int stop(std::chrono::seconds patience) {
        kill(pid_, SIGTERM);
        const auto until = Clock::now() + patience;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > until) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                exited_ = true;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        exited_ = true;
        gServicePid = -1;
        reader_.join();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string log() const {
        std::lock_guard lock(mutex_);
        return log_;
    }

private:
    void drain() {
        char buf[4096];
        for (;;) {
            const ssize_t n = read(readFd_, buf, sizeof buf);
            if (n <= 0) break;
            std::lock_guard lock(mutex_);
            if (log_.size() < (8u << 20)) log_.append(buf, static_cast<std::size_t>(n));
            cv_.notify_all();
        }
        std::lock_guard lock(mutex_);
        eof_ = true;
        cv_.notify_all();
    }

    pid_t pid_ = -1;
    int readFd_ = -1;
    bool exited_ = false;
    std::uint16_t port_ = 0;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::string log_;
    bool eof_ = false;
};

/// A plain GET on the service's port; the response's body.
std::string httpGet(std::uint16_t port, const std::string& target) {
    asio::io_context ioc;
    tcp::socket socket(ioc);
    beast::error_code ec;
    socket.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
    if (ec) return {};
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    asio::write(socket, asio::buffer(request), ec);
    std::string response;
    asio::read(socket, asio::dynamic_buffer(response), ec);
    const std::size_t body = response.find("\r\n\r\n");
    return body == std::string::npos ? std::string() : response.substr(body + 4);
}

std::int64_t metric(const std::string& text, const std::string& name) {
    const std::size_t at = text.find("\n" + name + " ");
    return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + name.size() + 2);
}

// ---------------------------------------------------------------- figures

// Send-to-delivery times in whole microseconds, up to 1 s; counted from the client threads.
class Latencies {
public:
    static constexpr std::size_t kBuckets = 1'000'000;
    Latencies() : counts_(new std::atomic<std::uint32_t>[kBuckets + 1]) {
        for (std::size_t i = 0; i <= kBuckets; ++i) counts_[i].store(0, std::memory_order_relaxed);
    }
    void add(Clock::duration d) {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(d).count();
        counts_[std::min<std::size_t>(static_cast<std::size_t>(std::max<long long>(us, 0)), kBuckets)].fetch_add(1, std::memory_order_relaxed);
    }
    void addTo(std::vector<std::uint64_t>& totals) const {
        totals.resize(kBuckets + 1);
        for (std::size_t i = 0; i <= kBuckets; ++i) totals[i] += counts_[i].load(std::memory_order_relaxed);
    }
    void clear() {
        for (std::size_t i = 0; i <= kBuckets; ++i) counts_[i].store(0, std::memory_order_relaxed);
    }

private:
    std::unique_ptr<std::atomic<std::uint32_t>[]> counts_;
};

struct Percentiles {
    std::uint64_t n = 0;
    double p50 = 0, p99 = 0, max = 0;  // microseconds
};

Percentiles percentiles(const std::vector<std::uint64_t>& counts) {
    Percentiles p;
    for (auto c : counts) p.n += c;
    if (p.n == 0) return p;
    const auto at = [&](double q) {
        const auto rank = static_cast<std::uint64_t>(q * static_cast<double>(p.n - 1));
        std::uint64_t seen = 0;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            seen += counts[i];
            if (seen > rank) return static_cast<double>(i);
        }
        return static_cast<double>(counts.size() - 1);
    };
    p.p50 = at(0.5);
    p.p99 = at(0.99);
    for (std::size_t i = counts.size(); i-- > 0;)
        if (counts[i]) {
            p.max = static_cast<double>(i);
            break;
        }
    return p;
}

std::string us(double v) {
    char b[32];
    if (v >= 1000) std::snprintf(b, sizeof b, "%.2f ms", v / 1000);
    else std::snprintf(b, sizeof b, "%.0f us", v);
    return b;
}

// ---------------------------------------------------------------- the game's calls

Frame control(const json& message) { return std::make_shared<const std::string>(engine::wire::dump(message)); }

// One of the game's remote calls as its client writes it, checked against the game's own table.
Frame call(RemoteCall c, const std::vector<engine::NetValue>& args) {
    if (const std::string problem = tycoon::checkRemoteArguments(c, args); !problem.empty()) die("a call the game would not send: " + problem);
    const tycoon::RemoteCallInfo& info = tycoon::remoteCallInfo(c);
    json encoded = json::array();
    for (const auto& a : args) encoded.push_back(engine::wire::encodeValue(a));
    return control(json{{"type", "rpc"}, {"name", std::string(info.name)}, {"target", info.toAll ? "all" : "others"}, {"args", encoded}});
}

const char* const kCards[] = {"Pay 0.25M to each player", "Travel To USA", "You are accused in crime,", "Repair your properties.",
                              "Move 6 steps forward", "Pay Taxes 2.50M", "Use this card to escape from jail"};
const char* const kCountries[] = {"Brazil", "Japan", "Kenya", "Norway", "Peru", "India", "Canada", "Egypt"};
const char* const kPhrases[] = {"HAHAHA!", "WHY?", "HELP!", "good luck everyone", "that hotel hurts"};

// ---------------------------------------------------------------- the clients

struct Settings {
    bool paced = true;
    double pace = 1;    // times a game's rate
    int window = 4;     // saturating: a room's calls not yet delivered to all
    bool churn = false;  // soak: games end, clients leave, new ones join
    std::uint64_t seed = 1;
};

// What every client thread adds to; read by the main thread while they run.
struct Tally {
    std::atomic<std::int64_t> sent{0}, delivered{0}, unmatched{0};
    std::atomic<std::int64_t> connected{0}, welcomed{0}, seated{0}, playing{0};
    std::atomic<std::int64_t> connectFailed{0}, dropped{0}, refusals{0};
    std::atomic<std::int64_t> games{0}, opened{0}, leftByLeave{0}, leftByClose{0}, leftByDrop{0};
    std::array<std::atomic<std::int64_t>, static_cast<std::size_t>(RemoteCall::customMessage) + 1> byCall{};  // sent while measuring
    std::atomic<bool> measuring{false}, stopping{false};
    std::mutex firstErrorMutex;
    std::string firstError;
};

class LoadThread;
class Table;

// Joins happen one room at a time, so the only open room is the one being filled: its four
// clients' joinRandom all land in it, as four friends' games would, and the rooms of four come
// out as planned.
class JoinQueue {
public:
    void request(Table* table, std::uint64_t generation);
    void done();

private:
    std::mutex mutex_;
    std::deque<std::pair<Table*, std::uint64_t>> waiting_;
    bool busy_ = false;
};

class Conn : public std::enable_shared_from_this<Conn> {
public:
    enum class Leaving { No, Leave, Close, Drop };

    Conn(Table& table, int slot, asio::io_context& ioc) : table_(table), slot_(slot), ws_(ioc) {}

    void start(const tcp::endpoint& endpoint);
    void send(Frame frame) {
        if (finished_ || leaving_ != Leaving::No) return;
        queue_.push_back(std::move(frame));
        if (queue_.size() == 1) write();
    }
    /// Leaves the way asked once what is queued is written.
    void leave(Leaving how) {
        if (finished_ || leaving_ != Leaving::No) return;
        if (how == Leaving::Leave) send(control(json{{"type", "leave"}}));
        leaving_ = how;
        if (queue_.empty()) closeNow();
    }
    void abort() {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }
    bool finished() const { return finished_; }

    int number = 0;  // in the room, 0 outside

private:
    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->received(ec); });
    }
    void received(beast::error_code ec);
    void write() {
        ws_.async_write(asio::buffer(*queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->queue_.pop_front();
            if (ec) return self->abort();
            if (!self->queue_.empty()) self->write();
            else if (self->leaving_ != Leaving::No) self->closeNow();
        });
    }
    void closeNow() {
        if (closing_) return;
        closing_ = true;
        if (leaving_ == Leaving::Drop) return abort();
        ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) { self->abort(); });
    }

    Table& table_;
    const int slot_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    std::deque<Frame> queue_;
    Leaving leaving_ = Leaving::No;
    bool closing_ = false;
    bool finished_ = false;
};

class LoadThread {
public:
    LoadThread() : guard_(asio::make_work_guard(ioc)) {}
    void run() {
        thread_ = std::thread([this] { ioc.run(); });
    }
    void stop() {
        guard_.reset();
        ioc.stop();
        if (thread_.joinable()) thread_.join();
    }
    asio::io_context ioc{1};
    Latencies latencies;

private:
    asio::executor_work_guard<asio::io_context::executor_type> guard_;
    std::thread thread_;
};

// One room's four clients and the game they play; everything here runs on its thread.
class Table {
public:
    Table(int index, LoadThread& thread, const Settings& settings, Tally& tally, JoinQueue& joins, tcp::endpoint service, bool play)
        : index_(index), thread_(thread), settings_(settings), tally_(tally), joins_(joins), service_(service), play_(play),
          timer_(thread.ioc) {}

    /// Connects the four clients; joined once all are welcomed (when join is true, or later by join()).
    void open(bool join) {
        asio::post(thread_.ioc, [this, join] {
            joinWhenWelcomed_ = join;
            begin();
        });
    }
    /// Seats the four clients in a room of their own.
    void join() {
        asio::post(thread_.ioc, [this] {
            joinWhenWelcomed_ = true;
            if (welcomed_ == kSeats) joins_.request(this, generation_);
        });
    }
    void beginJoin(std::uint64_t generation);
    void stop() {
        asio::post(thread_.ioc, [this] {
            timer_.cancel();
            for (auto& c : conns_)
                if (c) c->abort();
        });
    }

    // From the clients.
    void connected() { ++tally_.connected; }
    void connectFailed(const beast::error_code& ec) {
        ++tally_.connectFailed;
        std::lock_guard lock(tally_.firstErrorMutex);
        if (tally_.firstError.empty()) tally_.firstError = "cannot connect: " + ec.message();
    }
    /// Starts the game of a seated table (all tables at once, so that no game loads the service
    /// while others still connect).
    void play() {
        asio::post(thread_.ioc, [this] {
            if (seated_ && !started_) startGame();
        });
    }
    void message(int slot, const std::string& text);
    void finished(int slot, bool byService);

private:
    static constexpr int kSeats = 4;
    struct Step {
        double delay;  // game seconds after the previous step
        int seat;
        RemoteCall call;
        Frame frame;
    };
    struct Pending {
        Clock::time_point at;
        int left;  // receivers yet to read it
    };

    void begin() {
        ++generation_;
        rng_.setSeed(settings_.seed * 1'000'003ull + static_cast<std::uint64_t>(index_) * 7919ull + generation_);
        welcomed_ = joined_ = 0;
        seated_ = started_ = ended_ = holdsJoin_ = waitingForWindow_ = false;
        steps_.clear();
        next_ = 0;
        masterNumber_ = 0;
        for (int s = 0; s < kSeats; ++s) {
            present_[s] = true;
            done_[s] = false;
            sent_[s].clear();
            base_[s] = total_[s] = 0;
            for (auto& g : got_[s]) g = 0;
            square_[s] = 0;
            cash_[s] = 15000;
            inJail_[s] = false;
            conns_[s] = std::make_shared<Conn>(*this, s, thread_.ioc);
            conns_[s]->start(service_);
            ++tally_.opened;
        }
        turnSeat_ = 0;
        turns_ = 0;
        gameTurns_ = rng_.range(10, 61);
        for (int s = 0; s < kSeats; ++s) leaveTurn_[s] = rng_.value() < 0.35f ? rng_.range(1, gameTurns_) : gameTurns_;
    }

    void introduce(int slot) {
        Conn& c = *conns_[slot];
        c.send(control(json{{"type", "setNickname"}, {"nickname", "Player " + std::to_string(index_ * kSeats + slot)}}));
        c.send(control(json{{"type", "setProperties"},
                            {"properties", {{"country", kCountries[rng_.range(0, 8)]}, {"character", rng_.range(0, 12)}}}}));
    }

    // The client of that player number, gone or not (numbers are never given twice in a room).
    int slotOf(int number) const {
        for (int s = 0; s < kSeats; ++s)
            if (conns_[s] && number != 0 && conns_[s]->number == number) return s;
        return -1;
    }
    int present() const { return static_cast<int>(std::count(present_.begin(), present_.end(), true)); }
    /// The master's client, or -1 while the service has not yet named the next one.
    int masterSlot() const {
        const int s = slotOf(masterNumber_);
        return s >= 0 && present_[s] ? s : -1;
    }
    std::int64_t inFlight() const {
        std::int64_t n = 0;
        for (int s = 0; s < kSeats; ++s) n += static_cast<std::int64_t>(total_[s] - base_[s]);
        return n;
    }

    // The seat's own client sends for it; a seat whose human left is a robot the master drives.
    void sendAs(int seat, RemoteCall c, const Frame& frame, bool toAll) {
        const int from = present_[seat] ? seat : masterSlot();
        if (from < 0) return;
        const int receivers = present() - (toAll ? 0 : 1);
        if (receivers > 0) {
            sent_[from].push_back({Clock::now(), receivers});
            ++total_[from];
        }
        conns_[from]->send(frame);
        ++tally_.sent;
        if (tally_.measuring.load(std::memory_order_relaxed)) ++tally_.byCall[static_cast<std::size_t>(c)];
    }

    void delivered(int receiver, int senderNumber) {
        const int from = slotOf(senderNumber);
        if (from < 0 || !present_[receiver]) return;
        const std::uint64_t k = got_[receiver][from]++;
        if (k < base_[from] || k - base_[from] >= sent_[from].size()) {
            ++tally_.unmatched;
            return;
        }
        Pending& p = sent_[from][k - base_[from]];
        if (tally_.measuring.load(std::memory_order_relaxed)) thread_.latencies.add(Clock::now() - p.at);
        ++tally_.delivered;
        --p.left;
        settle(from);
        if (waitingForWindow_ && inFlight() < settings_.window) {
            waitingForWindow_ = false;
            pump();
        }
    }
    void settle(int from) {
        while (!sent_[from].empty() && sent_[from].front().left <= 0) {
            sent_[from].pop_front();
            ++base_[from];
        }
    }

    // The turn of seat turnSeat_, planned whole; the chances and gaps are the counted games'.
    void planTurn();
    void auction(int starter, double after);
    void add(double delay, int seat, RemoteCall c, std::vector<engine::NetValue> args) {
        steps_.push_back({delay, seat, c, call(c, args)});
    }
    void startGame();
    void schedule();
    void pump();
    void nextTurn();
    void leaveSeat(int slot);
    void finishLeaving(int slot, Conn::Leaving how);
    void endGame();

    const int index_;
    LoadThread& thread_;
    const Settings& settings_;
    Tally& tally_;
    JoinQueue& joins_;
    const tcp::endpoint service_;
    const bool play_;
    asio::steady_timer timer_;
    engine::Random rng_;
    std::uint64_t generation_ = 0;

    std::array<std::shared_ptr<Conn>, kSeats> conns_{};
    std::array<bool, kSeats> present_{};  // in the game: neither gone nor leaving
    std::array<bool, kSeats> done_{};     // its client's connection has ended
    int welcomed_ = 0, joined_ = 0;
    bool joinWhenWelcomed_ = false, holdsJoin_ = false, seated_ = false, started_ = false, ended_ = false;
    int masterNumber_ = 0;
    // Calls of each client not yet read by all its receivers, in the order sent: each receiver
    // reads a sender's calls in that order, so its n-th from a sender is that sender's n-th.
    std::array<std::deque<Pending>, kSeats> sent_{};
    std::array<std::uint64_t, kSeats> base_{}, total_{};
    std::array<std::array<std::uint64_t, kSeats>, kSeats> got_{};  // [receiver][sender]
    bool waitingForWindow_ = false;

    // The game.
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int turnSeat_ = 0, turns_ = 0, gameTurns_ = 0;
    std::array<int, kSeats> leaveTurn_{}, square_{}, cash_{};
    std::array<bool, kSeats> inJail_{};
};

void JoinQueue::request(Table* table, std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    if (busy_) {
        waiting_.emplace_back(table, generation);
        return;
    }
    busy_ = true;
    table->beginJoin(generation);
}

void JoinQueue::done() {
    std::pair<Table*, std::uint64_t> next;
    {
        std::lock_guard lock(mutex_);
        if (waiting_.empty()) {
            busy_ = false;
            return;
        }
        next = waiting_.front();
        waiting_.pop_front();
    }
    next.first->beginJoin(next.second);
}

void Conn::start(const tcp::endpoint& endpoint) {
    beast::get_lowest_layer(ws_).async_connect(endpoint, [self = shared_from_this(), endpoint](beast::error_code ec) {
        if (ec) {
            self->table_.connectFailed(ec);
            self->finished_ = true;
            self->table_.finished(self->slot_, false);
            return;
        }
        // As the game's client does.
        beast::error_code ignored;
        beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ignored);
        self->ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        self->ws_.text(true);
        self->ws_.async_handshake("127.0.0.1:" + std::to_string(endpoint.port()), "/", [self](beast::error_code ec2) {
            if (ec2) {
                self->table_.connectFailed(ec2);
                self->finished_ = true;
                self->table_.finished(self->slot_, false);
                return;
            }
            self->table_.connected();
            self->read();
        });
    });
}

void Conn::received(beast::error_code ec) {
    if (ec) {
        finished_ = true;
        table_.finished(slot_, leaving_ == Leaving::No);
        return;
    }
    const std::string text = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    if (leaving_ == Leaving::No) table_.message(slot_, text);
    read();
}

void Table::beginJoin(std::uint64_t generation) {
    asio::post(thread_.ioc, [this, generation] {
        // A table whose clients went while it waited has begun again and asks anew.
        if (generation != generation_ || std::any_of(done_.begin(), done_.end(), [](bool d) { return d; })) {
            joins_.done();
            return;
        }
        holdsJoin_ = true;
        // As the game: a random open room, a new one when there is none.
        conns_[0]->send(control(json{{"type", "joinRandom"}}));
    });
}

void Table::message(int slot, const std::string& text) {
    // A call: {"args":[...],"name":"...","sender":N,"type":"rpc"} (the service writes keys in
    // order). No string argument can hold ,"sender": unescaped, so the last one is the field.
    static constexpr std::string_view kCallEnd = "\"type\":\"rpc\"}";
    if (text.size() > kCallEnd.size() && std::string_view(text).ends_with(kCallEnd)) {
        const std::size_t at = text.rfind(",\"sender\":");
        if (at != std::string::npos) delivered(slot, std::atoi(text.c_str() + at + 10));
        return;
    }
    const json m = json::parse(text, nullptr, false);
    if (!m.is_object()) return;
    const std::string type = m.value("type", std::string());
    Conn& c = *conns_[slot];
    if (type == "welcome") {
        ++tally_.welcomed;
        if (++welcomed_ == kSeats && joinWhenWelcomed_) joins_.request(this, generation_);
    } else if (type == "joinRandomFailed") {
        c.send(control(json{{"type", "create"}}));
    } else if (type == "joined") {
        c.number = m.value("you", 0);
        masterNumber_ = m["room"].value("master", 0);
        introduce(slot);
        if (slot == 0)
            for (int s = 1; s < kSeats; ++s) conns_[s]->send(control(json{{"type", "joinRandom"}}));
        // The master closes the full room, as the game does at its start.
        if (++joined_ == kSeats && masterSlot() >= 0) conns_[masterSlot()]->send(control(json{{"type", "setRoomOpen"}, {"open", false}}));
    } else if (type == "roomUpdated") {
        if (!m.value("open", true) && slot == masterSlot() && !seated_) {
            seated_ = true;
            ++tally_.seated;
            holdsJoin_ = false;
            joins_.done();
            if (play_ && settings_.churn) startGame();
        }
    } else if (type == "masterSwitched") {
        masterNumber_ = m.value("number", 0);
    } else if (type == "error" || type == "createFailed") {
        ++tally_.refusals;
        std::lock_guard lock(tally_.firstErrorMutex);
        if (tally_.firstError.empty()) tally_.firstError = text;
    }
}

void Table::startGame() {
    if (masterSlot() < 0) return;
    started_ = true;
    ++tally_.playing;
    sendAs(masterSlot(), RemoteCall::startGame, call(RemoteCall::startGame, {}), true);
    turnSeat_ = 0;
    planTurn();
    if (settings_.paced) schedule();
    else pump();
}

// Paced: the next step after its gap, in game time over the pace.
void Table::schedule() {
    if (ended_ || tally_.stopping) return;
    if (next_ >= steps_.size()) {
        nextTurn();
        if (ended_) return;
    }
    timer_.expires_after(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(steps_[next_].delay / settings_.pace)));
    timer_.async_wait([this, generation = generation_](beast::error_code ec) {
        if (ec || generation != generation_ || ended_) return;
        const Step& s = steps_[next_++];
        sendAs(s.seat, s.call, s.frame, false);
        schedule();
    });
}

// Saturating: the steps back to back while the room's window has room.
void Table::pump() {
    while (!ended_ && !tally_.stopping && present() > 1) {
        if (next_ >= steps_.size()) nextTurn();
        if (ended_) return;
        if (inFlight() >= settings_.window) {
            waitingForWindow_ = true;
            return;
        }
        const Step& s = steps_[next_++];
        sendAs(s.seat, s.call, s.frame, false);
    }
}

void Table::nextTurn() {
    ++turns_;
    if (settings_.churn) {
        for (int s = 0; s < kSeats; ++s)
            if (present_[s] && leaveTurn_[s] == turns_ && turns_ < gameTurns_) leaveSeat(s);
        if (turns_ >= gameTurns_ || present() == 0) return endGame();
    }
    turnSeat_ = (turnSeat_ + 1) % kSeats;
    planTurn();
}

void Table::planTurn() {
    steps_.clear();
    next_ = 0;
    const int s = turnSeat_;
    double gap = rng_.range(0.5f, 2.8f);  // the seat's human thinks, or its robot waits, before the roll
    if (inJail_[s]) {
        inJail_[s] = false;
        if (rng_.value() < 0.5f) {
            add(gap, s, RemoteCall::payJail, {s});
            add(0, s, RemoteCall::setInJail, {s, false});  // in the same frame
            gap = 0.5;
        }
    }
    for (int roll = 1; roll <= 3; ++roll) {
        const int d1 = rng_.range(1, 7), d2 = rng_.range(1, 7);
        const glm::vec3 at(rng_.range(-6.f, 6.f), 0.3f, rng_.range(-6.f, 6.f));
        add(gap, s, RemoteCall::diceRolled, {s, square_[s], at, d1, d2, cash_[s], cash_[s] + 4000});
        if (d1 == d2 && roll == 3) {  // the third double
            add(0.5, s, RemoteCall::setInJail, {s, true});
            inJail_[s] = true;
            break;
        }
        square_[s] = (square_[s] + d1 + d2) % 40;
        const double walk = 0.9 + 0.16 * (d1 + d2);
        float u = rng_.value();
        if ((u -= 0.377f) < 0) {
            add(walk, s, RemoteCall::payRent, {s, square_[s]});
            cash_[s] -= 200;
        } else if ((u -= 0.146f) < 0) {
            add(walk + rng_.range(0.5f, 2.0f), s, RemoteCall::buyLand, {s, square_[s], 1000 + 200 * square_[s]});
        } else if ((u -= 0.146f) < 0) {
            add(walk + 0.5, s, RemoteCall::cardTaken, {s, std::string(kCards[rng_.range(0, 7)])});
        } else if ((u -= 0.075f) < 0) {
            add(walk, s, RemoteCall::setInJail, {s, true});
            inJail_[s] = true;
            break;
        } else if ((u -= 0.021f) < 0) {
            auction(s, walk + 1.0);
        }
        if (d1 != d2) break;
        gap = 0.9;  // a double: the same seat throws again
    }
    // The end of the turn: building, mortgaging, a trade offer and its answer.
    if (rng_.value() < 0.12f)
        for (int n = rng_.range(1, 6); n > 0; --n) add(0.4, s, RemoteCall::changeHouseCount, {s, rng_.range(0, 40), 1});
    if (rng_.value() < 0.08f)
        for (int n = rng_.range(1, 5); n > 0; --n) add(0.3, s, RemoteCall::mortgage, {s, rng_.range(0, 40)});
    if (rng_.value() < 0.03f)
        for (int n = rng_.range(1, 5); n > 0; --n) add(0.3, s, RemoteCall::unmortgage, {s, rng_.range(0, 40)});
    if (rng_.value() < 0.11f) {
        const int to = (s + rng_.range(1, kSeats)) % kSeats;
        const int aCash = 500 * rng_.range(0, 6);
        const std::string aCards = "5-12-", bCards = "31-";
        if (rng_.value() < 0.75f) add(0.5, s, RemoteCall::openedTradePopup, {s});
        add(rng_.range(0.7f, 3.0f), s, RemoteCall::tradeOffer, {s, to, s, aCash, 0, aCards, bCards});
        if (rng_.value() < 0.73f) add(rng_.range(1.0f, 4.0f), to, RemoteCall::offerDeclined, {to, s});
        else add(rng_.range(1.0f, 4.0f), to, RemoteCall::tradeOfferApplied, {0, s, to, aCash, 0, aCards, bCards});
    }
    add(rng_.range(0.1f, 0.3f), s, RemoteCall::turnFinished, {s});
    // Quick messages, from any seat at any moment of the turn.
    for (int q = 0; q < kSeats; ++q) {
        if (rng_.value() >= 0.02f) continue;
        const int to = (q + rng_.range(1, kSeats)) % kSeats;
        const RemoteCall kinds[] = {RemoteCall::likeMessage, RemoteCall::dislikeMessage, RemoteCall::bellMessage, RemoteCall::donkeyMessage};
        const int kind = rng_.range(0, 5);
        const RemoteCall c = kind < 4 ? kinds[kind] : RemoteCall::customMessage;
        Step quick{rng_.range(0.5f, 2.0f), q, c,
                   kind < 4 ? call(c, {q, to}) : call(c, {q, to, std::string(kPhrases[rng_.range(0, 5)])})};
        steps_.insert(steps_.begin() + rng_.range(0, static_cast<int>(steps_.size())), std::move(quick));
    }
}

// The square's auction: every seat bids in turn from the starter's left, or drops out.
void Table::auction(int starter, double after) {
    const int land = square_[starter];
    add(after, starter, RemoteCall::auctionStarted, {starter, land});
    int best = 0, bestBidder = -1;
    std::array<bool, kSeats> out{};
    for (int round = 0; round < 3; ++round)
        for (int i = 1; i <= kSeats; ++i) {
            const int b = (starter + i) % kSeats;
            if (out[b]) continue;
            if (round == 2 || rng_.value() < 0.35f) {
                out[b] = true;
                add(rng_.range(0.4f, 1.5f), b, RemoteCall::auctionNewBid, {b, -1});
            } else {
                best += 100 * rng_.range(1, 5);
                bestBidder = b;
                add(rng_.range(0.4f, 1.5f), b, RemoteCall::auctionNewBid, {b, best});
            }
        }
    add(0.5, starter, RemoteCall::auctionEnded, {starter, bestBidder, best, land});
}

// The seat's human goes: its client reads no more, and leaves once every call it sent has been
// read by the others (so what it sent still counts).
void Table::leaveSeat(int slot) {
    if (!present_[slot]) return;
    present_[slot] = false;
    for (int from = 0; from < kSeats; ++from) {
        if (from == slot) continue;
        for (std::uint64_t k = std::max(got_[slot][from], base_[from]); k < total_[from]; ++k) --sent_[from][k - base_[from]].left;
        settle(from);
    }
    if (conns_[slot]->finished()) return;
    const float u = rng_.value();
    finishLeaving(slot, u < 0.5f ? Conn::Leaving::Leave : u < 0.75f ? Conn::Leaving::Close : Conn::Leaving::Drop);
}

void Table::finishLeaving(int slot, Conn::Leaving how) {
    if (total_[slot] != base_[slot] && !tally_.stopping) {
        auto wait = std::make_shared<asio::steady_timer>(thread_.ioc, std::chrono::milliseconds(20));
        wait->async_wait([this, wait, slot, how, generation = generation_](beast::error_code ec) {
            if (!ec && generation == generation_) finishLeaving(slot, how);
        });
        return;
    }
    (how == Conn::Leaving::Leave ? tally_.leftByLeave : how == Conn::Leaving::Close ? tally_.leftByClose : tally_.leftByDrop)++;
    conns_[slot]->leave(how);
}

void Table::endGame() {
    if (ended_) return;
    ended_ = true;
    timer_.cancel();
    ++tally_.games;
    for (int s = 0; s < kSeats; ++s) leaveSeat(s);
}

void Table::finished(int slot, bool byService) {
    done_[slot] = true;
    if (tally_.stopping) return;
    if (byService) {
        ++tally_.dropped;
        std::lock_guard lock(tally_.firstErrorMutex);
        if (tally_.firstError.empty()) tally_.firstError = "a connection closed by the service";
    }
    if (present_[slot]) {
        // Gone without being asked: what it had yet to read is no longer awaited.
        leaveSeat(slot);
        if (settings_.churn) endGame();
    }
    if (!settings_.churn || !std::all_of(done_.begin(), done_.end(), [](bool d) { return d; })) return;
    if (holdsJoin_) {
        holdsJoin_ = false;
        joins_.done();
    }
    ended_ = true;
    // A new game of four new clients at this table, after a moment.
    timer_.expires_after(std::chrono::milliseconds(rng_.range(500, 2000)));
    timer_.async_wait([this](beast::error_code ec) {
        if (!ec && !tally_.stopping) begin();
    });
}

// ---------------------------------------------------------------- runs

struct Common {
    std::string service;
    int serviceCpu = -1;
    int threads = 4;
    std::uint64_t seed = 1;
    double pace = 1;
};

// A service process and the client threads that load it.
class Rig {
public:
    Rig(const Common& common, const Settings& settings, std::vector<std::string> serviceArgs, const std::string& asanOptions = "")
        : settings_(settings) {
        serviceArgs.insert(serviceArgs.begin(), {"--listen", "127.0.0.1:0", "--log-level", "warning"});
        service.emplace(common.service, serviceArgs, common.serviceCpu, asanOptions);
        endpoint_ = {asio::ip::make_address("127.0.0.1"), service->port()};
        for (int i = 0; i < common.threads; ++i) {
            threads_.push_back(std::make_unique<LoadThread>());
            threads_.back()->run();
        }
    }
    ~Rig() {
        tally.stopping = true;
        for (auto& t : tables_) t->stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (auto& t : threads_) t->stop();
        tables_.clear();  // before the threads' io_contexts, which hold the clients' sockets
        threads_.clear();
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    void open(int tables, bool play, bool join) {
        for (int i = 0; i < tables; ++i) {
            const int index = static_cast<int>(tables_.size());
            tables_.push_back(std::make_unique<Table>(index, *threads_[static_cast<std::size_t>(index) % threads_.size()], settings_, tally,
                                                      joins_, endpoint_, play));
            tables_.back()->open(join);
        }
    }
    void join() {
        for (auto& t : tables_) t->join();
    }
    void play() {
        for (auto& t : tables_) t->play();
    }
    /// Waits until done() or a problem; false after `seconds` or once a client was refused or dropped.
    bool waitUntil(const std::function<bool()>& done, double seconds) {
        const auto start = Clock::now();
        while (!done()) {
            if (secondsSince(start) > seconds || tally.refusals > 0 || tally.dropped > 0 || tally.connectFailed > 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    std::vector<std::uint64_t> latencies() const {
        std::vector<std::uint64_t> all;
        for (const auto& t : threads_) t->latencies.addTo(all);
        return all;
    }
    int stopService() {
        tally.stopping = true;
        return service->stop(std::chrono::seconds(60));
    }
    std::string problem() {
        std::lock_guard lock(tally.firstErrorMutex);
        return "refused " + std::to_string(tally.refusals) + ", dropped " + std::to_string(tally.dropped) + ", connections failed " +
               std::to_string(tally.connectFailed) + (tally.firstError.empty() ? "" : "; first: " + tally.firstError);
    }

    Tally tally;
    std::optional<Service> service;

private:
    const Settings& settings_;
    tcp::endpoint endpoint_;
    JoinQueue joins_;
    std::vector<std::unique_ptr<LoadThread>> threads_;
    std::vector<std::unique_ptr<Table>> tables_;
};

double mb(long kb) { return static_cast<double>(kb) / 1024.0; }

/// The calls a second, deliveries and their times of `rooms` rooms playing for `seconds`.
void loadRun(const Common& common, int rooms, bool paced, double seconds, double warmup, int window) {
    Settings settings;
    settings.paced = paced;
    settings.pace = common.pace;
    settings.window = window;
    settings.seed = common.seed;
    std::vector<std::string> args{"--max-rooms", std::to_string(rooms + 16), "--max-connections", std::to_string(4 * rooms + 64)};
    if (!paced) args.insert(args.end(), {"--max-messages-per-second", "1000000"});
    Rig rig(common, settings, args);
    rig.open(rooms, true, true);
    if (!rig.waitUntil([&] { return rig.tally.seated >= rooms; }, 120))
        die(std::to_string(rig.tally.seated.load()) + " of " + std::to_string(rooms) + " rooms seated: " + rig.problem());
    rig.play();
    if (!rig.waitUntil([&] { return rig.tally.playing >= rooms; }, 120))
        die(std::to_string(rig.tally.playing.load()) + " of " + std::to_string(rooms) + " rooms began their games: " + rig.problem());
    std::this_thread::sleep_for(std::chrono::duration<double>(warmup));

    const auto metrics0 = httpGet(rig.service->port(), "/metrics");
    const std::int64_t sent0 = rig.tally.sent, delivered0 = rig.tally.delivered;
    const double cpu0 = rig.service->cpuSeconds();
    const auto t0 = Clock::now();
    rig.tally.measuring = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    rig.tally.measuring = false;
    const double wall = secondsSince(t0);
    const std::int64_t sent = rig.tally.sent - sent0, delivered = rig.tally.delivered - delivered0;
    const double cpu = rig.service->cpuSeconds() - cpu0;
    const auto metrics1 = httpGet(rig.service->port(), "/metrics");
    const long rss = rig.service->rssKb();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const Percentiles p = percentiles(rig.latencies());
    const auto perSecond = [&](const char* name) {
        return static_cast<double>(metric(metrics1, name) - metric(metrics0, name)) / wall;
    };
    if (rig.tally.refusals > 0 || rig.tally.dropped > 0) die("the service refused or dropped clients: " + rig.problem());
    // A call read that its sender never sent (or not in its order) would make the times wrong.
    if (rig.tally.unmatched > 0) die(std::to_string(rig.tally.unmatched.load()) + " calls arrived out of their sender's order");
    std::printf("%s, %d rooms (%d clients): %.0f calls/s sent (%.2f a room), %.0f deliveries/s; send to delivery p50 %s, p99 %s, "
                "max %s (%llu); service: %.0f messages/s in, %.0f out, CPU %.1f %% of a core, %.1f MB resident\n",
                paced ? "paced" : "saturating", rooms, 4 * rooms, static_cast<double>(sent) / wall, static_cast<double>(sent) / wall / rooms,
                static_cast<double>(delivered) / wall, us(p.p50).c_str(), us(p.p99).c_str(), us(p.max).c_str(),
                static_cast<unsigned long long>(p.n), perSecond("tycoon_room_messages_in_total"), perSecond("tycoon_room_messages_out_total"),
                100.0 * cpu / wall, mb(rss));
    if (paced) {
        // The calls sent, by name, to hold beside the counted games' (bench/README.md).
        std::vector<std::pair<std::int64_t, std::string>> byCall;
        for (const auto& info : tycoon::remoteCalls())
            if (const auto n = rig.tally.byCall[static_cast<std::size_t>(info.call)].load(); n > 0) byCall.emplace_back(n, std::string(info.name));
        std::sort(byCall.rbegin(), byCall.rend());
        std::printf("  mix:");
        for (const auto& [n, name] : byCall) std::printf(" %s %.1f%%", name.c_str(), 100.0 * static_cast<double>(n) / static_cast<double>(sent));
        std::printf("\n");
    }
    std::fflush(stdout);
    const int status = rig.stopService();
    if (status != 0) die("the service stopped with status " + std::to_string(status));
}

/// The service's resident memory per idle connection: welcomed, then seated in rooms of four.
void idleRun(const Common& common, int connections) {
    const int tables = std::max(1, connections / 4);
    connections = 4 * tables;
    Settings settings;
    settings.seed = common.seed;
    Rig rig(common, settings, {"--max-rooms", std::to_string(tables + 16), "--max-connections", std::to_string(connections + 64)});
    const auto settle = [&] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        return rig.service->rssKb();
    };
    const long none = settle();
    rig.open(tables, false, false);
    if (!rig.waitUntil([&] { return rig.tally.welcomed >= connections; }, 120))
        die(std::to_string(rig.tally.welcomed.load()) + " of " + std::to_string(connections) + " connections welcomed: " + rig.problem());
    const long open = settle();
    rig.join();
    if (!rig.waitUntil([&] { return rig.tally.seated >= tables; }, 120))
        die(std::to_string(rig.tally.seated.load()) + " of " + std::to_string(tables) + " rooms seated: " + rig.problem());
    const long seated = settle();
    std::printf("idle connections: service resident %.1f MB with none; %d connected: %.1f MB, %.1f KB each; seated in %d rooms of four "
                "with nicknames and properties: %.1f MB, %.1f KB each\n",
                mb(none), connections, mb(open), static_cast<double>(open - none) / connections, tables, mb(seated),
                static_cast<double>(seated - none) / connections);
    std::fflush(stdout);
    const int status = rig.stopService();
    if (status != 0) die("the service stopped with status " + std::to_string(status));
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/// Games that end and begin again for `minutes`; 0 when the service's memory held and it stopped clean.
int soakRun(const Common& common, int rooms, double minutes, double growthPercent, double sampleSeconds, const std::string& asanOptions) {
    Settings settings;
    settings.pace = common.pace;
    settings.churn = true;
    settings.seed = common.seed;
    Rig rig(common, settings, {}, asanOptions);  // the service's own limits
    std::printf("soak: %d rooms for %.0f min at %.1f times a game's rate, %s\n", rooms, minutes, common.pace, common.service.c_str());
    std::printf("%6s %9s %11s %6s %12s %12s %7s\n", "s", "RSS MB", "connections", "rooms", "messages in", "out", "games");
    std::fflush(stdout);
    rig.open(rooms, true, true);
    const auto start = Clock::now();
    std::vector<std::pair<double, double>> samples;  // seconds, MB
    for (int i = 1; secondsSince(start) < minutes * 60 - 1e-3; ++i) {
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(i * sampleSeconds)));
        const double t = secondsSince(start);
        const double rss = mb(rig.service->rssKb());
        const std::string m = httpGet(rig.service->port(), "/metrics");
        samples.emplace_back(t, rss);
        std::printf("%6.0f %9.1f %11lld %6lld %12lld %12lld %7lld\n", t, rss, static_cast<long long>(metric(m, "tycoon_room_connections")),
                    static_cast<long long>(metric(m, "tycoon_room_rooms")), static_cast<long long>(metric(m, "tycoon_room_messages_in_total")),
                    static_cast<long long>(metric(m, "tycoon_room_messages_out_total")), static_cast<long long>(rig.tally.games.load()));
        std::fflush(stdout);
    }
    const std::string refused = httpGet(rig.service->port(), "/metrics");
    const int status = rig.stopService();
    const std::string log = rig.service->log();

    const double total = minutes * 60;
    std::vector<double> second, last;
    for (const auto& [t, rss] : samples) {
        if (t > 60 && t <= 120 + 1) second.push_back(rss);
        if (t > total - 60 + 1) last.push_back(rss);
    }
    const double m2 = median(second), mLast = median(last);
    const double growth = m2 > 0 ? 100.0 * (mLast - m2) / m2 : 0;
    std::string series;
    for (const auto& [t, rss] : samples) series += (series.empty() ? "" : " ") + std::to_string(static_cast<int>(rss + 0.5));
    std::printf("RSS series (MB, every %.0f s): %s\n", sampleSeconds, series.c_str());
    std::printf("games %lld, clients %lld (left by leave %lld, by close %lld, dropping the socket %lld), calls %lld sent, %lld delivered\n",
                static_cast<long long>(rig.tally.games.load()), static_cast<long long>(rig.tally.opened.load()),
                static_cast<long long>(rig.tally.leftByLeave.load()), static_cast<long long>(rig.tally.leftByClose.load()),
                static_cast<long long>(rig.tally.leftByDrop.load()), static_cast<long long>(rig.tally.sent.load()),
                static_cast<long long>(rig.tally.delivered.load()));

    bool pass = true;
    const bool held = !second.empty() && !last.empty() && growth <= growthPercent;
    std::printf("memory: median of the second minute %.1f MB, of the last minute %.1f MB (%+.1f %%; at most %+.1f %% passes): %s\n", m2, mLast,
                growth, growthPercent, held ? "held" : "GREW");
    pass &= held;
    if (rig.tally.refusals > 0 || rig.tally.dropped > 0 || rig.tally.connectFailed > 0) {
        std::printf("clients: %s\n", rig.problem().c_str());
        pass = false;
    }
    // What the service wrote besides its start, and any sanitizer report in it.
    std::istringstream lines(log);
    std::string line;
    int reports = 0, others = 0;
    while (std::getline(lines, line)) {
        if (line.find("Sanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos) {
            if (reports++ < 20) std::printf("  service: %s\n", line.c_str());
        } else if (line.rfind("tycoon-room: listening on", 0) != 0 && line.find("stopping") == std::string::npos &&
                   line.find("stopped") == std::string::npos && !line.empty()) {
            if (others++ < 10) std::printf("  service: %s\n", line.c_str());
        }
    }
    std::printf("service stop on SIGTERM: exit status %d, sanitizer lines %d, other lines %d\n", status, reports, others);
    pass &= status == 0 && reports == 0;
    std::printf("soak %s\n", pass ? "passed" : "FAILED");
    (void)refused;
    return pass ? 0 : 1;
}

// ---------------------------------------------------------------- the command line

struct Args {
    std::map<std::string, std::string> values;
    std::string get(const std::string& key, const std::string& fallback) const {
        const auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
    double number(const std::string& key, double fallback, double lo, double hi) const {
        const auto it = values.find(key);
        if (it == values.end()) return fallback;
        char* end = nullptr;
        const double v = std::strtod(it->second.c_str(), &end);
        if (it->second.empty() || *end || v < lo || v > hi)
            die("--" + key + " must be a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not \"" + it->second + "\"");
        return v;
    }
};

std::vector<int> cpusAllowed() {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) cpus.push_back(c);
    return cpus;
}

// Both sides hold one descriptor a connection.
void raiseOpenFiles(long needed) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (static_cast<long>(limit.rlim_cur) >= needed) return;
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, static_cast<rlim_t>(needed));
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
    if (static_cast<long>(limit.rlim_cur) < needed)
        die("needs " + std::to_string(needed) + " open files, the limit is " + std::to_string(limit.rlim_cur) + " (ulimit -n)");
}

std::string besideThisProgram(const std::string& name) {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return name;
    std::string self(path, static_cast<std::size_t>(n));
    return self.substr(0, self.rfind('/') + 1) + name;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = "all";
    int first = 1;
    if (argc > 1 && argv[1][0] != '-') {
        mode = argv[1];
        first = 2;
    }
    if (mode != "all" && mode != "load" && mode != "idle" && mode != "soak")
        die("the mode is load, idle or soak, not \"" + mode + "\" (see the first comment of bench/bench_room_load.cpp)");
    Args args;
    for (int i = first; i < argc; i += 2) {
        const std::string key = argv[i];
        if (key.rfind("--", 0) != 0 || i + 1 >= argc) die("options are --NAME VALUE, not \"" + key + "\"");
        args.values[key.substr(2)] = argv[i + 1];
    }
    const char* known[] = {"service", "service-cpu", "threads", "seed", "pace", "rooms", "seconds", "warmup", "window", "modes",
                           "connections", "minutes", "growth", "sample", "asan-options"};
    for (const auto& [key, value] : args.values)
        if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return key == k; }) == std::end(known))
            die("no option --" + key);

    Common common;
    common.service = args.get("service", besideThisProgram("tycoon-room"));
    if (access(common.service.c_str(), X_OK) != 0) die("no service program at " + common.service + " (--service PATH)");
    common.seed = static_cast<std::uint64_t>(args.number("seed", 1, 0, 1e15));
    common.pace = args.number("pace", mode == "soak" ? 5 : 1, 0.01, 1000);
    // The service gets a core of its own, the clients the others.
    std::vector<int> cpus = cpusAllowed();
    common.serviceCpu = static_cast<int>(args.number("service-cpu", cpus.size() >= 3 ? cpus.front() : -1, -1, CPU_SETSIZE - 1));
    if (common.serviceCpu >= 0 && std::erase(cpus, common.serviceCpu) > 0 && !cpus.empty()) {
        cpu_set_t rest;
        CPU_ZERO(&rest);
        for (int c : cpus) CPU_SET(c, &rest);
        sched_setaffinity(0, sizeof rest, &rest);
    }
    common.threads = static_cast<int>(args.number("threads", std::clamp(static_cast<int>(cpus.size()), 1, 8), 1, 256));

    std::printf("bench_room_load: service %s on %s, %d client threads\n", common.service.c_str(),
                common.serviceCpu >= 0 ? ("core " + std::to_string(common.serviceCpu)).c_str() : "any core", common.threads);
    std::fflush(stdout);
    if (mode == "soak") {
        const int rooms = static_cast<int>(args.number("rooms", 200, 1, 100000));
        raiseOpenFiles(8L * rooms + 256);
        return soakRun(common, rooms, args.number("minutes", 10, 0.1, 10000), args.number("growth", 5, 0, 1000), args.number("sample", 10, 1, 600),
                       args.get("asan-options", "detect_leaks=1:quarantine_size_mb=16"));
    }
    if (mode == "all" || mode == "load") {
        std::vector<int> rooms;
        std::stringstream list(args.get("rooms", "100,1000"));
        for (std::string item; std::getline(list, item, ',');) rooms.push_back(std::atoi(item.c_str()));
        const std::string modes = args.get("modes", "paced,saturating");
        const double seconds = args.number("seconds", 15, 1, 3600), warmup = args.number("warmup", 5, 0, 3600);
        const int window = static_cast<int>(args.number("window", 4, 1, 10000));
        for (int r : rooms) {
            if (r < 1 || r > 100000) die("--rooms takes room counts from 1 to 100000");
            raiseOpenFiles(4L * r + 256);
            if (modes.find("paced") != std::string::npos) loadRun(common, r, true, seconds, warmup, window);
            if (modes.find("saturating") != std::string::npos) loadRun(common, r, false, seconds, warmup, window);
        }
    }
    if (mode == "all" || mode == "idle") {
        const int connections = static_cast<int>(args.number("connections", 4000, 4, 400000));
        raiseOpenFiles(connections + 256L);
        idleRun(common, connections);
    }
    return 0;
}
