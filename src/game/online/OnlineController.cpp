/*
 * Runs an online game on one device: it joins a room, seats the players, sends out local changes
 * and replays those of other devices. connect registers the controller with the room client and as
 * the session's MessageSender, and onDestroy undoes both. Apart from quick messages, received
 * calls wait in inbox_; pump takes them out in order while no replay is under way, refusal checks
 * them against the game of that moment, and apply carries them out. quiet_ stops a replay from
 * being sent on again. playerNumberToPawnId ties room players to seats, and the master ends
 * stalled turns and plays the seats of players who left.
 */
#include "game/online/OnlineController.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/board/ChanceController.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/l10n/PlayerDataScript.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/online/RemoteCall.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/OnlinePlayer.h"
#include "game/players/PawnScript.h"
#include "game/progress/ScoreSystem.h"
#include "game/progress/UserModel.h"
#include "game/session/GamePath.h"
#include "game/session/GameScreens.h"
#include "game/services/StatisticsUtil.h"
#include "game/setup/GameManager.h"
#include "game/trade/TradeOffer.h"
#include "game/turn/PawnController.h"
#include "game/turn/TimeController.h"

namespace tycoon {
namespace {

constexpr glm::vec4 kRed{1, 0, 0, 1};
constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kBlack{0, 0, 0, 1};
// No amount of this game comes near it; a larger one is a forged or broken call.
constexpr int kMaxAmount = 100'000'000;
// Counted in bytes, not letters: a Cyrillic letter takes two in UTF-8.
constexpr std::size_t kMaxCardTitleBytes = 200;
// A list of all forty squares needs 110 bytes, ten ids of two bytes with their dash and thirty of
// three, so the longest valid list fits.
constexpr std::size_t kMaxCardListBytes = 200;

// Null when the seat has no pawn or the pawn has no model. Code that skips the test relies on an
// earlier isSeat check.
AbstractPlayer* modelOf(int seat) {
    PawnScript* p = PawnController::getPlayer(seat);
    return p ? p->getModel() : nullptr;
}

// Clamped so that loops and checks over the seats stop at the fourth, whatever numberOfPlayers
// holds.
int seats() { return std::clamp(GameManager::instance().numberOfPlayers, 0, 4); }
// The range is tested first, so a number from the network is not used to look up a pawn until it
// is known to fit. isLand keeps the same order for squares.
bool isSeat(int seat) { return seat >= 0 && seat < seats() && modelOf(seat); }
bool isLand(int land) { return land >= 0 && land < 40 && LandsController::getLand(land); }
bool isAmount(int v) { return v >= 0 && v <= kMaxAmount; }

// Needs index i to exist and to hold an int: the vector access is unchecked, and std::get throws
// on another type. refusal and apply read arguments only after checkRemoteArguments has accepted
// the call.
int intArg(const std::vector<MessageArg>& args, size_t i) { return std::get<int>(args[i]); }
const std::string& textArg(const std::vector<MessageArg>& args, size_t i) { return std::get<std::string>(args[i]); }

// A card list of a trade: land ids each followed by "-", every one a square, none twice.
bool isCardList(const std::string& text) {
    if (text.size() > kMaxCardListBytes) return false;
    std::set<int> seen;
    std::string piece;
    // "1-39-" yields 1 and 39 and is accepted. "1-1-" fails on the second insert, "40-" fails in
    // isLand, and "1-39" fails at the end because its last id has no dash. An empty text is an
    // empty list and passes, as for a trade of cash alone.
    for (char c : text) {
        if (c == '-') {
            if (piece.empty() || piece.size() > 2) return false;
            // The piece holds one or two digits by now, so std::stoi can neither throw for want of
            // digits nor overflow.
            const int id = std::stoi(piece);
            if (!isLand(id) || !seen.insert(id).second) return false;
            piece.clear();
        } else if (c >= '0' && c <= '9') {
            piece += c;
        } else {
            return false;
        }
    }
    return piece.empty();
}

// The quick messages: the call, the text shown (a typed one for customMessage), the bell or the
// message sound, its volume.
struct QuickMessage {
    RemoteCall call;
    // Null marks the typed message, whose words travel as a third argument. For the others only
    // the call travels and the receiver takes the words from this table.
    const char* text;
    bool bell;
    float volume;
};
// The texts also serve as translation keys, so they must match the translator's table to the
// letter or they are shown in English everywhere.
constexpr QuickMessage kQuickMessages[] = {
    {RemoteCall::likeMessage, "Like!", false, 0.5f},
    {RemoteCall::dislikeMessage, "Dislike!", false, 0.5f},
    {RemoteCall::bellMessage, "Wakeup!!!", true, 1.0f},
    {RemoteCall::donkeyMessage, "Donkey", false, 1.0f},
    {RemoteCall::customMessage, nullptr, false, 1.0f},
};

// An unknown name gives false, so the call goes into the inbox and is refused there when its turn
// comes.
bool isQuickMessage(const std::string& name) {
    const auto call = findRemoteCall(name);
    return call && std::any_of(std::begin(kQuickMessages), std::end(kQuickMessages), [&](const QuickMessage& q) { return q.call == *call; });
}

}  // namespace

// invoke and cancelInvoke name these methods by string, so the strings here and in those calls
// have to stay the same.
OnlineController::OnlineController() {
    registerMethod("turnTakesTooLong", &OnlineController::turnTakesTooLong);
    registerMethod("startGameInvoked", &OnlineController::startGameInvoked);
    registerMethod("connect", &OnlineController::connect);
}

void OnlineController::awake() { instance() = this; }

void OnlineController::onDestroy() {
    // Tested before client() is touched, since asking for the client would create it in a game
    // that was never online.
    if (listening_) {
        GamePath::current().removeListener(*this);
        // Removed before the disconnect below, so the client has no listener to report the break
        // to. Otherwise disconnected could reach for screens of a scene that is going away.
        client().setListener(nullptr);
        // The game scene goes (the menu, a new game): so does this device from its room.
        client().disconnect();
        // Without this the session would keep a pointer to a destroyed controller and send its
        // next call through it.
        MessageSender::install(nullptr);
        listening_ = false;
    }
    // A newer controller may already have put itself here in awake, and its pointer must survive
    // the end of the old one.
    if (instance() == this) instance() = nullptr;
}

// Made on first use only: a solo game never starts the client's network thread.
engine::RoomClient& OnlineController::client() { return engine().subsystem<engine::RoomClient>(); }

bool OnlineController::isMasterClient() const {
    // listening_ comes first, so in a solo game the answer is false without the client being made.
    // The cast is there only because client() is not const.
    return listening_ && const_cast<OnlineController*>(this)->client().isMasterClient();
}

// ---------------------------------------------------------------- connection and room

void OnlineController::connect() {
    // connect may be called again after a failed attempt. The registrations and the pump coroutine
    // are made once, or a second loop would run beside the first.
    if (!listening_) {
        client().setListener(this);
        MessageSender::install(this);
        GamePath::current().addListener(*this);
        listening_ = true;
        startCoroutine(pumpEveryFrame(), "pumpEveryFrame");
    }
    connected_ = true;
    GameScreens::current().showLobbyInfo("Connecting, please wait...");
    // Without a fixed address the client searches by roomSearch. The search is copied, so the host
    // name added for this attempt does not alter the stored settings.
    if (serviceAddress.empty()) {
        engine::RoomSearch how = roomSearch;
        how.hostName = GameManager::instance().getHumanName();
        client().connectUsingSettings(how);
    } else {
        client().connect(serviceAddress);
    }
}

void OnlineController::disconnect() {
    // listening_ stays true, so a later connect reuses the registrations instead of making them
    // again.
    if (listening_) client().disconnect();
}

std::optional<OnlineController::ServiceOrigin> OnlineController::serviceOrigin() const {
    if (!listening_ || !connected_) return std::nullopt;
    const engine::RoomClient& c = const_cast<OnlineController*>(this)->client();
    if (!c.isConnected()) return std::nullopt;
    // The service's name comes from outside this device, so it is cleaned before a screen can show
    // it.
    return ServiceOrigin{c.serviceSource(), cleanText(c.serviceName()), c.serviceAddress()};
}

void OnlineController::connectedToMaster() {
    GameScreens::current().showLobbyInfo("Connected! Joining random room...");
    client().joinRandomRoom();
}

void OnlineController::joinedLobby() { connectedToMaster(); }

void OnlineController::joinRandomFailed(const std::string&) {
    GameScreens::current().showLobbyInfo("Creating room...");
    // Finding no open room is the normal case for the first player: this device then opens a room
    // of its own for others to join.
    client().createRoom();
}

void OnlineController::joinedRoom() {
    GameScreens::current().showLobbyInfo("You have \u200bjoined to a room!");
    // The nickname and the properties are set before setupNetworkPlayers, which reads names,
    // countries and characters back from the client's player records, this device's own included.
    client().setNickname(GameManager::instance().getHumanName());
    setPlayerData();
    setupNetworkPlayers();
    GameScreens::current().lobbyJoinedRoom();
}

void OnlineController::disconnected(const std::string& cause) {
    connected_ = false;
    engine::log::info("online: disconnected: " + cause);
    GameScreens& screens = GameScreens::current();
    // A break before the start, or while the lobby is still open, is reported in the lobby, and
    // the return leaves the turn clock alone.
    if (!gameStarted_ || screens.isLobbyShown()) {
        screens.showLobbyInfo("Connection failed");
        return;
    }
    screens.showMiniInfo(TranslatorUtil::translate("connection failed"), kRed, 10);
    // The clock's flag and the component are both switched off, so that no turn runs out of time
    // in a game that has lost its room.
    if (TimeController* t = TimeController::instance()) {
        t->isTicking = false;
        t->setEnabled(false);
    }
}

void OnlineController::playerEntered(const engine::RoomPlayer& player) {
    engine::log::info(cleanText(player.nickname) + " connected");
    // Seats are handed out anew only in the lobby. In a running game this could move players to
    // other seats.
    if (!gameStarted_) setupNetworkPlayers();
}

void OnlineController::playerLeft(const engine::RoomPlayer& player) {
    if (!gameStarted_) {
        applyLeft(player);
        return;
    }
    // The departure waits behind the calls already received. The player's last roll or purchase
    // may still be in the inbox, and drives accepts it only while the seat belongs to that player.
    Received left;
    left.kind = Received::Kind::Left;
    left.player = player;
    inbox_.push_back(std::move(left));
    pump();
}

void OnlineController::applyLeft(const engine::RoomPlayer& player) {
    const std::string nickname = cleanText(player.nickname);
    engine::log::info(nickname + " disconnected");
    // -1 when the player had no seat; the range test on the next line then leaves the model null.
    const int seat = getPawnIdByPlayerNumber(player.number);
    AbstractPlayer* model = seat >= 0 && seat < seats() ? modelOf(seat) : nullptr;
    if (gameStarted_ && model && !model->getIsBankrupt()) {
        GameScreens::current().showMiniInfo(nickname + " " + TranslatorUtil::translate("replaced by robot"), kWhite, 3);
        model->playerName = GameManager::instance().getRobotName(seat);
        seatCountry[static_cast<size_t>(seat)] = PlayerDataScript::getRandomCountry();
        // The seat goes on as a robot. On the master isConnected becomes false, which means it is
        // played here. On the other devices it stays connected with isOnlineRobot set, and drives
        // then accepts its calls from the master alone.
        if (isMasterClient()) {
            model->isConnected = false;
            model->isOnlineRobot = false;
            model->hardness = 0;
            StatisticsUtil::trackEvent("game_online_player_disconnect");
        } else {
            model->isConnected = true;
            model->isOnlineRobot = true;
        }
        model->refreshInfoPanelTexts();
        EventLog::emit("online_left", seat, {{"robot", true}, {"driven_here", !model->isConnected}});
    }
    // In the lobby the remaining players close up. With players 2, 5 and 7 on seats 0, 1 and 2,
    // the loss of 5 moves 7 to seat 1.
    if (!gameStarted_) setupNetworkPlayers();
}

void OnlineController::masterSwitched(const engine::RoomPlayer& newMaster) {
    if (!gameStarted_) return;
    // Takes its place in the inbox, so seats change hands between two replays and not in the
    // middle of a walk.
    Received master;
    master.kind = Received::Kind::Master;
    master.player = newMaster;
    inbox_.push_back(std::move(master));
    pump();
}

void OnlineController::applyMasterSwitched(const engine::RoomPlayer& newMaster) {
    if (newMaster.isLocal || newMaster.number == client().localPlayerNumber()) {
        // Robots that the old master played become this device's own. Seats of people still in the
        // room have isOnlineRobot false and are left as they are.
        for (int seat = 0; seat < seats(); ++seat)
            if (AbstractPlayer* m = modelOf(seat); m && m->isConnected && m->isOnlineRobot) {
                m->isConnected = false;
                m->isOnlineRobot = false;
                m->hardness = 0;
                EventLog::emit("online_master", seat, {{"driven_here", true}});
            }
    }
    if (gameStarted_) StatisticsUtil::trackEvent("game_online_master_changed");
}

const engine::RoomPlayer* OnlineController::roomPlayer(int playerNumber) const {
    return listening_ ? const_cast<OnlineController*>(this)->client().player(playerNumber) : nullptr;
}

int OnlineController::getPawnIdByPlayerNumber(int playerNumber) const {
    const auto it = playerNumberToPawnId.find(playerNumber);
    return it == playerNumberToPawnId.end() ? -1 : it->second;
}

int OnlineController::getPlayerNumberByPawnId(int pawnId) const {
    // The map is keyed by player number, so the way back is a search, short because at most four
    // players are seated. setupNetworkPlayers reads -1 as a seat nobody in the room holds.
    for (const auto& [number, seat] : playerNumberToPawnId)
        if (seat == pawnId) return number;
    return -1;
}

void OnlineController::setPlayerData() {
    if (!listening_) return;
    GameManager& gm = GameManager::instance();
    client().setCustomProperties({{"country", gm.country()}, {"character", gm.character()}});
}

void OnlineController::setupNetworkPlayers() {
    if (!listening_) return;
    engine::RoomClient& c = client();
    std::vector<int> numbers;
    for (const engine::RoomPlayer& p : c.players()) numbers.push_back(p.number);
    // Devices that see the same players sort the same numbers, so they agree on the seats without
    // a message. Players 7, 3 and 12 get seats 1, 0 and 2, in whatever order the client lists
    // them.
    std::sort(numbers.begin(), numbers.end());
    playerNumberToPawnId.clear();
    int seat = 0;
    for (int number : numbers) {
        // Seats exist for four; a fifth player (the service never lets one in) gets none.
        if (seat >= 4) break;
        playerNumberToPawnId[number] = seat;
        // The local seat can change while the lobby is open: when a player with a lower number
        // leaves, this device moves down by one.
        if (number == c.localPlayerNumber()) PawnController::humanId() = seat;
        ++seat;
    }
    std::set<std::string> given;
    for (const auto& [number, s] : playerNumberToPawnId) {
        const engine::RoomPlayer* p = c.player(number);
        if (p) {
            std::string name = cleanText(p->nickname);
            // A nickname made only of control characters is empty after cleaning, and the seat
            // then takes a robot's name.
            if (name.empty()) name = GameManager::instance().getRobotName(s);
            // Names are told apart by a digit: of three players called Ann, one stays "Ann" and
            // the others become "Ann1" and "Ann2". Nine digits are more than four seats can use
            // up.
            if (given.count(name))
                for (char suffix = '1'; suffix <= '9'; ++suffix)
                    if (!given.count(name + suffix)) {
                        name += suffix;
                        break;
                    }
            given.insert(name);
            // A country is a name of the table, never a path; anything else is "Earth".
            if (const auto country = p->property<std::string>("country"))
                seatCountry[static_cast<size_t>(s)] = PlayerDataScript::isCountry(*country) ? *country : "Earth";
            // The number comes from another device, so it is forced into 0 to 99. A player who
            // sent none keeps the seat's former value.
            if (const auto character = p->property<int>("character"))
                seatCharacter[static_cast<size_t>(s)] = std::clamp(*character, 0, 99);
            if (AbstractPlayer* m = modelOf(s)) {
                m->playerName = name;
                // Set for the local human's seat too. To learn whether a seat is played here, test
                // humanId as well as isConnected, as drives does.
                m->isConnected = true;
            }
        } else if (AbstractPlayer* m = modelOf(s)) {
            m->isConnected = false;
        }
    }
    // On the master a seat that no room player holds is played here. With players on seats 0 and 1
    // in a game of four, seats 2 and 3 get isConnected false.
    if (c.isMasterClient())
        for (int s = 0; s < seats(); ++s)
            if (AbstractPlayer* m = modelOf(s)) m->isConnected = getPlayerNumberByPawnId(s) != -1;
}

// ---------------------------------------------------------------- the start

void OnlineController::startButtonPressed() {
    if (!isMasterClient() || gameStarted_) return;
    // The room is closed before the start is announced, so that nobody joins in between and finds
    // a game already running.
    client().setRoomOpen(false);
    StatisticsUtil::trackEvent("game_online_start");
    // The start is only announced here. startGame runs from apply when the call is received, and
    // refusal lets it through only from the master.
    const GamePath::Change start(RemoteCall::startGame, true, {});
}

void OnlineController::startGame() {
    // A repeated start must not deal the seats and the cash again in a running game.
    if (gameStarted_) return;
    gameStarted_ = true;
    PawnController* pc = PawnController::instance();
    engine::log::info("humanId " + std::to_string(PawnController::humanId()));
    GameManager& gm = GameManager::instance();
    // An online game has as many seats as the room has players, so it begins without robots;
    // robots come in only when someone leaves.
    gm.numberOfPlayers = std::clamp(static_cast<int>(client().players().size()), 1, 4);
    gm.initialCash = 15000;
    gm.rentInJail = false;
    setupNetworkPlayers();  // the local seat first: setupPlayers gives it the human's model
    gm.setupPlayers();
    // setupPlayers has now given the seats their models, so the second pass writes the names and
    // connection flags into them.
    setupNetworkPlayers();
    GameScreens::current().closeLobby();
    if (!pc) return;
    pc->setCurrentPlayerId(0);
    pc->prepareGame();
    invoke("startGameInvoked", 0.5f);
}

void OnlineController::startGameInvoked() {
    // Reached half a second after the start and only if there was a PawnController, so a start
    // that stops early neither takes points nor counts as a game played.
    UserModel::instance().takePointsOnStart();
    ScoreSystem::instance().increment(ScoreSystem::IntegerMemoryKeys::PlayedOnlineGames, 1);
    if (PawnController* pc = PawnController::instance()) pc->doNextRoll();
}

// ---------------------------------------------------------------- the watchdog

void OnlineController::turnTimerRestarted() {
    // Without this, the re-check would run on into the next seat's turn and, if that seat is
    // this device's human, end its turn the moment it starts.
    cancelInvoke("turnTakesTooLong");
    // The next turn gets the full allowance of waits for a walking pawn.
    timeoutWaits_ = 0;
}

void OnlineController::turnTakesTooLong() {
    // A pawn still walking ends its walk first: its landing belongs to the turn that ends (on
    // the other devices too, which wait for it before they pass the turn on).
    if (const PawnScript* pawn = PawnController::getCurrentPlayer(); pawn && (pawn->isMoving || pawn->isMoveWaiting()) && timeoutWaits_ < 20) {
        // Looks again every half second, twenty times at most. After ten seconds the turn ends
        // even if the pawn still reports a move.
        ++timeoutWaits_;
        invoke("turnTakesTooLong", 0.5f);
        return;
    }
    timeoutWaits_ = 0;
    GameScreens& screens = GameScreens::current();
    screens.closeTurnScreens();
    PawnController* pc = PawnController::instance();
    if (!pc) return;
    const int current = PawnController::getCurrentPlayerIndex();
    // Another seat's turn is not ended at once: its end may still be on the way. forceNextTurn
    // waits five seconds twice, and only the master then ends the turn.
    if (current != PawnController::humanId()) {
        startCoroutine(forceNextTurn(5, 5, current), "forceNextTurn");
        screens.showMiniInfo(TranslatorUtil::translate("waiting for opponent's turn..."), kRed, 4.5f);
        return;
    }
    AbstractPlayer* human = modelOf(current);
    ++tooLongTurnsCountInRaw;
    // The second timed-out turn in a row: this device leaves, and the others take its seat.
    const bool leaving = tooLongTurnsCountInRaw > 1;
    // Cash of exactly 0 counts as well, not just debt. The return skips the turnFinished below,
    // which would pass on a second turn.
    if (human && human->getCash() < 1 && !human->getIsBankrupt()) {
        // The bankruptcy ends the turn here and on the other devices.
        human->declareBankrupt();
        if (leaving) disconnect();
        return;
    }
    startCoroutine(forceNextTurn(0, 0, current), "forceNextTurn");
    if (leaving) disconnect();
    {
        // The braces destroy the Change before the turn is passed on, so it spans the announcement
        // alone and not what doNextRoll sets off.
        const GamePath::Change finished(RemoteCall::turnFinished, true, {PawnController::humanId()});
    }
    pc->setNextPlayer();
    pc->doNextRoll();
}

engine::Routine OnlineController::forceNextTurn(float waitTime1, float waitTime2, int playerId) {
    co_await engine::WaitForSeconds{waitTime1};
    if (PawnController::getCurrentPlayerIndex() != PawnController::humanId())
        GameScreens::current().showMiniInfo(TranslatorUtil::translate("waiting for few seconds..."), kRed, 4);
    co_await engine::WaitForSeconds{waitTime2};
    // A walk or flight under way ends first, as in turnTakesTooLong.
    for (int waits = 0; waits < 20; ++waits) {
        // The pawn is looked up again on each pass, because the coroutine sleeps in between and
        // the pointer may not outlast that.
        const PawnScript* pawn = PawnController::getPlayer(playerId);
        if (!pawn || !(pawn->isMoving || pawn->isMoveWaiting())) break;
        co_await engine::WaitForSeconds{0.5f};
    }
    PawnController* pc = PawnController::instance();
    // With waits of 5 and 5 seconds and up to 20 halves for the walk, as much as 20 seconds may
    // have gone by. The turn is ended only if the same seat still plays and this device is the
    // master now, so a device that became master during the wait takes over the task.
    if (!pc || PawnController::getCurrentPlayerIndex() != playerId || !isMasterClient()) co_return;
    {
        const GamePath::Change finished(RemoteCall::turnFinished, true, {playerId});
    }
    pc->setNextPlayer();
    pc->doNextRoll();
}

// ---------------------------------------------------------------- sending

void OnlineController::send(const std::string& name, engine::RpcTarget target, const std::vector<MessageArg>& args) {
    // Dropped during a quiet replay, since the other devices hear of the change from its own
    // sender, and outside a room. The counters below therefore hold only calls handed to the
    // client.
    if (!listening_ || quiet_ || !client().inRoom()) return;
    if (target == engine::RpcTarget::All) ++counts_.sentToAll;
    else ++counts_.sentToOthers;
    client().rpc(name, target, args);
}

void OnlineController::sendToOthers(const std::string& name, const std::vector<MessageArg>& args) {
    send(name, engine::RpcTarget::Others, args);
}

void OnlineController::sendToAll(const std::string& name, const std::vector<MessageArg>& args) {
    send(name, engine::RpcTarget::All, args);
}

// ---------------------------------------------------------------- receiving

std::string OnlineController::cleanText(const std::string& text) {
    // Moves by whole characters, so the size limit does not cut one in half. For "A", a line break
    // and "Б" (bytes 41 0A D0 91), the A is kept, the break is dropped and both bytes of the Б are
    // copied together.
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The length of the character this byte starts (a broken sequence counts one byte).
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A character cut off by the end of the text is dropped. This also guarantees that text[i
        // + 1] below exists when n is 2.
        if (i + n > text.size()) break;
        // In UTF-8, C2 followed by 80 to 9F is the second block of control characters, U+0080 to
        // U+009F. C2 A0 and above are ordinary characters and stay.
        const bool control = c < 0x20 || c == 0x7F || (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0);
        const bool broken = n == 1 && c >= 0x80;
        if (!control && !broken) {
            // Stops at the first character that does not fit instead of trying shorter ones after
            // it, so no gap appears in the middle of the text.
            if (out.size() + n > kMaxTextBytes) break;
            out.append(text, i, n);
        }
        i += n;
    }
    return out;
}

// Tells whether the sender may act for the seat. With player 7 on seat 1, drives(7, 1) holds on
// the other devices until 7 leaves and a robot takes over. The local human's seat is refused
// first, because its isConnected is true as well.
bool OnlineController::drives(int senderNumber, int seat) const {
    if (seat == PawnController::humanId()) return false;
    const AbstractPlayer* m = modelOf(seat);
    // A seat driven here takes no orders from elsewhere.
    if (!m || !m->isConnected) return false;
    auto& c = const_cast<OnlineController*>(this)->client();
    // The master is read from the room at the time of the check, so after a change of master the
    // new one speaks for the robots. Without a room the answer is false.
    if (m->isOnlineRobot) return c.room() && senderNumber == c.room()->masterNumber;
    return getPawnIdByPlayerNumber(senderNumber) == seat;
}

// An empty result accepts the call, and other text is the reason for the log. The check changes
// nothing and must run directly before apply, because it depends on the current turn, seats and
// owners. apply then uses the arguments, seats and squares without testing most of them again.
std::string OnlineController::refusal(int senderNumber, const std::string& name, const std::vector<MessageArg>& args) const {
    const auto call = findRemoteCall(name);
    if (!call) return "unknown call";
    if (std::string problem = checkRemoteArguments(*call, args); !problem.empty()) return problem;
    auto& c = const_cast<OnlineController*>(this)->client();
    const bool fromMaster = c.room() && senderNumber == c.room()->masterNumber;
    // Handled before the first argument is read below, because startGame carries none.
    if (*call == RemoteCall::startGame) {
        if (!fromMaster) return "only the master starts the game";
        return gameStarted_ ? "the game has started" : "";
    }
    // Before the start the seats are still being handed out, so a call about a seat could hit the
    // wrong player.
    if (!gameStarted_) return "the game has not started";
    const int seat = intArg(args, 0);
    const auto seatOk = [&](size_t i) { return isSeat(intArg(args, i)); };
    const auto landOk = [&](size_t i) { return isLand(intArg(args, i)); };
    const auto amountOk = [&](size_t i) { return isAmount(intArg(args, i)); };
    // Every call but these three is the action of the seat in its first argument.
    if (*call != RemoteCall::auctionEnded && *call != RemoteCall::tradeOfferApplied && *call != RemoteCall::turnFinished) {
        // The seat is checked before drives, which looks up its model.
        if (!seatOk(0)) return "no seat " + std::to_string(seat);
        if (!drives(senderNumber, seat)) return "seat " + std::to_string(seat) + " is not the sender's";
    }
    switch (*call) {
        case RemoteCall::diceRolled: {
            const glm::vec3 at = std::get<glm::vec3>(args[2]);
            if (!isLand(intArg(args, 1))) return "no square " + std::to_string(intArg(args, 1));
            // isfinite is needed beside the range test: a NaN compares false with > 1e4f and would
            // pass as a position.
            if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z) || std::abs(at.x) > 1e4f ||
                std::abs(at.y) > 1e4f || std::abs(at.z) > 1e4f)
                return "a position off the table";
            for (size_t i : {3u, 4u})
                if (intArg(args, i) < 1 || intArg(args, i) > 6) return "a die of " + std::to_string(intArg(args, i));
            if (std::abs(intArg(args, 5)) > kMaxAmount || std::abs(intArg(args, 6)) > kMaxAmount) return "cash out of range";
            // Only the seat whose turn it is here may roll. A roll that arrives early waits in the
            // inbox behind the turnFinished that makes it valid.
            if (seat != PawnController::getCurrentPlayerIndex())
                return "not the seat's turn (seat " + std::to_string(PawnController::getCurrentPlayerIndex()) + " plays here)";
            return "";
        }
        case RemoteCall::turnFinished:
            if (!seatOk(0)) return "no seat " + std::to_string(seat);
            // The master may also end the turn of a seat it does not play, which is how
            // forceNextTurn gets past a stalled player.
            if (!drives(senderNumber, seat) && !fromMaster) return "seat " + std::to_string(seat) + " is not the sender's";
            if (seat != PawnController::getCurrentPlayerIndex())
                return "not the seat's turn (seat " + std::to_string(PawnController::getCurrentPlayerIndex()) + " plays here)";
            // The master's watchdog ends a stalled turn on every device, the stalled human's own
            // included: refused there, that device alone would play on. Anyone else's end of a
            // seat this device plays changes nothing.
            if (seat == PawnController::humanId() ? !fromMaster : !modelOf(seat)->isConnected)
                return "seat " + std::to_string(seat) + " is played here";
            return "";
        case RemoteCall::buyLand:
        case RemoteCall::sellLand:
            if (!landOk(1)) return "no square " + std::to_string(intArg(args, 1));
            if (!amountOk(2)) return "a price of " + std::to_string(intArg(args, 2));
            // A sale is part of the purchase that took the square; replayed there, not twice.
            if (*call == RemoteCall::sellLand && LandsController::getLand(intArg(args, 1))->ownerId != seat)
                return "square " + std::to_string(intArg(args, 1)) + " is not the seller's";
            return "";
        case RemoteCall::changeHouseCount:
            if (!landOk(1)) return "no square " + std::to_string(intArg(args, 1));
            if (intArg(args, 2) < -5 || intArg(args, 2) > 5) return "a house change of " + std::to_string(intArg(args, 2));
            return "";
        case RemoteCall::mortgage:
        case RemoteCall::unmortgage:
        case RemoteCall::payRent:
            return landOk(1) ? "" : "no square " + std::to_string(intArg(args, 1));
        case RemoteCall::cardTaken:
            return textArg(args, 1).size() <= kMaxCardTitleBytes ? "" : "a card title too long";
        case RemoteCall::auctionStarted:
            return landOk(1) ? "" : "no square " + std::to_string(intArg(args, 1));
        case RemoteCall::auctionNewBid:
            // -1 is let through although it is not an amount, and apply hands it to the auction
            // screen as it came.
            return intArg(args, 1) == -1 || amountOk(1) ? "" : "a bid of " + std::to_string(intArg(args, 1));
        case RemoteCall::auctionEnded:
            if (!fromMaster) return "only the master ends an auction";
            // A winner of -1 means that nobody bought the square, and apply then changes nothing.
            if (intArg(args, 1) != -1 && !seatOk(1)) return "no seat " + std::to_string(intArg(args, 1));
            if (!amountOk(2)) return "a bid of " + std::to_string(intArg(args, 2));
            return landOk(3) ? "" : "no square " + std::to_string(intArg(args, 3));
        case RemoteCall::tradeOffer: {
            const int to = intArg(args, 1), a = intArg(args, 2);
            if (!seatOk(1) || to == seat) return "no partner " + std::to_string(to);
            // Side a must be one of the two parties, because apply takes the other one as side b.
            if (a != seat && a != to) return "side a is neither party";
            if (!amountOk(3) || !amountOk(4)) return "cash out of range";
            return isCardList(textArg(args, 5)) && isCardList(textArg(args, 6)) ? "" : "a card list that names no squares";
        }
        case RemoteCall::tradeOfferApplied: {
            const int a = intArg(args, 1), b = intArg(args, 2);
            if (!seatOk(1) || !seatOk(2) || a == b) return "no parties " + std::to_string(a) + ", " + std::to_string(b);
            // apply sends this call with a plain 0 as its first argument, so that place says
            // nothing about the sender. The sender must play one of the two parties instead.
            if (!drives(senderNumber, a) && !drives(senderNumber, b)) return "neither party is the sender's";
            if (!amountOk(3) || !amountOk(4)) return "cash out of range";
            return isCardList(textArg(args, 5)) && isCardList(textArg(args, 6)) ? "" : "a card list that names no squares";
        }
        case RemoteCall::offerDeclined:
        case RemoteCall::likeMessage:
        case RemoteCall::dislikeMessage:
        case RemoteCall::bellMessage:
        case RemoteCall::donkeyMessage:
        case RemoteCall::customMessage:
            return seatOk(1) ? "" : "no seat " + std::to_string(intArg(args, 1));
        // Calls such as payJail or declareBankrupt need no more than the argument and seat checks
        // above.
        default:
            return "";
    }
}

