#pragma once
// The client of the room service (docs/protocol.md): connect, lobby, join a random open room or
// create one, the local player's nickname and custom properties, the room's players and its
// master client, closing the room, and named remote calls with positional arguments.
//
// Threads. The network runs on the client's own thread; nothing the service says reaches the
// caller there. It is queued, and poll() (called by the engine at the platform-events step of
// every frame when the client belongs to an engine) applies it to the client's view of the room
// and then calls the listener, on the caller's thread, in the order the service sent it. So the
// state read through the accessors below changes only inside poll(), together with the callback
// that tells of the change: between two frames the room, the players and the master stay as the
// last callback left them.
//
// Typical use (the game's online controller):
//   auto& client = engine::Engine::current().subsystem<engine::RoomClient>();
//   client.setListener(this);                 // RoomListener, unset before it goes
//   client.connectUsingSettings();            // or connect("ws://host:7777")
//   connectedToMaster()  -> client.joinRandomRoom();
//   joinRandomFailed()   -> client.createRoom();
//   joinedRoom()         -> client.setNickname(name); client.setCustomProperties({{"country", "Earth"}, {"character", 3}});
//   client.rpc("diceRolled", engine::RpcTarget::Others, {seat, square, pos, d1, d2, cash, worth});
//   roomCall(sender, "diceRolled", args) -> applied through the same operation.
//
// A room holds at most kMaxPlayersPerRoom players; player numbers start at 1, are unique in the
// room, ascend in order of joining and are never given twice in one room.
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

struct RoomSearch;

/// One positional argument of a remote call (int is 32 bits).
using NetValue = std::variant<int, bool, std::string, glm::vec3>;
/// The value of a custom player property.
using NetProperty = std::variant<int, bool, std::string>;
using NetProperties = std::map<std::string, NetProperty>;

/// Who hears a remote call: every other player of the room, or all of them, the sender included.
enum class RpcTarget { Others, All };

inline constexpr int kMaxPlayersPerRoom = 4;

/// A player of the room as the service last told of it.
struct RoomPlayer {
    int number = 0;            ///< unique in the room, from 1, ascending in order of joining
    std::string nickname;      ///< as cleaned by the service (bounded, no control characters)
    NetProperties properties;  ///< shared with the room
    bool isLocal = false;      ///< this client's own player

    /// The property of that key, when it is present and of type T.
    template <class T>
    std::optional<T> property(const std::string& key) const {
        const auto it = properties.find(key);
        if (it == properties.end() || !std::holds_alternative<T>(it->second)) return std::nullopt;
        return std::get<T>(it->second);
    }
};

/// The room the client is in.
struct RoomState {
    std::string name;                ///< given by the service
    bool open = true;                ///< false: no one else can join
    int masterNumber = 0;            ///< the master client's player number
    std::vector<RoomPlayer> players; ///< ascending player numbers
};

/// What the service tells the client. Every call comes from RoomClient::poll() on the caller's
/// thread, after the client's state already shows what it tells of.
class RoomListener {
public:
    virtual ~RoomListener() = default;
    /// The connection to the service stands (the answer to connect()).
    virtual void connectedToMaster() {}
    /// The answer to joinLobby().
    virtual void joinedLobby() {}
    /// No open room with a free place: reason says so ("no open room").
    virtual void joinRandomFailed(const std::string& /*reason*/) {}
    /// createRoom() refused (the service holds as many rooms as it may).
    virtual void createRoomFailed(const std::string& /*reason*/) {}
    /// This client is in a room now (RoomClient::room() holds it).
    virtual void joinedRoom() {}
    /// The answer to leaveRoom().
    virtual void leftRoom() {}
    /// The connection is gone (any cause, this client's own disconnect() too); cause in words.
    /// The client is no longer connected nor in a room when this comes.
    virtual void disconnected(const std::string& /*cause*/) {}
    virtual void playerEntered(const RoomPlayer& /*player*/) {}
    /// A player left; it is no longer among the room's players.
    virtual void playerLeft(const RoomPlayer& /*player*/) {}
    /// The master client changed (its predecessor left).
    virtual void masterSwitched(const RoomPlayer& /*newMaster*/) {}
    /// A player's nickname or custom properties changed (the local player's too).
    virtual void playerPropertiesChanged(const RoomPlayer& /*player*/) {}
    /// The room was opened or closed.
    virtual void roomOpenChanged(bool /*open*/) {}
    /// A remote call; sender is the player number the service stamped on it.
    virtual void roomCall(int /*sender*/, const std::string& /*name*/, const std::vector<NetValue>& /*args*/) {}
};

