/*
 * Talks to a room service over a WebSocket, with the work split between two threads. The caller's
 * thread owns the room state and calls the listener; the network thread in Impl searches,
 * connects, reads and writes. Requests cross over through asio::post, and results come back as
 * Events in a locked queue that pollEvents() empties and apply() turns into state and callbacks.
 * Each connect and each effective disconnect raises a generation number, and events with an older
 * one are ignored.
 */
#include "engine/net/RoomClient.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/net/Beast.h"
#include "engine/net/RoomDiscovery.h"
#include "engine/net/RoomServer.h"
#include "engine/net/Wire.h"

namespace engine {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;

namespace {
// Covers the TCP connect alone; name lookup comes before it and the WebSocket handshake has its
// own limit.
constexpr auto kConnectTimeout = std::chrono::seconds(5);
// 1 << 20 is 1,048,576 bytes. A longer message makes the read fail, which ends the connection.
constexpr std::size_t kMaxIncomingBytes = 1 << 20;
}  // namespace

// Carries one result to the caller's thread. Events are built from brace lists in this member
// order, so a new member belongs at the end with a default.
struct RoomClient::Event {
    enum class Kind { Message, Closed, Found };
    Kind kind;
    std::uint64_t generation;
    json message;       // Message
    std::string text;   // Closed: the cause; Found: the address
    RoomServiceSource source = RoomServiceSource::Configured;  // Found
    std::string name = {};  // Found: the name the service is announced by
};

namespace {

// One connection, on the network thread. Its events carry its generation, so the caller drops
// those of a connection it has already left.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    using Push = std::function<void(RoomClient::Event)>;

    Connection(asio::io_context& ioc, std::uint64_t generation, Push push)
        : generation_(generation), push_(std::move(push)), resolver_(ioc), ws_(ioc) {}

    // Runs resolve, connect, handshake and read as a chain of handlers. Each holds self, so the
    // object outlives its release by Impl until the last handler is done; it must therefore be
    // owned by a shared_ptr.
    void start(const wire::ServiceAddress& address) {
        address_ = address;
        resolver_.async_resolve(address.host, address.port, [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type results) {
            if (ec) return self->fail("cannot find " + self->address_.host + ": " + ec.message());
            // Cancelling the resolver cannot recall a handler already queued with a result, and
            // connecting now would open the socket again after close().
            if (self->closed_) return;
            beast::get_lowest_layer(self->ws_).expires_after(kConnectTimeout);
            beast::get_lowest_layer(self->ws_).async_connect(results, [self](beast::error_code ec2, const tcp::endpoint&) {
                if (ec2) return self->fail("cannot connect: " + ec2.message());
                // Several calls of one frame go out back to back: without this the second
                // waits for the service's delayed ACK of the first (RoomServer does the same).
                beast::error_code ignored;
                beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ignored);
                self->handshake();
            });
        });
    }

    // A WebSocket stream allows one write at a time. A size of 1 means that none is under way, so
    // this call starts it; otherwise the write handler goes on to the next. Before the handshake,
    // messages just wait in the queue.
    void send(std::shared_ptr<const std::string> text) {
        if (closed_) return;
        out_.push_back(std::move(text));
        if (open_ && out_.size() == 1) write();
    }

    void close() {
        if (closed_) return;
        closed_ = true;
        // Before the handshake is done there is no WebSocket session to close politely, so the
        // lookup and the socket are simply cut off.
        if (!open_) {
            beast::error_code ignored;
            resolver_.cancel();
            beast::get_lowest_layer(ws_).socket().close(ignored);
            return;
        }
        // The write under way keeps its buffer to the end; the rest is not sent.
        if (writing_) out_.erase(out_.begin() + 1, out_.end());
        else out_.clear();
        ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
            beast::error_code ignored;
            beast::get_lowest_layer(self->ws_).socket().close(ignored);
        });
    }

