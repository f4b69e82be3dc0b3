/*
 * Runs the room service: one network thread accepts sockets, answers plain HTTP requests and
 * passes messages between the players of a room. Each accepted socket starts as an HttpSession; an
 * upgrade request moves the socket on to a WsSession, which reads JSON messages, checks them and
 * either replies or sends the result to its room. Rooms, sessions and membership belong to the
 * network thread and have no locks, while the counters are atomic so that metrics can be read from
 * other threads. The end of a session's read is what takes it out of its room and the server, and
 * stop() waits for that to happen to every session.
 */
#include "engine/net/RoomServer.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/net/Beast.h"
#include "engine/net/Wire.h"

namespace engine {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;

namespace {

// One deadline, set when the session starts, so a peer that sends its header slowly cannot hold a
// connection slot for long.
constexpr auto kHttpReadTimeout = std::chrono::seconds(10);
constexpr std::size_t kHttpHeaderLimit = 8 * 1024;

// Written on the network thread and read by metrics() on the caller's. connections, rooms and
// players go up and down; the others only grow.
struct Counters {
    std::atomic<std::int64_t> connections{0}, connectionsTotal{0}, rooms{0}, players{0};
    std::atomic<std::int64_t> messagesIn{0}, messagesOut{0}, bytesIn{0}, bytesOut{0}, httpRequests{0};
    std::atomic<std::int64_t> frameTooBig{0}, malformed{0}, unknownType{0}, badField{0}, rate{0}, state{0};
    std::atomic<std::int64_t> overConnections{0}, overRooms{0}, slowReader{0};
};

// Counts an accepted socket for the connection limit for as long as its session lives.
class SocketSlot {
public:
    // The count is shared rather than referred to, because sessions held by handlers in the
    // io_context are destroyed after Impl's openSockets member.
    explicit SocketSlot(std::shared_ptr<std::atomic<std::int64_t>> open) : open_(std::move(open)) { ++*open_; }
    ~SocketSlot() { --*open_; }
    SocketSlot(const SocketSlot&) = delete;
    SocketSlot& operator=(const SocketSlot&) = delete;

private:
    std::shared_ptr<std::atomic<std::int64_t>> open_;
};

class WsSession;

// A room and its members hold each other by shared pointer. RoomServer::Impl::leave() breaks that
// ring, so it must run for each member that goes.
struct Room {
    std::string name;
    bool open = true;
    // Only goes up, so a number is not given again: if 1 and 2 join and 1 leaves, the next player
    // is 3.
    int nextNumber = 1;
    int master = 0;
    std::vector<std::shared_ptr<WsSession>> members;  // in order of joining: ascending numbers
};

}  // namespace

// The state of the server, shared by its sessions. Callers' threads may use only the atomics, the
// part guarded by goneMutex, and the port, which is fixed before the thread starts.
struct RoomServer::Impl {
    explicit Impl(const RoomServerOptions& o) : options(o) {}

    void accept();
    void stop(std::chrono::milliseconds grace);
    void sessionGone(const std::shared_ptr<WsSession>& session);
    std::string metricsText() const;
    RoomServerMetrics metrics() const;

    // Rooms (network thread only).
    void join(const std::shared_ptr<WsSession>& session, const std::shared_ptr<Room>& room);
    void leave(const std::shared_ptr<WsSession>& session);
    std::shared_ptr<Room> openRoom() const;
    static void sendTo(const std::vector<std::shared_ptr<WsSession>>& to, const json& message, const WsSession* except = nullptr);

    RoomServerOptions options;
    asio::io_context ioc{1};  // first: destroyed last, after everything holding its sockets
    tcp::acceptor acceptor{ioc};
    std::uint16_t port = 0;
    Counters counters;
    // Sockets from accept to the end of their session, plain HTTP ones included;
    // counters.connections counts only accepted WebSockets.
    std::shared_ptr<std::atomic<std::int64_t>> openSockets = std::make_shared<std::atomic<std::int64_t>>(0);

