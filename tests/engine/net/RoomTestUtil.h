#pragma once
// What the room tests share: a service on a loopback port the system chose, clients that record
// their callbacks, waiting for a condition with a deadline (so nothing hangs), a bare WebSocket
// that writes whatever frame a test wants, and a plain HTTP GET.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/Beast.h"
#include "engine/net/RoomClient.h"
#include "engine/net/RoomServer.h"

namespace roomtest {

using namespace std::chrono_literals;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

inline constexpr auto kDeadline = 5s;

/// Records every callback as a line ("entered 2", "call 1 hello"), and plays the game's chain:
/// connected -> join a random room -> create one when that fails.
struct Recorder : engine::RoomListener {
    explicit Recorder(engine::RoomClient& c, bool chain = true) : client(c), joinOnConnect(chain) { client.setListener(this); }
    ~Recorder() override { client.setListener(nullptr); }

    void connectedToMaster() override {
        lines.push_back("connected");
        if (joinOnConnect) client.joinRandomRoom();
    }
    void joinedLobby() override { lines.push_back("lobby"); }
    void joinRandomFailed(const std::string&) override {
        lines.push_back("joinRandomFailed");
        if (joinOnConnect) client.createRoom();
    }
    void createRoomFailed(const std::string&) override { lines.push_back("createFailed"); }
    void joinedRoom() override { lines.push_back("joined " + std::to_string(client.localPlayerNumber())); }
    void leftRoom() override { lines.push_back("leftRoom"); }
    void disconnected(const std::string& cause) override {
        lines.push_back("disconnected");
        this->cause = cause;
    }
    void playerEntered(const engine::RoomPlayer& p) override { lines.push_back("entered " + std::to_string(p.number)); }
    void playerLeft(const engine::RoomPlayer& p) override { lines.push_back("left " + std::to_string(p.number)); }
    void masterSwitched(const engine::RoomPlayer& p) override { lines.push_back("master " + std::to_string(p.number)); }
    void playerPropertiesChanged(const engine::RoomPlayer& p) override { lines.push_back("updated " + std::to_string(p.number)); }
    void roomOpenChanged(bool open) override { lines.push_back(open ? "opened" : "closed"); }
    void roomCall(int sender, const std::string& name, const std::vector<engine::NetValue>& args) override {
        calls.push_back({sender, name, args});
    }

    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    struct Call {
        int sender;
        std::string name;
        std::vector<engine::NetValue> args;
    };
    engine::RoomClient& client;
    bool joinOnConnect;
    std::vector<std::string> lines;
    std::vector<Call> calls;
    std::string cause;
};

/// Polls the clients until done() or the deadline; whether done() came true.
inline bool pumpUntil(const std::vector<engine::RoomClient*>& clients, const std::function<bool()>& done,
                      std::chrono::milliseconds deadline = kDeadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (true) {
        for (auto* c : clients) c->pollEvents();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(200us);
    }
}

/// A client with its recorder.
struct Player {
    engine::RoomClient client;
    Recorder recorder{client};
};

inline engine::RoomServerOptions loopbackOptions() {
    engine::RoomServerOptions o;
    o.address = "127.0.0.1";
    o.port = 0;
    return o;
}

inline std::string urlOf(const engine::RoomServer& server) { return "ws://127.0.0.1:" + std::to_string(server.port()); }

/// A WebSocket to the service that sends exactly what it is given.
class RawSocket {
public:
    explicit RawSocket(std::uint16_t port) : ws_(ioc_) {
        beast::get_lowest_layer(ws_).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        ws_.handshake("127.0.0.1", "/");
    }
    void send(const std::string& text) { ws_.write(asio::buffer(text)); }
    /// The next text message, or nothing when the connection closed or the deadline passed.
    std::optional<std::string> read(std::chrono::milliseconds deadline = kDeadline) {
        std::optional<std::string> got;
        buffer_.consume(buffer_.size());
        ws_.async_read(buffer_, [&](beast::error_code ec, std::size_t) {
            if (ec) closed_ = true;
            else got = beast::buffers_to_string(buffer_.data());
        });
        ioc_.restart();
        ioc_.run_for(deadline);
        if (!got && !closed_) {  // timed out: cancel the read before its buffer goes
            beast::get_lowest_layer(ws_).cancel();
            ioc_.restart();
            ioc_.run_for(1s);
        }
        return got;
    }
    /// Reads until a message containing what, or nothing.
    std::optional<std::string> readUntil(const std::string& what) {
        while (auto m = read())
            if (m->find(what) != std::string::npos) return m;
        return std::nullopt;
    }
    bool closed() const { return closed_; }

private:
    asio::io_context ioc_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    bool closed_ = false;
};

struct HttpAnswer {
    int status = 0;
    std::string body;
};

inline HttpAnswer httpGet(std::uint16_t port, const std::string& target) {
    asio::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    stream.expires_after(kDeadline);
    http::request<http::empty_body> request{http::verb::get, target, 11};
    request.set(http::field::host, "127.0.0.1");
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return {static_cast<int>(response.result_int()), response.body()};
}

}  // namespace roomtest