private:
    void handshake() {
        // The 5 s connect deadline would otherwise keep running and cut the session; from here on
        // the WebSocket layer does the timing.
        beast::get_lowest_layer(ws_).expires_never();
        // A service gone without a word (its machine off the network) is noticed within 30 s.
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = std::chrono::seconds(10);
        timeout.idle_timeout = std::chrono::seconds(30);
        // Pings draw an answer from a quiet but living service, so silence alone does not use up
        // the idle time.
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
        ws_.read_message_max(kMaxIncomingBytes);
        // An IPv6 address contains colons itself and needs brackets before the port: "::1" with
        // port 9000 becomes "[::1]:9000".
        const std::string host = address_.host.find(':') != std::string::npos ? "[" + address_.host + "]" : address_.host;
        ws_.async_handshake(host + ":" + address_.port, address_.path, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return self->fail("the service did not answer: " + ec.message());
            if (self->closed_) return;
            self->open_ = true;
            // Sends what was queued while connecting; send() does not start a write until open_ is
            // set.
            if (!self->out_.empty()) self->write();
            self->read();
        });
    }

    // Keeps one read outstanding and starts the next from its handler. After an error no further
    // read is started.
    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->fail(ec == websocket::error::closed ? "closed by the service" : "connection lost: " + ec.message());
            // With exceptions turned off, bad JSON gives a discarded value that is not an object,
            // so it is logged and the connection goes on.
            json message = json::parse(beast::buffers_to_string(self->buffer_.data()), nullptr, false);
            // async_read appends to the buffer, so without this the next message would be parsed
            // together with this one.
            self->buffer_.consume(self->buffer_.size());
            if (message.is_object()) self->push_({RoomClient::Event::Kind::Message, self->generation_, std::move(message), {}});
            else log::warning("room client: the service sent a message that is not a JSON object");
            self->read();
        });
    }

    // The text stays at the front of out_ until the handler runs, because async_write uses its
    // memory without copying it.
    void write() {
        writing_ = true;
        ws_.text(true);
        ws_.async_write(asio::buffer(*out_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->writing_ = false;
            self->out_.pop_front();
            if (ec) return self->fail("connection lost: " + ec.message());
            if (!self->out_.empty() && !self->closed_) self->write();
        });
    }

    // A lost connection can fail both the pending read and a write; failed_ makes sure that only
    // one Closed event is pushed.
    void fail(const std::string& cause) {
        if (failed_) return;
        failed_ = true;
        push_({RoomClient::Event::Kind::Closed, generation_, {}, cause});
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    std::uint64_t generation_;
    Push push_;
    wire::ServiceAddress address_;
    tcp::resolver resolver_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::shared_ptr<const std::string>> out_;
    // These flags and the queue are used on the network thread alone, so they need no lock.
    bool open_ = false, closed_ = false, failed_ = false, writing_ = false;
};

}  // namespace

struct RoomClient::Impl {
    // The work guard keeps run() from returning while there is nothing to do, such as before the
    // first connection.
    Impl() : work(asio::make_work_guard(ioc)), thread([this] { ioc.run(); }) {}
    ~Impl() {
        // The connection belongs to the network thread, so even here its closing has to be posted.
        asio::post(ioc, [this] {
            if (connection) connection->close();
        });
        // Without the guard, run() returns as soon as the remaining operations finish, and
        // stopped() then ends the wait below early.
        work.reset();
        // The close handshake is given a moment; a service that does not answer is not waited for.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (!ioc.stopped() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // This drops the handlers still waiting but does not interrupt one that is running, so
        // join() also waits for a search in progress.
        ioc.stop();
        if (thread.joinable()) thread.join();
    }

    void push(Event event) {
        // Calls are counted on arrival, before pollEvents() delivers them, and stay counted if
        // their generation is dropped later. The counter is atomic because callsArrived() reads it
        // without the lock.
        if (event.kind == Event::Kind::Message && event.message.value("type", std::string()) == "rpc") ++callsArrived;
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    }