    // Network thread only.
    std::list<std::shared_ptr<Room>> rooms;  // in order of creation
    // Holds each accepted WebSocket session until sessionGone() removes it; stop() waits for the
    // set to empty.
    std::unordered_set<std::shared_ptr<WsSession>> sessions;
    // Not lowered when a room goes, so room names do not repeat within one server.
    std::uint64_t roomSerial = 0;
    bool stopping = false;

    std::thread thread;
    // The flag for other threads, set as soon as stop() is called; stopping is its counterpart on
    // the network thread.
    std::atomic<bool> stopped{false};
    std::mutex goneMutex;
    std::condition_variable goneCv;
    // Guarded by goneMutex and set once no session is left during a stop.
    bool allGone = false;
};

namespace {

json playerJson(const WsSession& s);

// One WebSocket connection. It keeps one read pending and at most one write under way, and each
// handler holds a shared pointer to the session, which keeps it alive until the handler has run.
// After closing_ no message is queued or handled; after gone_ the session is no longer the
// server's.
class WsSession : public std::enable_shared_from_this<WsSession> {
public:
    WsSession(RoomServer::Impl& server, tcp::socket&& socket)
        : server_(server), slot_(server.openSockets), ws_(std::move(socket)) {}

    void start(http::request<http::empty_body> request) {
        // A peer silent for half the idle time is pinged; one that answers nothing is dropped.
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = std::chrono::seconds(30);
        timeout.idle_timeout = std::chrono::seconds(60);
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
        // A longer message makes the read fail with message_too_big, which received() counts
        // before the session ends.
        ws_.read_message_max(server_.options.maxFrameBytes);
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& res) { res.set(http::field::server, "tycoon-room"); }));
        ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) { self->accepted(ec); });
    }

    void send(const json& message) { send(std::make_shared<const std::string>(wire::dump(message))); }

    // Text is shared, so one broadcast is held once however many queues it sits in.
    void send(std::shared_ptr<const std::string> text) {
        if (gone_ || closing_) return;
        queuedBytes_ += text->size();
        queue_.push_back(std::move(text));
        // A reader that does not keep up would hold the service's memory without bound.
        if (queuedBytes_ > slowReaderLimit()) {
            ++server_.counters.slowReader;
            log::warning("room service: closed connection " + std::to_string(id_) + ", it does not read what it is sent");
            // Cuts the socket instead of closing politely, since a close frame would also wait on
            // the peer that is not reading.
            abort();
            return;
        }
        // The message being written stays at the front until written() removes it, so a size of 1
        // means that no write is under way.
        if (queue_.size() == 1) write();
    }

    /// Sends what is queued, then closes with that code.
    void closeWith(websocket::close_code code) {
        if (gone_ || closing_) return;
        closing_ = true;
        closeCode_ = code;
        // With messages still queued, written() starts the close after the last of them.
        if (queue_.empty()) closeNow();
    }

    void goAway() {
        // Must come before closeWith(), after which send() drops everything.
        send(json{{"type", "closing"}, {"reason", "the service is stopping"}});
        closeWith(websocket::close_code::going_away);
    }

    // Room membership (network thread only).
    std::shared_ptr<Room> room;
    // 0 outside a room, given by join().
    int number = 0;
    // Nickname and properties belong to the connection, not the room: leave() does not clear them,
    // so the next room shows them too.
    std::string nickname;
    json properties = json::object();
    std::uint64_t id_ = 0;

