// The room service on loopback, service and clients in this process: the round trip of one
// remote call (a client calls "all" and waits for its own copy, which has gone through the
// service's room), and calls a second through one room of four (one player sends to the others
// as fast as all three take them, the window of calls in flight bounded).
//
// Usage: bench_room [round trips] [calls]   (default 2000 and 100000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/RoomClient.h"
#include "engine/net/RoomServer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Counter : engine::RoomListener {
    long calls = 0;
    void roomCall(int, const std::string&, const std::vector<engine::NetValue>&) override { ++calls; }
};

bool pumpUntil(const std::vector<engine::RoomClient*>& clients, const auto& done, std::chrono::seconds deadline = std::chrono::seconds(20)) {
    const auto until = Clock::now() + deadline;
    while (!done()) {
        for (auto* c : clients) c->pollEvents();
        if (Clock::now() > until) return false;
    }
    return true;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    const int roundTrips = argc > 1 ? std::atoi(argv[1]) : 2000;
    const long calls = argc > 2 ? std::atol(argv[2]) : 100'000;
    engine::RoomServerOptions options;
    options.address = "127.0.0.1";
    options.port = 0;
    options.maxMessagesPerSecond = 10'000'000;  // the figure is the throughput, not the flood limit
    engine::RoomServer server(options);
    const std::string url = "ws://127.0.0.1:" + std::to_string(server.port());

    struct Joiner : Counter {
        engine::RoomClient* client = nullptr;
        void connectedToMaster() override { client->joinRandomRoom(); }
        void joinRandomFailed(const std::string&) override { client->createRoom(); }
    };
    std::vector<std::unique_ptr<engine::RoomClient>> clients;
    std::vector<std::unique_ptr<Joiner>> listeners;
    std::vector<engine::RoomClient*> all;
    for (int i = 0; i < engine::kMaxPlayersPerRoom; ++i) {
        clients.push_back(std::make_unique<engine::RoomClient>());
        listeners.push_back(std::make_unique<Joiner>());
        listeners.back()->client = clients.back().get();
        clients.back()->setListener(listeners.back().get());
        clients.back()->connect(url);
        all.push_back(clients.back().get());
        if (!pumpUntil(all, [&] { return clients.back()->inRoom(); })) {
            std::fprintf(stderr, "bench_room: a client did not get into a room\n");
            return 1;
        }
    }
    pumpUntil(all, [&] { return clients[0]->players().size() == 4u; });

    // Round trips: one call at a time.
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(roundTrips));
    for (int i = 0; i < roundTrips; ++i) {
        const long before = listeners[0]->calls;
        const auto start = Clock::now();
        clients[0]->rpc("diceRolled", engine::RpcTarget::All, {0, 12, glm::vec3(1.5f, 0.2f, -3.0f), 3, 4, 15000, 17000});
        if (!pumpUntil({clients[0].get()}, [&] { return listeners[0]->calls > before; })) return 1;
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    for (auto& l : listeners) l->calls = 0;
    pumpUntil(all, [&] { return listeners[1]->calls >= roundTrips && listeners[3]->calls >= roundTrips; });
    std::printf("round trip of a call through the service (%d): median %.1f us, p99 %.1f us, max %.1f us\n", roundTrips,
                percentile(us, 0.5), percentile(us, 0.99), percentile(us, 1.0));

    // Throughput: a window of calls in flight, the receivers polled as a game's frames would.
    for (auto& l : listeners) l->calls = 0;
    constexpr long kWindow = 2000;
    long sent = 0;
    const auto start = Clock::now();
    const auto slowest = [&] { return std::min({listeners[1]->calls, listeners[2]->calls, listeners[3]->calls}); };
    while (slowest() < calls) {
        while (sent < calls && sent - slowest() < kWindow) {
            clients[0]->rpc("turnFinished", engine::RpcTarget::Others, {static_cast<int>(sent % 4)});
            ++sent;
        }
        for (auto* c : all) c->pollEvents();
        if (Clock::now() - start > std::chrono::seconds(120)) {
            std::fprintf(stderr, "bench_room: only %ld of %ld calls arrived\n", slowest(), calls);
            return 1;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const auto m = server.metrics();
    std::printf("calls through one room of four: %.0f a second sent (%.0f delivered), %ld calls in %.2f s\n", calls / seconds,
                3 * calls / seconds, calls, seconds);
    std::printf("service: %lld messages in, %lld out, %lld bytes in, %lld bytes out\n", static_cast<long long>(m.messagesIn),
                static_cast<long long>(m.messagesOut), static_cast<long long>(m.bytesIn), static_cast<long long>(m.bytesOut));
    for (auto& c : clients) c->setListener(nullptr);
    return 0;
}