    /// Starts a connection of that generation (network thread).
    void open(std::uint64_t generation, const wire::ServiceAddress& address) {
        // The old connection is closed before its pointer is replaced; its own handlers keep it
        // alive until the close is finished.
        if (connection) connection->close();
        connection = std::make_shared<Connection>(ioc, generation, [this](Event e) { push(std::move(e)); });
        connection->start(address);
    }

    // A single thread runs this context, so handlers never overlap and need no strand.
    asio::io_context ioc{1};  // first: destroyed last
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::mutex mutex;
    std::deque<Event> events;  // guarded by mutex
    std::atomic<std::uint64_t> callsArrived{0};
    // Network thread only.
    std::shared_ptr<Connection> connection;
    // The service this process hosts, once it had to start one, and its announcement; kept for
    // the client's life so a reconnection finds the same room service.
    std::unique_ptr<HostedRoomService> hosted;
    // Guards the hosted pointer, which the network thread moves while isHosting() reads it from
    // outside.
    std::mutex hostedMutex;
    // Caller's thread only.
    std::uint64_t generation = 0;
    bool active = false;          // a connection was asked for and not dropped
    std::string closingReason;    // what the service said before it closed
    std::thread thread;           // last: starts once the rest is made
};

RoomClient::RoomClient() : impl_(std::make_unique<Impl>()) {}

RoomClient::RoomClient(Engine& engine) : RoomClient() {
    engine_ = &engine;
    engine.addEventSource(*this);
}

// The engine is held as a plain pointer and used here, so it must outlive the client.
RoomClient::~RoomClient() {
    if (engine_) engine_->removeEventSource(*this);
}

std::uint64_t RoomClient::callsArrived() const { return impl_->callsArrived.load(); }

// During a search the service is moved out of Impl, so this returns false until the search hands
// it back.
bool RoomClient::isHosting() const {
    std::lock_guard lock(impl_->hostedMutex);
    return impl_->hosted != nullptr;
}

void RoomClient::connect(const std::string& url) {
    // The Closed event of this disconnect never reaches the listener: if generation 1 was active,
    // disconnect() queues Closed with 2, then connect() moves on to 3 and pollEvents() skips it.
    if (impl_->active) disconnect();
    impl_->active = true;
    impl_->closingReason.clear();
    address_ = url;
    source_ = RoomServiceSource::Configured;
    serviceName_.clear();
    const std::uint64_t generation = ++impl_->generation;
    const auto parsed = wire::parseAddress(url);
    if (!parsed) {
        // Even this immediate failure goes through the queue, so the listener hears of it from
        // pollEvents() and not from inside connect().
        impl_->push({Event::Kind::Closed, generation, {}, "bad address \"" + url + "\" (ws://HOST:PORT)"});
        return;
    }
    // The bare impl pointer is enough because the destructor of Impl joins the network thread
    // before its members go.
    asio::post(impl_->ioc, [impl = impl_.get(), generation, address = *parsed] { impl->open(generation, address); });
}

void RoomClient::connectUsingSettings() { connectUsingSettings(RoomSearch{}); }