private:
    // At least 1 MiB, more when large frames are allowed: 64 frames of 4096 bytes are only 256
    // KiB, so 1 MiB applies, while frames of 32768 bytes give 2 MiB.
    std::size_t slowReaderLimit() const { return std::max<std::size_t>(1 << 20, 64 * server_.options.maxFrameBytes); }

    void accepted(beast::error_code ec) {
        if (ec) return;  // not a WebSocket after all; nothing was registered
        // Shared by all servers in the process; the number only tells connections apart in the
        // log.
        static std::atomic<std::uint64_t> serial{0};
        id_ = ++serial;
        server_.sessions.insert(shared_from_this());
        ++server_.counters.connections;
        ++server_.counters.connectionsTotal;
        // The handshake may finish after stop() has already gone through the sessions, so a
        // latecomer is sent away here.
        if (server_.stopping) {
            goAway();
        } else {
            send(json{{"type", "welcome"},
                      {"version", wire::kProtocolVersion},
                      {"limits",
                       {{"maxFrameBytes", server_.options.maxFrameBytes},
                        {"maxMessagesPerSecond", server_.options.maxMessagesPerSecond},
                        {"maxPlayersPerRoom", kMaxPlayersPerRoom}}}});
        }
        // Started even when the session is closing, because only the end of a read leads to
        // gone().
        read();
    }

    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t bytes) { self->received(ec, bytes); });
    }

    void received(beast::error_code ec, std::size_t bytes) {
        if (ec) {
            if (ec == websocket::error::message_too_big) {
                ++server_.counters.frameTooBig;
                log::warning("room service: closed connection " + std::to_string(id_) + ", a frame over " +
                             std::to_string(server_.options.maxFrameBytes) + " bytes");
            } else if (ec == websocket::error::bad_frame_payload) {
                // A text frame that is not UTF-8 fails the connection, as WebSocket has it.
                ++server_.counters.malformed;
                log::warning("room service: closed connection " + std::to_string(id_) + ", a text frame that is not UTF-8");
            }
            // Every read error ends here, an ordinary close by the peer included; only the two
            // cases above are counted.
            gone();
            return;
        }
        ++server_.counters.messagesIn;
        server_.counters.bytesIn += static_cast<std::int64_t>(bytes);
        // Copied out before the buffer is emptied for the next message.
        const std::string text = beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        if (!closing_ && withinRate()) handle(text);
        // The next read starts after the message is handled, which keeps a connection's messages
        // in order. Reading goes on while closing, with the messages ignored, so that the end of
        // the connection is noticed.
        read();
    }

    // Counts messages in a window that opens with the first message to arrive a second or more
    // after the last window opened. With a limit of 50, the 51st message in a window is refused
    // and the connection closed.
    bool withinRate() {
        const auto now = std::chrono::steady_clock::now();
        if (now - windowStart_ >= std::chrono::seconds(1)) {
            windowStart_ = now;
            inWindow_ = 0;
        }
        if (++inWindow_ <= server_.options.maxMessagesPerSecond) return true;
        ++server_.counters.rate;
        log::warning("room service: closed connection " + std::to_string(id_) + ", over " +
                     std::to_string(server_.options.maxMessagesPerSecond) + " messages a second");
        // Queued before closeWith() so that the peer learns the reason ahead of the close.
        refuse("rate", "more than " + std::to_string(server_.options.maxMessagesPerSecond) + " messages a second");
        closeWith(websocket::close_code::policy_error);
        return false;
    }

    void refuse(const std::string& code, const std::string& message) {
        send(json{{"type", "error"}, {"code", code}, {"message", message}});
    }

    // A message that cannot be understood gets an error reply, and the connection stays open.
    void handle(const std::string& text) {
        if (!ws_.got_text()) {
            ++server_.counters.malformed;
            refuse("malformed", "binary frames are not understood");
            return;
        }
        // The false argument makes a syntax error give a discarded value instead of an exception.
        json message = json::parse(text, nullptr, false);
        if (message.is_discarded() || !message.is_object() || !message.contains("type") || !message["type"].is_string()) {
            ++server_.counters.malformed;
            log::info("room service: dropped a malformed message from connection " + std::to_string(id_));
            refuse("malformed", "a message is a JSON object with a \"type\"");
            return;
        }
        const std::string type = message["type"].get<std::string>();
        try {
            // The JSON library throws on a field of the wrong kind: a call whose "target" is the
            // number 5 fails in m.value() and is answered as a bad field.
            dispatch(type, message);
        } catch (const std::exception& e) {  // a field of the wrong kind read somewhere
            ++server_.counters.badField;
            refuse("bad field", type + ": " + e.what());
        }
    }

    bool badField(const std::string& type, const std::string& field) {
        ++server_.counters.badField;
        refuse("bad field", type + ": " + field);
        return false;
    }

    void badState(const std::string& type, const std::string& why) {
        ++server_.counters.state;
        refuse("state", type + ": " + why);
    }

    // Handles one message by its type. Where a message has both fields and a room to check, the
    // fields come first, so a faulty call outside a room is reported as a bad field and not as a
    // bad state.
    void dispatch(const std::string& type, const json& m) {
        auto self = shared_from_this();
        if (type == "rpc") {
            if (!m.contains("name") || !m["name"].is_string() || !wire::validCallName(m["name"].get<std::string>())) {
                badField(type, "name");
                return;
            }
            const std::string target = m.value("target", std::string());
            if (target != "others" && target != "all") {
                badField(type, "target");
                return;
            }
            // Decoding is only a check here; the arguments are passed on as the JSON that came in.
            if (!m.contains("args") || !wire::decodeArgs(m["args"])) {
                badField(type, "args");
                return;
            }
            if (!room) {
                badState(type, "not in a room");
                return;
            }
            // Stamped here: whatever sender the client wrote is not read.
            const json out{{"type", "rpc"}, {"name", m["name"]}, {"sender", number}, {"args", m["args"]}};
            // With "all" the sender gets its own call back from the service, in the same order as
            // the other members see it.
            RoomServer::Impl::sendTo(room->members, out, target == "others" ? this : nullptr);
        } else if (type == "setProperties") {
            if (!m.contains("properties") || !m["properties"].is_object()) {
                badField(type, "properties");
                return;
            }
            bool dropped = false;
            // Each property is judged alone: good ones are kept even when others in the same
            // message are left out.
            for (const auto& [rawKey, rawValue] : m["properties"].items()) {
                const std::string key = wire::cleanText(rawKey, wire::kMaxPropertyKeyChars);
                auto value = wire::decodeProperty(rawValue);
                // The limit applies to new keys only, so a player with a full set can still change
                // the values it has. The key is cleaned first, as that is the form stored and
                // looked up.
                if (key.empty() || !value || (!properties.contains(key) && properties.size() >= wire::kMaxProperties)) {
                    dropped = true;
                    continue;
                }
                if (auto* s = std::get_if<std::string>(&*value)) *s = wire::cleanText(*s, wire::kMaxPropertyStringChars);
                properties[key] = wire::encodeProperty(*value);
            }
            if (dropped) badField(type, "properties (some were left out)");
            // Sends the whole player rather than the change, to every member including the sender,
            // who thus sees the cleaned values.
            if (room) RoomServer::Impl::sendTo(room->members, json{{"type", "playerUpdated"}, {"player", playerJson(*this)}});
        } else if (type == "setNickname") {
            if (!m.contains("nickname") || !m["nickname"].is_string()) {
                badField(type, "nickname");
                return;
            }
            // Stored even outside a room; a room joined later shows it.
            nickname = wire::cleanText(m["nickname"].get<std::string>(), wire::kMaxNicknameChars);
            if (room) RoomServer::Impl::sendTo(room->members, json{{"type", "playerUpdated"}, {"player", playerJson(*this)}});
        } else if (type == "joinRandom") {
            if (room) return badState(type, "already in a room");
            if (auto found = server_.openRoom()) server_.join(self, found);
            else send(json{{"type", "joinRandomFailed"}, {"reason", "no open room"}});
        } else if (type == "create") {
            if (room) return badState(type, "already in a room");
            // Checked before a serial is taken, so a refused request uses up no room name.
            if (server_.rooms.size() >= server_.options.maxRooms) {
                ++server_.counters.overRooms;
                log::warning("room service: refused a new room, " + std::to_string(server_.rooms.size()) + " rooms already");
                send(json{{"type", "createFailed"}, {"reason", "the service holds as many rooms as it may"}});
                return;
            }
            auto created = std::make_shared<Room>();
            created->name = "room-" + std::to_string(++server_.roomSerial);
            // In the list before join(), which makes the creator number 1 and master.
            server_.rooms.push_back(created);
            ++server_.counters.rooms;
            server_.join(self, created);
        } else if (type == "leave") {
            if (!room) return badState(type, "not in a room");
            // The remaining members are told inside leave(); the one leaving is no longer among
            // them and gets "left" instead.
            server_.leave(self);
            send(json{{"type", "left"}});
        } else if (type == "setRoomOpen") {
            if (!m.contains("open") || !m["open"].is_boolean()) {
                badField(type, "open");
                return;
            }
            if (!room) return badState(type, "not in a room");
            // openRoom() skips a closed room; the players already in it stay.
            room->open = m["open"].get<bool>();
            RoomServer::Impl::sendTo(room->members, json{{"type", "roomUpdated"}, {"open", room->open}});
        } else if (type == "joinLobby") {
            if (room) return badState(type, "in a room");
            send(json{{"type", "joinedLobby"}});
        } else {
            ++server_.counters.unknownType;
            log::info("room service: dropped a message of unknown type from connection " + std::to_string(id_));
            refuse("unknown type", wire::cleanText(type, 64));
        }
    }

    // The buffer points into the string at the front of the queue, so that entry must stay there
    // until written() runs.
    void write() {
        ws_.text(true);
        ws_.async_write(asio::buffer(*queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t bytes) {
            self->written(ec, bytes);
        });
    }

    void written(beast::error_code ec, std::size_t bytes) {
        // The size is taken off before the entry goes, keeping queuedBytes_ equal to what is still
        // queued.
        queuedBytes_ -= queue_.front()->size();
        queue_.pop_front();
        // After an error or the end of the session the rest can no longer be delivered. Closing
        // the socket also ends a pending read, which then calls gone().
        if (ec || gone_) {
            queue_.clear();
            queuedBytes_ = 0;
            abort();
            return;
        }
        ++server_.counters.messagesOut;
        server_.counters.bytesOut += static_cast<std::int64_t>(bytes);
        // Writes follow one another, since the stream allows only one at a time; a close asked for
        // earlier begins when the queue is empty.
        if (!queue_.empty()) write();
        else if (closing_) closeNow();
    }

    void closeNow() {
        ws_.async_close(closeCode_, [self = shared_from_this()](beast::error_code) {
            // The pending read ends now and calls gone().
            beast::error_code ignored;
            beast::get_lowest_layer(self->ws_).socket().close(ignored);
        });
    }

    // The queue is left alone here, because a write under way may still be using its front.
    void abort() {
        closing_ = true;
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    // Runs its body once, so the server is told of the end a single time.
    void gone() {
        if (gone_) return;
        gone_ = true;  // a write under way keeps its buffer until it ends
        server_.sessionGone(shared_from_this());
    }

    RoomServer::Impl& server_;
    SocketSlot slot_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    // The front entry is the one being written.
    std::deque<std::shared_ptr<const std::string>> queue_;
    std::size_t queuedBytes_ = 0;
    bool closing_ = false;
    bool gone_ = false;
    websocket::close_code closeCode_ = websocket::close_code::normal;
    std::chrono::steady_clock::time_point windowStart_{};
    int inWindow_ = 0;
};