void OnlineController::roomCall(int sender, const std::string& name, const std::vector<engine::NetValue>& args) {
    ++counts_.received;
    Received call;
    call.sender = sender;
    call.name = name;
    call.args = args;
    // A quick message changes nothing in the game: it shows when it comes, not behind a move
    // that is still being replayed here.
    if (isQuickMessage(name)) {
        applyCall(call);
        return;
    }
    // Queued unchecked, since validity depends on what is replayed first. The next seat's roll
    // would be refused while the turnFinished before it is still waiting, and is accepted once
    // that has been applied.
    inbox_.push_back(std::move(call));
    pump();
}

// Calls are applied in the order they came, each against the game as it stands when its turn
// comes: a roll replayed here walks the pawn for seconds, and the rent, purchase or end of turn
// sent after it must find the pawn where the sender had it.
void OnlineController::pump() {
    // busy is asked again before each entry, because applying one can start a walk. A diceRolled
    // sets replayPending_, which normally stops the loop right there until the roll has been
    // replayed.
    while (!inbox_.empty() && !busy()) {
        // Taken out of the queue before it is applied, so that if applying it leads back into
        // pump, the same entry is not run twice.
        const Received call = std::move(inbox_.front());
        inbox_.pop_front();
        if (call.kind == Received::Kind::Left) {
            applyLeft(call.player);
            continue;
        }
        if (call.kind == Received::Kind::Master) {
            applyMasterSwitched(call.player);
            continue;
        }
        applyCall(call);
    }
}