void RoomClient::connectUsingSettings(const RoomSearch& how) {
    if (impl_->active) disconnect();
    impl_->active = true;
    impl_->closingReason.clear();
    address_.clear();
    source_ = RoomServiceSource::Configured;
    serviceName_.clear();
    const std::uint64_t generation = ++impl_->generation;
    // The settings are read here on the caller's thread and passed by value, so the network thread
    // does not touch the engine.
    RoomSearch search = RoomSearch::fromSettings(engine_ ? &engine_->prefs() : nullptr, how);
    // The search waits up to its listening time for an announcement: on the network thread, not
    // in a frame.
    asio::post(impl_->ioc, [impl = impl_.get(), generation, search] {
        std::unique_ptr<HostedRoomService> hosted;
        {
            std::lock_guard lock(impl->hostedMutex);
            // The search gets the service already hosted, if there is one, and the lock is
            // released first so that isHosting() does not block for the whole search.
            hosted = std::move(impl->hosted);
        }
        RoomServiceFound found = findRoomService(search, std::move(hosted));
        {
            std::lock_guard lock(impl->hostedMutex);
            impl->hosted = std::move(found.hosted);
        }
        if (found.address.empty()) {
            impl->push({Event::Kind::Closed, generation, {}, found.problem});
            return;
        }
        // Found is queued before the connection opens, so address_ is set before any message of
        // that connection is applied. A disconnect during the search is posted behind this handler
        // and closes what it opens.
        impl->push({Event::Kind::Found, generation, {}, found.address, found.source, found.name});
        impl->open(generation, *wire::parseAddress(found.address));
    });
}

// The state is cleared at once, but the listener is told at the next pollEvents(). The Closed
// event takes the new generation, so it gets through while what the old connection still queued
// does not.
void RoomClient::disconnect() {
    if (!impl_->active) return;
    impl_->active = false;
    connected_ = false;
    room_.reset();
    localNumber_ = 0;
    const std::uint64_t generation = ++impl_->generation;
    asio::post(impl_->ioc, [impl = impl_.get()] {
        if (impl->connection) impl->connection->close();
        impl->connection.reset();
    });
    impl_->push({Event::Kind::Closed, generation, {}, "disconnected by the client"});
}

namespace {

// Posted work runs in order, so messages leave in the order of the calls. One sent during a search
// waits behind it and finds the connection it opened; without a connection the text is dropped.
void sendText(RoomClient::Impl& impl, const json& message) {
    auto text = std::make_shared<const std::string>(wire::dump(message));
    asio::post(impl.ioc, [&impl, text = std::move(text)] {
        if (impl.connection) impl.connection->send(text);
    });
}

/// Nothing is sent while no connection is asked for.
void sendIfActive(RoomClient::Impl& impl, const json& message) {
    if (impl.active) sendText(impl, message);
}

// Missing fields take defaults, and a property that cannot be decoded is left out without
// rejecting the player.
RoomPlayer playerFrom(const json& j) {
    RoomPlayer p;
    p.number = j.value("number", 0);
    p.nickname = j.value("nickname", std::string());
    if (j.contains("properties") && j["properties"].is_object())
        for (const auto& [key, value] : j["properties"].items())
            if (auto v = wire::decodeProperty(value)) p.properties[key] = std::move(*v);
    return p;
}

json propertiesJson(const NetProperties& properties) {
    json out = json::object();
    for (const auto& [key, value] : properties) out[key] = wire::encodeProperty(value);
    return out;
}

}  // namespace


void RoomClient::joinLobby() { sendIfActive(*impl_, json{{"type", "joinLobby"}}); }
void RoomClient::joinRandomRoom() { sendIfActive(*impl_, json{{"type", "joinRandom"}}); }
void RoomClient::createRoom() { sendIfActive(*impl_, json{{"type", "create"}}); }
// This only asks: room_ stays set, and room messages are still applied, until the service answers
// "left".
void RoomClient::leaveRoom() { sendIfActive(*impl_, json{{"type", "leave"}}); }
void RoomClient::setRoomOpen(bool open) { sendIfActive(*impl_, json{{"type", "setRoomOpen"}, {"open", open}}); }

void RoomClient::setNickname(const std::string& nickname) {
    // Stored even without a connection; the answer to "welcome" in apply() sends it.
    nickname_ = nickname;
    sendIfActive(*impl_, json{{"type", "setNickname"}, {"nickname", nickname}});
}

