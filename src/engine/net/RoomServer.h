#pragma once
// The room service: WebSocket connections with JSON messages (docs/protocol.md), rooms of at
// most kMaxPlayersPerRoom players, their master clients and the remote calls between them, and
// /healthz and /metrics over plain HTTP on the same port. Its network runs on a thread of its
// own; every room is handled on that thread alone, so nothing in a room is locked.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

struct RoomServerOptions {
    std::string address = "0.0.0.0";
    std::uint16_t port = 7777;  ///< 0: chosen by the system (see RoomServer::port)
    std::size_t maxRooms = 1000;
    std::size_t maxConnections = 4000;
    std::size_t maxFrameBytes = 16 * 1024;  ///< a longer frame closes its connection
    int maxMessagesPerSecond = 100;         ///< more from one connection within a second close it
};

/// Counters of a running service (the figures /metrics shows).
struct RoomServerMetrics {
    std::int64_t connections = 0;  ///< open WebSocket connections
    std::int64_t connectionsTotal = 0;
    std::int64_t rooms = 0;
    std::int64_t players = 0;  ///< connections in a room
    std::int64_t messagesIn = 0, messagesOut = 0;
    std::int64_t bytesIn = 0, bytesOut = 0;
    std::int64_t httpRequests = 0;
    // Refusals by reason.
    std::int64_t refusedFrameTooBig = 0;    ///< frame over maxFrameBytes: connection closed
    std::int64_t refusedMalformed = 0;      ///< not JSON, not an object, binary: message dropped
    std::int64_t refusedUnknownType = 0;    ///< message dropped
    std::int64_t refusedBadField = 0;       ///< a field missing or of the wrong kind: dropped
    std::int64_t refusedState = 0;          ///< not allowed now (a call outside a room): dropped
    std::int64_t refusedRate = 0;           ///< over maxMessagesPerSecond: connection closed
    std::int64_t refusedConnections = 0;    ///< over maxConnections: closed at accept
    std::int64_t refusedRooms = 0;          ///< createRoom over maxRooms
    std::int64_t refusedSlowReader = 0;     ///< too much unsent to one connection: closed
};

class RoomServer {
public:
    /// Listens on options.address:options.port and starts serving. Throws std::runtime_error
    /// with the reason when it cannot listen there.
    explicit RoomServer(const RoomServerOptions& options);
    /// Stops (as stop()).
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    /// The port listened on (the system's choice when options.port was 0).
    std::uint16_t port() const;
    /// Tells every connection the service is stopping ({"type":"closing"}), closes them, waits
    /// up to grace for them to go, and stops. Idempotent.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
    bool running() const;

    RoomServerMetrics metrics() const;
    /// The metrics in the Prometheus text format.
    std::string metricsText() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace engine