void OnlineController::applyCall(const Received& call) {
    if (const std::string why = refusal(call.sender, call.name, call.args); !why.empty()) {
        ++counts_.refused;
        // The name was chosen by the sending device, so it is cleaned before it reaches the log
        // and the event.
        engine::log::warning("online: call " + cleanText(call.name) + " from player " + std::to_string(call.sender) + " ignored: " + why);
        EventLog::emit("online_refused", getPawnIdByPlayerNumber(call.sender), {{"call", cleanText(call.name)}, {"why", why}});
        return;
    }
    apply(call.name, call.args);
}

engine::Routine OnlineController::pumpEveryFrame() {
    // The end of a walk does not call pump. Without this loop the waiting calls would stay put
    // until another call or a change in the room arrived.
    for (;;) {
        co_await engine::NextFrame{};
        pump();
    }
}

bool OnlineController::busy() const {
    // A replay that never came to its roll (a broken call) holds nothing up for long.
    constexpr double kLongestReplay = 12;
    // Covers the time between accepting a diceRolled and its pawn setting off, when the moving
    // flags are still false and the next call would slip in ahead of the roll. A replay marked at
    // second 100 holds the queue until 112 at the latest.
    if (replayPending_ && engine().time().time - replaySince_ < kLongestReplay) return true;
    // The local human's pawn counts too, so calls from others also wait for a walk that began
    // here.
    for (int seat = 0; seat < seats(); ++seat)
        if (const PawnScript* p = PawnController::getPlayer(seat); p && (p->isMoving || p->isMoveWaiting())) return true;
    return false;
}