// The same shape goes into "joined", "playerEntered" and "playerUpdated", so a client can read a
// player in one way.
json playerJson(const WsSession& s) {
    return json{{"number", s.number}, {"nickname", s.nickname}, {"properties", s.properties}};
}

// One plain HTTP request: a WebSocket upgrade handed on, or /healthz, /metrics.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(RoomServer::Impl& server, tcp::socket&& socket)
        : server_(server), slot_(server.openSockets), stream_(std::move(socket)) {}

    void start() {
        parser_.emplace();
        parser_->header_limit(kHttpHeaderLimit);
        // No request served here has a body, so one that brings a body fails the read.
        parser_->body_limit(0);
        stream_.expires_after(kHttpReadTimeout);
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->read(ec); });
    }

private:
    void read(beast::error_code ec) {
        if (ec) return;  // timed out, cut off or not HTTP: the socket closes with this session
        if (websocket::is_upgrade(parser_->get())) {
            // The HTTP deadline must not follow the socket, as the WebSocket stream sets its own
            // timeouts.
            stream_.expires_never();
            // The new session takes its slot before this one gives its own back, so the socket
            // stays counted through the change.
            std::make_shared<WsSession>(server_, stream_.release_socket())->start(parser_->release());
            return;
        }
        ++server_.counters.httpRequests;
        const auto& request = parser_->get();
        response_.version(request.version());
        // One request per connection: the sending side is shut after the answer.
        response_.keep_alive(false);
        response_.set(http::field::server, "tycoon-room");
        response_.set(http::field::content_type, "text/plain; charset=utf-8");
        const std::string target(request.target());
        if (request.method() != http::verb::get && request.method() != http::verb::head) {
            response_.result(http::status::method_not_allowed);
            response_.body() = "only GET\n";
        } else if (target == "/healthz") {
            response_.result(server_.stopping ? http::status::service_unavailable : http::status::ok);
            response_.body() = server_.stopping ? "stopping\n" : "ok\n";
        } else if (target == "/metrics") {
            response_.result(http::status::ok);
            response_.set(http::field::content_type, "text/plain; version=0.0.4; charset=utf-8");
            response_.body() = server_.metricsText();
        } else {
            response_.result(http::status::not_found);
            response_.body() = "not found\n";
        }
        // Cleared before prepare_payload(), which sets the length header from the body as it then
        // is.
        if (request.method() == http::verb::head) response_.body().clear();
        response_.prepare_payload();
        http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code, std::size_t) {
            beast::error_code ignored;
            self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    RoomServer::Impl& server_;
    SocketSlot slot_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::empty_body>> parser_;
    // A member, not a local, because the asynchronous write uses it until it completes.
    http::response<http::string_body> response_;
};

}  // namespace