void RoomClient::setCustomProperties(const NetProperties& properties) {
    // Merges: keys not named here keep their values. The message carries the changed keys alone,
    // while a new connection is sent the whole of properties_.
    for (const auto& [key, value] : properties) properties_[key] = value;
    sendIfActive(*impl_, json{{"type", "setProperties"}, {"properties", propertiesJson(properties)}});
}

void RoomClient::rpc(const std::string& name, RpcTarget target, const std::vector<NetValue>& args) {
    if (!room_) {
        log::debug("room client: " + name + " not sent, not in a room");
        return;
    }
    json encoded = json::array();
    for (const NetValue& a : args) encoded.push_back(wire::encodeValue(a));
    sendIfActive(*impl_, json{{"type", "rpc"}, {"name", name}, {"target", target == RpcTarget::All ? "all" : "others"}, {"args", encoded}});
}

// The shared empty list lets this return a reference outside a room too. A reference into a room
// is valid only until room_ is replaced or reset.
const std::vector<RoomPlayer>& RoomClient::players() const {
    static const std::vector<RoomPlayer> none;
    return room_ ? room_->players : none;
}

// The pointer goes stale when a player enters or leaves, so look it up again after pollEvents().
const RoomPlayer* RoomClient::player(int number) const {
    if (!room_) return nullptr;
    for (const RoomPlayer& p : room_->players)
        if (p.number == number) return &p;
    return nullptr;
}

void RoomClient::pollEvents() {
    std::deque<Event> batch;
    {
        std::lock_guard lock(impl_->mutex);
        // Swapping keeps the lock short and lets callbacks run without it. They may call
        // disconnect(), which pushes an event and would deadlock on a held mutex; such new events
        // wait for the next poll.
        batch.swap(impl_->events);
    }
    // A callback may disconnect or connect again: what is left of the batch then belongs to a
    // connection the caller has left, and its generation no longer matches.
    for (const Event& event : batch)
        if (event.generation == impl_->generation) apply(event);
}