void OnlineController::onGameEvent(const GameEvent& event) {
    // The awaited roll has taken place, and from here on busy goes by the pawns' own moving flags.
    if (event.type == "roll") replayPending_ = false;
}

void OnlineController::apply(const std::string& name, const std::vector<MessageArg>& args) {
    // Dereferenced without a test because refusal has already turned away unknown names.
    const RemoteCall call = *findRemoteCall(name);
    PawnController* pc = PawnController::instance();
    GameScreens& screens = GameScreens::current();
    if (call == RemoteCall::startGame) {
        startGame();
        return;
    }
    const int seat = intArg(args, 0);
    // For auctionEnded and tradeOfferApplied the first argument is not checked as a seat, so their
    // cases must not use m.
    AbstractPlayer* m = modelOf(seat);
    // A change another device made is replayed here without a word to anyone: a purchase also
    // sells the square for its previous owner, and that owner may be a seat this device drives.
    struct Quiet {
        bool& flag;
        bool was;
        // Can only switch the flag on, so a replay inside another quiet one stays quiet. The
        // destructor restores the earlier value on whichever return leaves the switch.
        explicit Quiet(bool& f, bool on) : flag(f), was(f) { flag = flag || on; }
        // The five calls listed here stay out of the silence because they can make this device act
        // for its own seats. A robot played here that accepts a tradeOffer, for example, must
        // still announce the trade, and send would drop it.
        ~Quiet() { flag = was; }
    } const quiet(quiet_, call != RemoteCall::diceRolled && call != RemoteCall::turnFinished && call != RemoteCall::tradeOffer &&
                              call != RemoteCall::auctionStarted && call != RemoteCall::auctionNewBid);
    switch (call) {
        case RemoteCall::diceRolled:
            // What the roller's own device cleared when it began this roll (its doNextRoll, which
            // a remote seat's roll after a double never passes through here).
            if (ChanceController* cards = ChanceController::instance()) cards->doubleRent = false;
            // Marked before the coroutine starts. If the roll event came first, nothing would
            // clear the flag and the queue would stand still for twelve seconds.
            replayPending_ = true;
            replaySince_ = engine().time().time;
            // The roller's own figures replace the ones kept here before the move is replayed, so
            // a difference in cash does not carry on into later turns.
            m->forceSetMoneyData(intArg(args, 5), intArg(args, 6));
            startCoroutine(diceRolled(seat, intArg(args, 1), std::get<glm::vec3>(args[2]), intArg(args, 3), intArg(args, 4)));
            return;
        case RemoteCall::turnFinished:
            if (seat == PawnController::humanId()) {
                // The human's turn was ended for it: what it had open belongs to that turn.
                engine::log::info("online: the master ended this device's turn");
                screens.closeTurnScreens();
            }
            if (pc) {
                pc->setNextPlayer();
                pc->doNextRoll();
            }
            return;
        // The call carries the square before the price, while buy takes the price first.
        case RemoteCall::buyLand: m->buy(intArg(args, 2), intArg(args, 1)); return;
        case RemoteCall::sellLand: m->sellLand(*LandsController::getLand(intArg(args, 1)), intArg(args, 2)); return;
        case RemoteCall::changeHouseCount: m->changeHouseCount(intArg(args, 1), intArg(args, 2)); return;
        case RemoteCall::mortgage: m->mortgage(intArg(args, 1)); return;
        case RemoteCall::unmortgage: m->unmortgage(intArg(args, 1)); return;
        case RemoteCall::payRent: m->payRent(*LandsController::getLand(intArg(args, 1))); return;
        case RemoteCall::payJail: m->payJail(); return;
        case RemoteCall::jailCardUsed:
            // If the card is not in this device's record of the seat, the pawn is released all the
            // same. Otherwise it would sit in jail here while it walks on at the sender's.
            if (m->hasJailCard()) m->useJailCard();
            else m->setInJail(false);
            return;
        case RemoteCall::setInJail:
            // Each device sends its own pawn to jail while replaying the move; only a release travels.
            if (!std::get<bool>(args[1])) m->setInJail(false);
            return;
        case RemoteCall::declareBankrupt:
            // The replay of an earlier move may already have led to the bankruptcy here; the
            // return keeps the notice from showing twice.
            if (m->getIsBankrupt()) return;
            m->declareBankruptForRPC();
            if (PawnController::isHumanWin()) screens.openEndScreen(true);
            else screens.openBankruptNotice(seat);
            return;
        case RemoteCall::cardTaken: {
            ChanceController* cards = ChanceController::instance();
            if (!cards) return;
            const std::string& title = textArg(args, 1);
            // The card is found by its English title, which does not depend on the language of
            // either device. Chance is searched first, then Chest.
            for (auto [deck, type] : {std::pair{&cards->chances, ChanceController::DeckType::Chance},
                                      std::pair{&cards->chests, ChanceController::DeckType::Chest}}) {
                const auto it = std::find_if(deck->begin(), deck->end(), [&](const auto& c) { return c.textEnglish == title; });
                if (it == deck->end()) continue;
                // Copied before the deck is touched: moving cards can leave the iterator at
                // another card or make it invalid.
                const ChanceController::Card card = *it;
                cards->moveCardToEndIfNeeded(type, 0);
                ChanceController::useCard(card, seat);
                screens.showMiniInfo(card.text() + "\n" + card.text2(), kBlack, 3.3f);
                return;
            }
            engine::log::warning("online: no card \"" + cleanText(title) + "\"");
            return;
        }
        case RemoteCall::auctionStarted: screens.auctionStartedElsewhere(seat, intArg(args, 1)); return;
        case RemoteCall::auctionNewBid: screens.auctionBidElsewhere(seat, intArg(args, 1)); return;
        case RemoteCall::auctionEnded:
            if (const int bidder = intArg(args, 1); bidder >= 0)
                if (AbstractPlayer* winner = modelOf(bidder)) winner->buyForRPC(intArg(args, 2), intArg(args, 3));
            return;
        case RemoteCall::tradeOffer: {
            const int initiator = seat, to = intArg(args, 1), a = intArg(args, 2);
            // The offer names side a, and b is the other party. If seat 2 offers to seat 0 with a
            // = 0, b is 2; with a = 2, b is 0.
            const int b = initiator == a ? to : initiator;
            TradeOffer offer(a, b, intArg(args, 3), intArg(args, 4), textArg(args, 5), textArg(args, 6));
            // A human decides on the screen, so nothing is answered here.
            if (to == PawnController::humanId()) {
                screens.openTradeComposer(offer, initiator);
                return;
            }
            AbstractPlayer* receiver = modelOf(to);
            // A connected receiver is played on another device, which gives the answer itself.
            if (!receiver || receiver->isConnected) return;
            // A robot this device drives answers; a refusal is not sent.
            const TradeOffer::Answer answer = receiver->reviewOffer(offer);
            offer.logAnswer(initiator, answer);
            if (answer != TradeOffer::Answer::YES) return;
            // The 0 only fills the place of the seat, which the checks and the case for this call
            // do not use. The trade is announced before it is applied here, the order that changes
            // by a seat's own device follow.
            TradeOffer::doRPC(RemoteCall::tradeOfferApplied, 0, a, b, offer.getCash(a), offer.getCash(b), offer.getCardsString(a),
                              offer.getCardsString(b));
            offer.applyForRPC();
            screens.closeTradeComposer();
            return;
        }
        case RemoteCall::tradeOfferApplied: {
            engine::log::info("trade offer applied in network");
            const int a = intArg(args, 1), b = intArg(args, 2);
            TradeOffer offer(a, b, intArg(args, 3), intArg(args, 4), textArg(args, 5), textArg(args, 6));
            offer.applyForRPC();
            // Only a device whose human is not a party shows this notice of the trade.
            if (a != PawnController::humanId() && b != PawnController::humanId()) offer.showInfoMenuForRPC();
            return;
        }
        case RemoteCall::openedTradePopup: {
            TimeController* t = TimeController::instance();
            // While the turn's time is already adjusted, another popup neither shows the notice
            // nor adjusts the time again.
            if (t && t->isTimeAdjusted) return;
            screens.showMiniInfo(m->playerName + TranslatorUtil::translate(" is trading"), kWhite, 1.9f);
            if (t) t->adjustTime();
            return;
        }
        case RemoteCall::offerDeclined:
            // The call reaches other devices as well, but only the human it is addressed to sees
            // the notice.
            if (intArg(args, 1) == PawnController::humanId())
                screens.showMiniInfo(m->playerName + " " + TranslatorUtil::translate("declined the offer"), kRed, 1.9f);
            return;
        case RemoteCall::likeMessage: likeMessage(seat, intArg(args, 1)); return;
        case RemoteCall::dislikeMessage: dislikeMessage(seat, intArg(args, 1)); return;
        case RemoteCall::bellMessage: bellMessage(seat, intArg(args, 1)); return;
        case RemoteCall::donkeyMessage: donkeyMessage(seat, intArg(args, 1)); return;
        case RemoteCall::customMessage: customMessage(seat, intArg(args, 1), textArg(args, 2)); return;
        default: return;
    }
}

