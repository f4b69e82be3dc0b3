#pragma once
// The online game's connection and room: connecting, joining a random room or creating one, the
// local player's nickname, country and character, the seats given by player numbers, the start
// on every device, departures (a robot driven by the master takes the seat), the master's role
// passing on, and the watchdog of turns that take too long. It is also the receiving end of the
// remote calls: each is checked against the table, against the sender's right to make it and
// against the ranges of the game, then applied through the same operation the sender ran.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/net/RoomClient.h"
#include "engine/net/RoomDiscovery.h"
#include "game/online/MessageSender.h"
#include "game/session/GamePath.h"
#include "game/session/GameSession.h"

namespace tycoon {

class AbstractPlayer;

class OnlineController : public engine::Component, public engine::RoomListener, public MessageSender, public GameListener {
public:
    static OnlineController*& instance() { return GameSession::current().instance<OnlineController>(); }

    /// Longest nickname or typed message taken from the network, in bytes.
    static constexpr std::size_t kMaxTextBytes = 64;

    /// Turns of the local human in a row that ran out of time.
    int tooLongTurnsCountInRaw = 0;
    /// The service's player number -> seat, in ascending player numbers.
    std::map<int, int> playerNumberToPawnId;
    /// Where the room service is ("ws://HOST:PORT"); empty: found through the stored settings.
    std::string serviceAddress;
    /// How it is searched for then (ports, listening time); a service hosted here is announced
    /// by the human's name.
    engine::RoomSearch roomSearch;
    /// Each seat's country name (always one of the table's) and character index, as published.
    std::array<std::string, 4> seatCountry{};
    std::array<int, 4> seatCharacter{-1, -1, -1, -1};

    /// What went through here, for the simulator's lock-step and the tests.
    struct Counts {
        std::int64_t sentToOthers = 0;  ///< calls handed to the room for the others
        std::int64_t sentToAll = 0;     ///< calls handed to the room for everyone
        std::int64_t received = 0;      ///< calls that arrived, applied or not
        std::int64_t refused = 0;       ///< of those, refused (logged, never applied)
    };
    const Counts& counts() const { return counts_; }
    /// Calls wait to be applied, or would wait (a replayed move is under way here).
    bool isHoldingCalls() const { return !inbox_.empty() || busy(); }

    OnlineController();
    void awake() override;
    void onDestroy() override;

    /// Connects with the stored settings (or serviceAddress); the room follows by itself.
    void connect();
    /// Leaves the service (the lobby's change and retry, the second timed-out turn).
    void disconnect();
    /// Connected to the service; cleared as soon as the connection goes.
    bool isConnected() const { return connected_; }
    bool isMasterClient() const;
    /// Where the service this device is connected to came from: hosted in this process, heard
    /// on the local network (announced by its host's name) or configured.
    struct ServiceOrigin {
        engine::RoomServiceSource source = engine::RoomServiceSource::Configured;
        std::string hostName;  ///< the name it was announced by; empty when configured
        std::string address;   ///< "ws://HOST:PORT"
    };
    /// Nothing while not connected.
    std::optional<ServiceOrigin> serviceOrigin() const;
    bool isGameStarted() const { return gameStarted_; }

    /// The room's player of that number, or null.
    const engine::RoomPlayer* roomPlayer(int playerNumber) const;
    int getPawnIdByPlayerNumber(int playerNumber) const;
    int getPlayerNumberByPawnId(int pawnId) const;
    /// Publishes "country" and "character" of the local player.
    void setPlayerData();
    void setupNetworkPlayers();
    void resetLongTurnCounter() { tooLongTurnsCountInRaw = 0; }

    /// The turn timer ran out (online only).
    void turnTakesTooLong();
    /// The turn timer started again (a new turn, or a double's roll): a watchdog still waiting
    /// for the last turn's walking pawn belongs to that turn and stops.
    void turnTimerRestarted();
    engine::Routine forceNextTurn(float waitTime1, float waitTime2, int playerId);

    /// The master's start (the lobby's start button, or four seated): closes the room and tells
    /// every device, this one included.
    void startButtonPressed();
    void startGame();
    void startGameInvoked();

    /// Quick messages from one seat to another: the line on the sender's panel, here; a message
    /// of the local human goes to the other devices first (the messages popup), one that came
    /// from another device goes nowhere. A typed text is cleaned as the network's texts are; an
    /// empty one is neither sent nor shown.
    void likeMessage(int senderId, int receiverId);
    void dislikeMessage(int senderId, int receiverId);
    void bellMessage(int senderId, int receiverId);
    void donkeyMessage(int senderId, int receiverId);
    void customMessage(int senderId, int receiverId, const std::string& message);

    // RoomListener
    void connectedToMaster() override;
    void joinedLobby() override;
    void joinRandomFailed(const std::string& reason) override;
    void joinedRoom() override;
    void disconnected(const std::string& cause) override;
    void playerEntered(const engine::RoomPlayer& player) override;
    void playerLeft(const engine::RoomPlayer& player) override;
    void masterSwitched(const engine::RoomPlayer& newMaster) override;
    void roomCall(int sender, const std::string& name, const std::vector<engine::NetValue>& args) override;

    /// The roll a "diceRolled" replays has been applied here.
    void onGameEvent(const GameEvent& event) override;

    // MessageSender
    void sendToOthers(const std::string& name, const std::vector<MessageArg>& args) override;
    void sendToAll(const std::string& name, const std::vector<MessageArg>& args) override;

    /// A text from the network made safe to show: control characters out, at most kMaxTextBytes
    /// (never cutting a character in two).
    static std::string cleanText(const std::string& text);

private:
    engine::RoomClient& client();
    /// Why the call may not be applied ("" when it may): its sender, its values.
    std::string refusal(int senderNumber, const std::string& name, const std::vector<MessageArg>& args) const;
    /// Whether the device of senderNumber drives seat (the seat's human, or the master for a
    /// robot that replaced one).
    bool drives(int senderNumber, int seat) const;
    void apply(const std::string& name, const std::vector<MessageArg>& args);
    void quickMessage(RemoteCall call, int senderId, int receiverId, const std::string& text);
    void replayRoll(int playerId, int position, glm::vec3 at, int dice1, int dice2);
    engine::Routine diceRolled(int playerId, int position, glm::vec3 at, int dice1, int dice2);
    void send(const std::string& name, engine::RpcTarget target, const std::vector<MessageArg>& args);
    /// Applies the calls that arrived, in their order, while no replayed move is under way.
    void pump();
    engine::Routine pumpEveryFrame();
    /// A replayed roll or a pawn's walk is still going on here: what follows waits for it.
    bool busy() const;

    /// What came from the room, in its order: a call, or (in a game) a departure or a new
    /// master, which take effect only after the calls that came before them.
    struct Received {
        enum class Kind { Call, Left, Master } kind = Kind::Call;
        int sender = 0;
        std::string name;
        std::vector<MessageArg> args;
        engine::RoomPlayer player;
    };
    /// Applies one call, or refuses it (logged and counted) when its sender may not make it.
    void applyCall(const Received& call);
    void applyLeft(const engine::RoomPlayer& player);
    void applyMasterSwitched(const engine::RoomPlayer& newMaster);
    std::deque<Received> inbox_;
    bool replayPending_ = false;
    double replaySince_ = 0;

    bool connected_ = false;
    bool gameStarted_ = false;
    bool listening_ = false;
    int timeoutWaits_ = 0;  ///< half seconds the watchdog waited for a walking pawn
    bool quiet_ = false;  ///< replaying another device's change: nothing is sent
    Counts counts_;
};

}  // namespace tycoon
