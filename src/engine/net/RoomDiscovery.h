#pragma once
// Where a game finds a room service: an address it is given (the command line's --room, the
// environment's TYCOON_ROOM, the preference "room_address", in that order), else one a hosting
// game announces on the local network (UDP broadcast, and loopback for a second game on the same
// machine), else a service it starts in its own process and announces itself.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/RoomClient.h"
#include "engine/net/RoomServer.h"

namespace engine {

class PrefsStore;

inline constexpr std::uint16_t kRoomServicePort = 7777;
inline constexpr std::uint16_t kRoomDiscoveryPort = 7778;

/// A room service heard on the local network.
struct RoomAnnouncement {
    std::string name;     ///< the host's name for it (cleaned, bounded)
    std::string address;  ///< "ws://IP:PORT", the IP the announcement came from
};

/// Announces a service on the local network every quarter of a second until destroyed, on a
/// thread of its own: {"service":"globe-tycoon-room","version":1,"name":...,"port":...} to
/// each target's discovery port. Targets the network cannot reach are skipped quietly.
class RoomAnnouncer {
public:
    RoomAnnouncer(std::string name, std::uint16_t servicePort, std::uint16_t discoveryPort = kRoomDiscoveryPort,
                  std::vector<std::string> targets = {"255.255.255.255", "127.0.0.1"});
    ~RoomAnnouncer();
    RoomAnnouncer(const RoomAnnouncer&) = delete;
    RoomAnnouncer& operator=(const RoomAnnouncer&) = delete;
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

/// Listens for announcements on a UDP port (0: the system's choice), shared with other
/// listeners on the machine.
class RoomFinder {
public:
    explicit RoomFinder(std::uint16_t port = kRoomDiscoveryPort);
    ~RoomFinder();
    RoomFinder(const RoomFinder&) = delete;
    RoomFinder& operator=(const RoomFinder&) = delete;
    /// Whether it listens (false: problem() says why).
    bool listening() const;
    const std::string& problem() const;
    std::uint16_t port() const;
    /// The first valid announcement within timeout, or nothing.
    std::optional<RoomAnnouncement> wait(std::chrono::milliseconds timeout);
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

/// A service this process started, with its announcement.
struct HostedRoomService {
    std::unique_ptr<RoomServer> server;
    std::unique_ptr<RoomAnnouncer> announcer;
    std::string address;  ///< the loopback address the local client uses
    std::string name;     ///< the name it is announced by
};

struct RoomSearch {
    std::string address;  ///< a configured address; empty: search
    std::uint16_t discoveryPort = kRoomDiscoveryPort;
    std::chrono::milliseconds listenFor{1000};
    std::uint16_t hostPort = kRoomServicePort;  ///< tried first by a hosted service; taken: the system's choice
    std::string hostName = "Globe Tycoon";      ///< the name a hosted service announces
    std::vector<std::string> announceTo = {"255.255.255.255", "127.0.0.1"};

    /// The search a game makes: how, with the configured address from the command line
    /// (setCommandLineAddress), TYCOON_ROOM or the preference "room_address" (prefs may be null),
    /// or none.
    static RoomSearch fromSettings(const PrefsStore* prefs, RoomSearch how);
    static RoomSearch fromSettings(const PrefsStore* prefs) { return fromSettings(prefs, RoomSearch{}); }
    /// The program's --room; empty: none.
    static void setCommandLineAddress(std::string address);
};

struct RoomServiceFound {
    std::string address;  ///< empty when nothing could be found or started (problem says why)
    RoomServiceSource source = RoomServiceSource::Configured;
    std::string name;  ///< the name it is announced by: heard (LocalNetwork) or its own (Hosted)
    std::unique_ptr<HostedRoomService> hosted;  ///< when this process hosts it
    std::string problem;
};

/// Whether text is an address of a room service, "ws://HOST[:PORT][/PATH]".
bool isRoomServiceAddress(const std::string& text);

/// Finds a service as RoomSearch describes. A service this process already hosts is used
/// again (and handed back). Blocks up to search.listenFor while it listens.
RoomServiceFound findRoomService(const RoomSearch& search, std::unique_ptr<HostedRoomService> alreadyHosted = nullptr);

}  // namespace engine