engine::Routine OnlineController::diceRolled(int playerId, int position, glm::vec3 at, int dice1, int dice2) {
    PawnScript* pawn = PawnController::getPlayer(playerId);
    float waited = 0;
    // Lets an earlier walk of this pawn finish, for ten seconds at most, so that the placement
    // below does not pull it off its path.
    while (pawn && pawn->isMoving && waited < 10) {
        engine::log::debug("is moving waiting for synch");
        waited += 0.5f;
        co_await engine::WaitForSeconds{0.5f};
    }
    if (pawn) {
        // Puts the pawn where the sender had it before the roll, so the simulated walk starts from
        // the same square on both devices and the same dice end on the same one.
        pawn->setPosition(position);
        pawn->transform().setPosition(at);
    }
    if (PawnController* pc = PawnController::instance()) pc->SimulateRoll(playerId, dice1, dice2);
}

void OnlineController::likeMessage(int senderId, int receiverId) { quickMessage(RemoteCall::likeMessage, senderId, receiverId, {}); }
void OnlineController::dislikeMessage(int senderId, int receiverId) {
    quickMessage(RemoteCall::dislikeMessage, senderId, receiverId, {});
}
void OnlineController::bellMessage(int senderId, int receiverId) { quickMessage(RemoteCall::bellMessage, senderId, receiverId, {}); }
void OnlineController::donkeyMessage(int senderId, int receiverId) {
    quickMessage(RemoteCall::donkeyMessage, senderId, receiverId, {});
}
void OnlineController::customMessage(int senderId, int receiverId, const std::string& message) {
    quickMessage(RemoteCall::customMessage, senderId, receiverId, message);
}