/// Where a service was found (findRoomService, connectUsingSettings).
enum class RoomServiceSource { Configured, LocalNetwork, Hosted };

class RoomClient : public EventSource {
public:
    /// A client the owner polls itself.
    RoomClient();
    /// A client of that engine (Engine::subsystem<RoomClient>()): polled at every frame's
    /// platform-events step.
    explicit RoomClient(Engine& engine);
    ~RoomClient() override;
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    /// The listener of the callbacks (null: none). It must be unset before it is destroyed.
    void setListener(RoomListener* listener) { listener_ = listener; }

    /// Connects to a service at "ws://HOST:PORT". An earlier connection is dropped first, and
    /// what it had still queued is never delivered (its disconnected() neither).
    /// connectedToMaster() or disconnected(cause) follows. A malformed address gives
    /// disconnected("bad address ...") at the next poll.
    void connect(const std::string& url);
    /// Finds a service the way findRoomService does (a configured address, one announced on
    /// the local network, or one started in this process, which is then announced) and
    /// connects to it. The search runs on the network thread; the frames go on meanwhile.
    void connectUsingSettings();
    /// The same with how's ports, listening time and announced name (its address is not used:
    /// the configured one, if any, is).
    void connectUsingSettings(const RoomSearch& how);
    /// Drops the connection; disconnected("disconnected by the client") follows at the next poll.
    void disconnect();
    /// Connected to the service (cleared whenever the connection goes, by any cause).
    bool isConnected() const { return connected_; }
    /// The address of the service connected to or being connected to ("" before any).
    const std::string& serviceAddress() const { return address_; }
    /// How that service was found (Configured for connect(url)), and the name it was announced
    /// by (empty for a configured one); known once serviceAddress() is.
    RoomServiceSource serviceSource() const { return source_; }
    const std::string& serviceName() const { return serviceName_; }
    /// Whether this client's process started the service it uses (it is the host).
    bool isHosting() const;

    void joinLobby();
    /// Joins an open room with a free place, or joinRandomFailed().
    void joinRandomRoom();
    /// Creates a room named by the service and joins it as its master.
    void createRoom();
    void leaveRoom();

    /// The local player's nickname. The service keeps it for the connection (a room joined
    /// later shows it) and cleans it (RoomPlayer::nickname is the cleaned one); the client tells
    /// it again to every new connection.
    void setNickname(const std::string& nickname);
    const std::string& nickname() const { return nickname_; }
    /// Adds the properties or replaces their values, and shares them with the room; kept like
    /// the nickname.
    void setCustomProperties(const NetProperties& properties);
    /// Opens or closes the room (closed: no one joins it any more).
    void setRoomOpen(bool open);

    bool inRoom() const { return room_.has_value(); }
    /// The room, or null outside one.
    const RoomState* room() const { return room_ ? &*room_ : nullptr; }
    /// The room's players in ascending numbers (empty outside a room).
    const std::vector<RoomPlayer>& players() const;
    /// The player of that number in the room, or null.
    const RoomPlayer* player(int number) const;
    /// The local player's number in the room, 0 outside one.
    int localPlayerNumber() const { return localNumber_; }
    const RoomPlayer* localPlayer() const { return player(localNumber_); }
    bool isMasterClient() const { return room_ && room_->masterNumber == localNumber_; }

    /// A named call with positional arguments, reliable and in order. Nothing is sent outside
    /// a room (logged). The service stamps it with the local player's number.
    void rpc(const std::string& name, RpcTarget target, const std::vector<NetValue>& args);

    /// Remote calls that reached this client from the service so far, polled or not (counted on
    /// the network thread). A caller that steps several clients in lock-step waits on it until
    /// every call sent has arrived, then polls them all.
    std::uint64_t callsArrived() const;

    /// Applies what the service said since the last poll and calls the listener for each.
    void pollEvents() override;

    struct Impl;
    struct Event;

private:
    void apply(const Event& event);

    Engine* engine_ = nullptr;
    RoomListener* listener_ = nullptr;
    std::unique_ptr<Impl> impl_;
    // The caller's view, changed only by poll() (and by disconnect(), at once).
    bool connected_ = false;
    std::string address_;
    RoomServiceSource source_ = RoomServiceSource::Configured;
    std::string serviceName_;
    std::string nickname_;
    NetProperties properties_;
    std::optional<RoomState> room_;
    int localNumber_ = 0;
};

}  // namespace engine