// Takes one connection and starts the next accept from its own handler, so one accept stays
// pending until the acceptor closes.
void RoomServer::Impl::accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            // A failed accept, such as a peer that hung up early, does not end the service;
            // closing the acceptor in stop() does.
            if (ec != asio::error::operation_aborted && acceptor.is_open()) accept();
            return;
        }
        // Tested before a session exists, so a socket over the limit is closed without an answer.
        // With a limit of 2, the third socket open at once is refused.
        if (*openSockets >= static_cast<std::int64_t>(options.maxConnections)) {
            ++counters.overConnections;
            log::warning("room service: refused a connection, " + std::to_string(options.maxConnections) + " open already");
            beast::error_code ignored;
            socket.close(ignored);
        } else {
            // Calls are small frames written one after another: with Nagle's algorithm the
            // second of two to one player would wait for the first's delayed ACK (40 ms here).
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<HttpSession>(*this, std::move(socket))->start();
        }
        accept();
    });
}

std::shared_ptr<Room> RoomServer::Impl::openRoom() const {
    // The oldest open room with a free place, so rooms fill up before new ones are begun.
    for (const auto& room : rooms)
        if (room->open && room->members.size() < static_cast<std::size_t>(kMaxPlayersPerRoom)) return room;
    return nullptr;
}

