/*
 * Finds a room service for the game, or starts one. RoomSearch::fromSettings() settles whether an
 * address is configured, and findRoomService() then takes the first that applies: that address, a
 * service already hosted here, one heard over UDP, or a new RoomServer. RoomAnnouncer and
 * RoomFinder are the two ends of one exchange, a small JSON datagram sent again and again on a
 * thread of its own and parsed on the caller's thread. A new service is announced only once it
 * listens, since the datagram carries its real port.
 */
#include "engine/net/RoomDiscovery.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/net/Beast.h"
#include "engine/net/Wire.h"
#include "engine/store/PrefsStore.h"

namespace engine {

namespace asio = boost::asio;
using udp = asio::ip::udp;
using nlohmann::json;

namespace {
// RoomFinder::wait() compares this with a datagram's "service" and passes over datagrams that
// carry another tag.
constexpr const char* kServiceTag = "globe-tycoon-room";
constexpr auto kAnnounceEvery = std::chrono::milliseconds(250);
constexpr std::size_t kMaxDatagram = 512;

// Guards commandLineAddress, which setCommandLineAddress() writes and fromSettings() copies out.
std::mutex commandLineMutex;
std::string commandLineAddress;
}  // namespace

// The thread works on this object through a plain pointer, so it must be joined before the object
// is freed. The mutex guards stop.
struct RoomAnnouncer::Impl {
    std::mutex mutex;
    std::condition_variable cv;
    bool stop = false;
    std::thread thread;
};

RoomAnnouncer::RoomAnnouncer(std::string name, std::uint16_t servicePort, std::uint16_t discoveryPort, std::vector<std::string> targets)
    : impl_(std::make_unique<Impl>()) {
    // Built once, before the thread starts, so the name and port announced stay the same for the
    // announcer's whole life.
    const std::string datagram = wire::dump(json{{"service", kServiceTag},
                                                 {"version", wire::kProtocolVersion},
                                                 {"name", wire::cleanText(name, wire::kMaxNicknameChars)},
                                                 {"port", servicePort}});
    impl_->thread = std::thread([impl = impl_.get(), datagram, discoveryPort, targets] {
        asio::io_context ioc;
        udp::socket socket(ioc);
        boost::system::error_code ec;
        socket.open(udp::v4(), ec);
        // Without this option the system refuses to send to a broadcast address.
        if (!ec) socket.set_option(asio::socket_base::broadcast(true), ec);
        if (ec) {
            log::warning("room announcer: no UDP socket: " + ec.message());
            return;
        }
        std::vector<udp::endpoint> to;
        // A target that is not a dotted IPv4 address is left out; the others are still used.
        for (const std::string& t : targets) {
            const auto address = asio::ip::make_address_v4(t, ec);
            if (!ec) to.emplace_back(address, discoveryPort);
        }
        std::unique_lock lock(impl->mutex);
        while (!impl->stop) {
            // The first round goes out at once, before any wait. The lock is held while sending,
            // so the destructor waits for a round under way.
            for (const auto& endpoint : to) socket.send_to(asio::buffer(datagram), endpoint, 0, ec);  // unreachable: skipped
            // Releases the lock while waiting and wakes early on stop, so destruction need not sit
            // out the period.
            impl->cv.wait_for(lock, kAnnounceEvery, [impl] { return impl->stop; });
        }
    });
}

RoomAnnouncer::~RoomAnnouncer() {
    {
        // Setting stop under the mutex keeps the change from falling between the thread's test of
        // it and its wait, where the notification would be lost.
        std::lock_guard lock(impl_->mutex);
        impl_->stop = true;
    }
    impl_->cv.notify_all();
    if (impl_->thread.joinable()) impl_->thread.join();
}

struct RoomFinder::Impl {
    // Declared before the socket, so it is destroyed after it.
    asio::io_context ioc;
    udp::socket socket{ioc};
    std::string problem;
    std::uint16_t port = 0;
};

RoomFinder::RoomFinder(std::uint16_t port) : impl_(std::make_unique<Impl>()) {
    boost::system::error_code ec;
    udp::socket& s = impl_->socket;
    s.open(udp::v4(), ec);
    // Must be set before bind() to let several listeners on one machine share the port.
    if (!ec) s.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) s.bind(udp::endpoint(asio::ip::address_v4::any(), port), ec);
    if (ec) {
        impl_->problem = "cannot listen on UDP port " + std::to_string(port) + ": " + ec.message();
        boost::system::error_code ignored;
        // A closed socket is what listening() reports as false.
        s.close(ignored);
        return;
    }
    // Read back from the socket, because port 0 leaves the choice to the system.
    impl_->port = s.local_endpoint().port();
}

RoomFinder::~RoomFinder() = default;
bool RoomFinder::listening() const { return impl_->socket.is_open(); }
const std::string& RoomFinder::problem() const { return impl_->problem; }
std::uint16_t RoomFinder::port() const { return impl_->port; }