// Serves both directions. A senderId equal to humanId is a message from this device, to be sent
// and shown, while other ids are received ones that are only shown.
void OnlineController::quickMessage(RemoteCall call, int senderId, int receiverId, const std::string& text) {
    PawnController* pc = PawnController::instance();
    // Received calls have passed refusal, but a message from this device's own screens has not.
    // The seats are used below for a name and a colour.
    if (!pc || !isSeat(senderId) || !isSeat(receiverId)) return;
    const QuickMessage* q = std::find_if(std::begin(kQuickMessages), std::end(kQuickMessages),
                                         [&](const QuickMessage& m) { return m.call == call; });
    if (q == std::end(kQuickMessages)) return;
    // A typed text leaves this device as the others would keep it on receipt.
    const std::string typed = q->text ? std::string() : cleanText(text);
    // A typed text that is empty after cleaning is neither sent nor shown.
    if (!q->text && typed.empty()) return;
    std::vector<MessageArg> args{senderId, receiverId};
    // Only customMessage carries words; the table's phrases go out as two seats and nothing more.
    if (!q->text) args.emplace_back(typed);
    const std::string said = q->text ? q->text : typed;
    {
        // The second argument is true only for the local human's own message. A received one is
        // also replayed under quiet_, so it does not go back into the room.
        const GamePath::Change sent(call, senderId == PawnController::humanId(), std::move(args));
        EventLog::emit("quick_message", senderId, {{"to", receiverId}, {"text", said}});
    }
    // Each device reads the known phrases in its own language; other typed texts pass unchanged.
    const std::string shown = "@" + modelOf(receiverId)->playerName + " " + TranslatorUtil::translate(said);
    // The message appears at the sender's seat but in the receiver's colour, which shows whom it
    // is meant for.
    GameScreens::current().showQuickMessage(senderId, shown, pc->colors[static_cast<size_t>(receiverId)], q->bell, q->volume);
}

}  // namespace tycoon