void RoomServer::Impl::sendTo(const std::vector<std::shared_ptr<WsSession>>& to, const json& message, const WsSession* except) {
    // Turned into text once for all the receivers.
    const auto text = std::make_shared<const std::string>(wire::dump(message));
    // A copy: a send may close a slow reader, which leaves its room.
    const auto members = to;
    for (const auto& member : members)
        if (member.get() != except) member->send(text);
}

// The caller must make sure that the session is in no room and that this one has a free place;
// neither is tested here.
void RoomServer::Impl::join(const std::shared_ptr<WsSession>& session, const std::shared_ptr<Room>& room) {
    session->room = room;
    session->number = room->nextNumber++;
    // The first to enter becomes master.
    if (room->members.empty()) room->master = session->number;
    room->members.push_back(session);
    ++counters.players;
    json players = json::array();
    // The newcomer is already among the members, so its "joined" message lists it too.
    for (const auto& member : room->members) players.push_back(playerJson(*member));
    session->send(json{{"type", "joined"},
                       {"you", session->number},
                       {"room", {{"name", room->name}, {"open", room->open}, {"master", room->master}, {"players", players}}}});
    // The newcomer is left out, having learnt of itself from "joined".
    sendTo(room->members, json{{"type", "playerEntered"}, {"player", playerJson(*session)}}, session.get());
}