// Runs the socket's handlers on the caller's thread until an announcement fits or the time is up.
// Returns nothing at once when the socket could not be opened.
std::optional<RoomAnnouncement> RoomFinder::wait(std::chrono::milliseconds timeout) {
    if (!listening()) return std::nullopt;
    std::optional<RoomAnnouncement> found;
    std::array<char, kMaxDatagram> data{};
    udp::endpoint from;
    std::function<void()> receive = [&] {
        impl_->socket.async_receive_from(asio::buffer(data), from, [&](boost::system::error_code ec, std::size_t n) {
            // The cancellation at the end of wait() arrives here too, and must not start another
            // receive.
            if (ec) return;
            const json m = json::parse(std::string_view(data.data(), n), nullptr, false);
            // The port is read as 64 bits before the range test: cut to 16 bits first, 70000 would
            // pass as 4464.
            if (m.is_object() && m.value("service", std::string()) == kServiceTag && m.contains("port") &&
                m["port"].is_number_unsigned() && m["port"].get<std::uint64_t>() >= 1 && m["port"].get<std::uint64_t>() <= 65535) {
                RoomAnnouncement a;
                a.name = m.contains("name") && m["name"].is_string() ? wire::cleanText(m["name"].get<std::string>(), wire::kMaxNicknameChars) : "";
                // The host is taken from the datagram's source, as the announcer does not state
                // its own address.
                a.address = "ws://" + from.address().to_string() + ":" + std::to_string(m["port"].get<std::uint64_t>());
                found = std::move(a);
                // Ends run_for() now instead of at the timeout.
                impl_->ioc.stop();
                return;
            }
            receive();  // not ours: go on listening
        });
    };
    // An earlier wait() may have left the context stopped, and then run_for() would return
    // immediately.
    impl_->ioc.restart();
    receive();
    impl_->ioc.run_for(timeout);
    // A receive still pending is cancelled before its buffers go.
    boost::system::error_code ignored;
    impl_->socket.cancel(ignored);
    // The context has to be restarted before poll() can run the cancelled handler, which still
    // refers to data, from and found on this stack.
    impl_->ioc.restart();
    impl_->ioc.poll();
    return found;
}

// The address in how is always replaced, even by an empty one; its other fields are kept.
RoomSearch RoomSearch::fromSettings(const PrefsStore* prefs, RoomSearch how) {
    RoomSearch search = std::move(how);
    {
        std::lock_guard lock(commandLineMutex);
        search.address = commandLineAddress;
    }
    // A variable that is set but empty counts as not set, so the preference is still tried.
    if (search.address.empty())
        if (const char* env = std::getenv("TYCOON_ROOM"); env && *env) search.address = env;
    if (search.address.empty() && prefs) search.address = prefs->getString("room_address");
    return search;
}

void RoomSearch::setCommandLineAddress(std::string address) {
    std::lock_guard lock(commandLineMutex);
    commandLineAddress = std::move(address);
}

bool isRoomServiceAddress(const std::string& text) { return wire::parseAddress(text).has_value(); }

// The caller owns what comes back in found.hosted and must keep it for as long as the service is
// to run.
RoomServiceFound findRoomService(const RoomSearch& search, std::unique_ptr<HostedRoomService> alreadyHosted) {
    RoomServiceFound found;
    // Moves found out, so each use must be the function's return.
    const auto joining = [&found](const RoomAnnouncement& heard) {
        found.address = heard.address;
        found.name = heard.name;
        found.source = RoomServiceSource::LocalNetwork;
        return std::move(found);
    };
    if (!search.address.empty()) {
        // Handed back even when the address is bad, so that a service others may be using does not
        // end here.
        found.hosted = std::move(alreadyHosted);
        if (!wire::parseAddress(search.address)) {
            found.problem = "bad address \"" + search.address + "\" (ws://HOST:PORT)";
            return found;
        }
        found.address = search.address;
        found.source = RoomServiceSource::Configured;
        return found;
    }
    if (alreadyHosted) {
        // Address and name are copied before the pointer is moved from.
        found.address = alreadyHosted->address;
        found.name = alreadyHosted->name;
        found.source = RoomServiceSource::Hosted;
        found.hosted = std::move(alreadyHosted);
        return found;
    }
    {
        // The block closes the finder's port before hosting begins. If the port could not be
        // opened, wait() returns at once and the search goes on to hosting.
        RoomFinder finder(search.discoveryPort);
        if (!finder.listening()) log::warning("room search: " + finder.problem());
        if (auto heard = finder.wait(search.listenFor)) {
            log::info("room search: found \"" + heard->name + "\" at " + heard->address);
            return joining(*heard);
        }
    }
    auto hosted = std::make_unique<HostedRoomService>();
    RoomServerOptions options;
    // Listens on every interface so that other machines can connect; the local client uses
    // loopback.
    options.address = "0.0.0.0";
    options.port = search.hostPort;
    try {
        hosted->server = std::make_unique<RoomServer>(options);
    } catch (const std::exception&) {
        // The usual port is taken, most often by a game on this machine that began hosting while
        // this one listened (two started together both hear nothing): its announcements come
        // within a period, and both games meet in its service rather than hosting two.
        if (search.hostPort != 0) {
            // Three periods are 750 ms, enough for several announcements. With hostPort 0 no
            // particular port was wanted, so this step is skipped.
            RoomFinder finder(search.discoveryPort);
            if (auto heard = finder.wait(3 * kAnnounceEvery)) {
                log::info("room search: port " + std::to_string(search.hostPort) + " taken, found \"" + heard->name + "\" at " + heard->address);
                return joining(*heard);
            }
        }
        try {
            options.port = 0;  // the usual port is taken (another service): any free one
            hosted->server = std::make_unique<RoomServer>(options);
        } catch (const std::exception& e) {
            found.problem = std::string("cannot start a room service: ") + e.what();
            return found;
        }
    }
    hosted->address = "ws://127.0.0.1:" + std::to_string(hosted->server->port());
    hosted->name = wire::cleanText(search.hostName, wire::kMaxNicknameChars);
    // Created after the server, whose port it needs. As the later member of HostedRoomService it
    // is also destroyed first, so the announcements stop before the service does.
    hosted->announcer = std::make_unique<RoomAnnouncer>(search.hostName, hosted->server->port(), search.discoveryPort, search.announceTo);
    log::info("room search: none found, hosting one at port " + std::to_string(hosted->server->port()));
    found.address = hosted->address;
    found.name = hosted->name;
    found.source = RoomServiceSource::Hosted;
    found.hosted = std::move(hosted);
    return found;
}

}  // namespace engine