void RoomClient::apply(const Event& event) {
    RoomListener* const l = listener_;
    if (event.kind == Event::Kind::Found) {
        address_ = event.text;
        source_ = event.source;
        serviceName_ = event.name;
        log::info("room client: using the room service at " + event.text);
        return;
    }
    if (event.kind == Event::Kind::Closed) {
        // A reason announced earlier by "closing" says more than the transport's own "closed by
        // the service", so it wins.
        const std::string cause = impl_->closingReason.empty() ? event.text : impl_->closingReason;
        impl_->active = false;
        impl_->closingReason.clear();
        connected_ = false;
        room_.reset();
        localNumber_ = 0;
        // Anything still queued of that connection is dropped with it.
        ++impl_->generation;
        // Posted before the callback: if the listener connects again from disconnected(), its new
        // connection is opened after this reset and is not dropped by it.
        asio::post(impl_->ioc, [impl = impl_.get()] { impl->connection.reset(); });
        if (l) l->disconnected(cause);
        return;
    }
    const json& m = event.message;
    const std::string type = m.value("type", std::string());
    if (type == "welcome") {
        // The client counts as connected from the service's greeting, not from the end of the
        // WebSocket handshake.
        connected_ = true;
        // The service keeps these per connection; a new connection is told them again.
        if (!nickname_.empty()) sendText(*impl_, json{{"type", "setNickname"}, {"nickname", nickname_}});
        if (!properties_.empty())
            sendText(*impl_, json{{"type", "setProperties"}, {"properties", propertiesJson(properties_)}});
        if (l) l->connectedToMaster();
    } else if (type == "joinedLobby") {
        if (l) l->joinedLobby();
    } else if (type == "joinRandomFailed") {
        if (l) l->joinRandomFailed(m.value("reason", std::string()));
    } else if (type == "createFailed") {
        if (l) l->createRoomFailed(m.value("reason", std::string()));
    } else if (type == "joined" && m.contains("room") && m["room"].is_object()) {
        const json& r = m["room"];
        RoomState room;
        room.name = r.value("name", std::string());
        room.open = r.value("open", true);
        room.masterNumber = r.value("master", 0);
        localNumber_ = m.value("you", 0);
        if (r.contains("players") && r["players"].is_array())
            for (const json& p : r["players"]) room.players.push_back(playerFrom(p));
        // The player list must stay sorted by number, because the binary search for entering and
        // updated players relies on it.
        std::sort(room.players.begin(), room.players.end(), [](const RoomPlayer& a, const RoomPlayer& b) { return a.number < b.number; });
        // localNumber_ has to be set before this, since it decides which player is the local one.
        for (RoomPlayer& p : room.players) p.isLocal = p.number == localNumber_;
        room_ = std::move(room);
        if (l) l->joinedRoom();
    } else if (!room_) {
        // This branch catches everything that arrives outside a room, so the branches below can
        // use room_ without checking it.
        if (type == "closing") impl_->closingReason = m.value("reason", std::string("the service is stopping"));
        else if (type == "error") log::warning("room client: the service refused: " + m.value("code", std::string()) + ": " + m.value("message", std::string()));
        // Anything else of a room this client has left is no news.
    } else if (type == "rpc") {
        const auto args = m.contains("args") ? wire::decodeArgs(m["args"]) : std::nullopt;
        const std::string name = m.value("name", std::string());
        // Missing arguments count as undecodable here: the call is dropped with a warning and the
        // connection stays open.
        if (!args || !wire::validCallName(name)) {
            log::warning("room client: a call with bad arguments dropped");
            return;
        }
        if (l) l->roomCall(m.value("sender", 0), name, *args);
    } else if (type == "playerEntered" || type == "playerUpdated") {
        RoomPlayer p = playerFrom(m.value("player", json::object()));
        p.isLocal = p.number == localNumber_;
        auto& players = room_->players;
        // Finds the place that keeps the order. With players 1 and 3, number 2 is inserted before
        // 3, while number 3 is found and replaced.
        const auto at = std::lower_bound(players.begin(), players.end(), p.number, [](const RoomPlayer& a, int n) { return a.number < n; });
        const bool known = at != players.end() && at->number == p.number;
        // The whole record is replaced, so properties absent from the message are gone afterwards.
        if (known) *at = p;
        else players.insert(at, p);
        if (l) {
            if (type == "playerEntered") l->playerEntered(p);
            else l->playerPropertiesChanged(p);
        }
    } else if (type == "playerLeft") {
        const int number = m.value("number", 0);
        auto& players = room_->players;
        const auto it = std::find_if(players.begin(), players.end(), [number](const RoomPlayer& p) { return p.number == number; });
        if (it == players.end()) return;
        // Copied before the erase, so the listener still gets the nickname and properties of the
        // player who left.
        const RoomPlayer gone = *it;
        players.erase(it);
        if (l) l->playerLeft(gone);
    } else if (type == "masterSwitched") {
        room_->masterNumber = m.value("number", 0);
        RoomPlayer master;
        // The new master may not be in the list; the listener then gets a player with only the
        // number filled in.
        if (const RoomPlayer* p = player(room_->masterNumber)) master = *p;
        else master.number = room_->masterNumber;
        if (l) l->masterSwitched(master);
    } else if (type == "roomUpdated") {
        // A message without "open" leaves the current value, though the listener is still called.
        room_->open = m.value("open", room_->open);
        if (l) l->roomOpenChanged(room_->open);
    } else if (type == "left") {
        room_.reset();
        localNumber_ = 0;
        if (l) l->leftRoom();
    } else if (type == "closing") {
        // Only remembered here; the listener gets it as the cause once the Closed event arrives.
        impl_->closingReason = m.value("reason", std::string("the service is stopping"));
    } else if (type == "error") {
        log::warning("room client: the service refused: " + m.value("code", std::string()) + ": " + m.value("message", std::string()));
    }
}

}  // namespace engine