// Does nothing for a session outside a room, so sessionGone() can call it in every case.
void RoomServer::Impl::leave(const std::shared_ptr<WsSession>& session) {
    // A copy of the pointer keeps the room alive below, after the session and the list have let go
    // of it.
    const auto room = session->room;
    if (!room) return;
    std::erase(room->members, session);
    session->room = nullptr;
    // Kept aside because the messages below need the number after the session's own is reset.
    const int number = session->number;
    session->number = 0;
    --counters.players;
    // The last player takes the room with it, which frees a place under maxRooms.
    if (room->members.empty()) {
        rooms.remove(room);
        --counters.rooms;
        return;
    }
    sendTo(room->members, json{{"type", "playerLeft"}, {"number", number}});
    // Told after "playerLeft". If 1, 2 and 3 are present and master 1 leaves, 2 takes over; if 3
    // leaves, the master stays.
    if (room->master == number) {
        room->master = room->members.front()->number;  // the lowest number left
        sendTo(room->members, json{{"type", "masterSwitched"}, {"number", room->master}});
    }
}

void RoomServer::Impl::sessionGone(const std::shared_ptr<WsSession>& session) {
    leave(session);
    // The connection count falls only for a session that was still registered, so it keeps in step
    // with the set.
    if (sessions.erase(session) == 0) return;
    --counters.connections;
    // The last session to go during a stop wakes the thread waiting in stop().
    if (stopping && sessions.empty()) {
        std::lock_guard lock(goneMutex);
        allGone = true;
        goneCv.notify_all();
    }
}

// Stops accepting, tells every session to go, waits up to grace for them and then ends the network
// thread. It joins that thread, so it must be called from another one. A second call returns at
// once, even if the first is still waiting.
void RoomServer::Impl::stop(std::chrono::milliseconds grace) {
    if (stopped.exchange(true)) return;
    // Posted because the acceptor, stopping and sessions belong to the network thread.
    asio::post(ioc, [this] {
        stopping = true;
        beast::error_code ignored;
        acceptor.close(ignored);
        // Iterates over a copy, so that a change to sessions cannot disturb the loop.
        const auto all = sessions;
        for (const auto& s : all) s->goAway();
        // With no session open, sessionGone() would not run to signal the end, so it is signalled
        // here.
        if (sessions.empty()) {
            std::lock_guard lock(goneMutex);
            allGone = true;
            goneCv.notify_all();
        }
    });
    {
        std::unique_lock lock(goneMutex);
        // The condition covers a signal given before the wait began. When grace runs out first,
        // the sessions left are cut off by ioc.stop().
        goneCv.wait_for(lock, grace, [this] { return allGone; });
    }
    ioc.stop();
    if (thread.joinable()) thread.join();
    log::info("room service: stopped");
}

// Each counter is read by itself, so while the service runs the figures may come from slightly
// different moments.
RoomServerMetrics RoomServer::Impl::metrics() const {
    RoomServerMetrics m;
    m.connections = counters.connections;
    m.connectionsTotal = counters.connectionsTotal;
    m.rooms = counters.rooms;
    m.players = counters.players;
    m.messagesIn = counters.messagesIn;
    m.messagesOut = counters.messagesOut;
    m.bytesIn = counters.bytesIn;
    m.bytesOut = counters.bytesOut;
    m.httpRequests = counters.httpRequests;
    m.refusedFrameTooBig = counters.frameTooBig;
    m.refusedMalformed = counters.malformed;
    m.refusedUnknownType = counters.unknownType;
    m.refusedBadField = counters.badField;
    m.refusedState = counters.state;
    m.refusedRate = counters.rate;
    m.refusedConnections = counters.overConnections;
    m.refusedRooms = counters.overRooms;
    m.refusedSlowReader = counters.slowReader;
    return m;
}

// Writes the counters in the Prometheus text format: a help line, a type line and the value for
// each metric.
std::string RoomServer::Impl::metricsText() const {
    const RoomServerMetrics m = metrics();
    std::string out;
    const auto metric = [&out](const char* name, const char* type, const char* help, std::int64_t value) {
        out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n" + name + " " +
               std::to_string(value) + "\n";
    };
    metric("tycoon_room_connections", "gauge", "Open WebSocket connections.", m.connections);
    metric("tycoon_room_connections_total", "counter", "WebSocket connections accepted.", m.connectionsTotal);
    metric("tycoon_room_rooms", "gauge", "Rooms.", m.rooms);
    metric("tycoon_room_players", "gauge", "Connections in a room.", m.players);
    metric("tycoon_room_messages_in_total", "counter", "Messages received.", m.messagesIn);
    metric("tycoon_room_messages_out_total", "counter", "Messages sent.", m.messagesOut);
    metric("tycoon_room_bytes_in_total", "counter", "Bytes of messages received.", m.bytesIn);
    metric("tycoon_room_bytes_out_total", "counter", "Bytes of messages sent.", m.bytesOut);
    metric("tycoon_room_http_requests_total", "counter", "Plain HTTP requests.", m.httpRequests);
    // The refusals form one metric with a label, so help and type are written once and each reason
    // adds a line such as tycoon_room_refusals_total{reason="rate"} 2.
    out += "# HELP tycoon_room_refusals_total Messages and connections refused, by reason.\n"
           "# TYPE tycoon_room_refusals_total counter\n";
    const std::pair<const char*, std::int64_t> reasons[] = {
        {"frame_too_big", m.refusedFrameTooBig}, {"malformed", m.refusedMalformed},     {"unknown_type", m.refusedUnknownType},
        {"bad_field", m.refusedBadField},        {"state", m.refusedState},             {"rate", m.refusedRate},
        {"connections", m.refusedConnections},   {"rooms", m.refusedRooms},             {"slow_reader", m.refusedSlowReader},
    };
    for (const auto& [reason, value] : reasons)
        out += std::string("tycoon_room_refusals_total{reason=\"") + reason + "\"} " + std::to_string(value) + "\n";
    return out;
}

// Opens the port on the caller's thread, so a failure reaches the caller as an exception before
// any thread exists. findRoomService() relies on this to try another port.
RoomServer::RoomServer(const RoomServerOptions& options) : impl_(std::make_shared<Impl>(options)) {
    Impl& s = *impl_;
    beast::error_code ec;
    const auto address = asio::ip::make_address(options.address, ec);
    if (ec) throw std::runtime_error("not an IP address: \"" + options.address + "\"");
    const tcp::endpoint endpoint(address, options.port);
    s.acceptor.open(endpoint.protocol(), ec);
    // Set before bind(); on POSIX systems it lets a restarted service take a port whose old
    // connections are still winding down.
    if (!ec) s.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) s.acceptor.bind(endpoint, ec);
    if (!ec) s.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        throw std::runtime_error("cannot listen on " + options.address + ":" + std::to_string(options.port) + ": " + ec.message());
    // Read back because port 0 lets the system choose.
    s.port = s.acceptor.local_endpoint().port();
    // Must come before the thread starts: run() returns as soon as it finds no work, and the
    // pending accept is that work.
    s.accept();
    s.thread = std::thread([&s] { s.ioc.run(); });
    log::info("room service: listening on " + options.address + ":" + std::to_string(s.port));
}

// Harmless after an explicit stop(), which leaves nothing more to do.
RoomServer::~RoomServer() { stop(); }

std::uint16_t RoomServer::port() const { return impl_->port; }
void RoomServer::stop(std::chrono::milliseconds grace) { impl_->stop(grace); }
// False from the moment stop() begins, not only once it has finished.
bool RoomServer::running() const { return !impl_->stopped; }
RoomServerMetrics RoomServer::metrics() const { return impl_->metrics(); }
std::string RoomServer::metricsText() const { return impl_->metricsText(); }

}  // namespace engine
