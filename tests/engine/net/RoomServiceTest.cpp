// The room service and its client over loopback: rooms, numbers, the master, remote calls.
#include <gtest/gtest.h>

#include "engine/net/RoomTestUtil.h"

using namespace roomtest;
using engine::NetValue;
using engine::RpcTarget;

namespace {

// Runs a room server and its clients in one process and checks what each player sees of the rooms,
// the numbers, the master, the calls and the properties. join() adds a player and waits until it
// is in a room, and pumpAll() polls all the players added so far. A test typically acts through
// one client, pumps until the effect shows at another, and then compares states or the recorder's
// log of callbacks. The two RoomClient tests at the end do without the fixture and look at failed
// connections and at when callbacks are delivered.
class RoomService : public ::testing::Test {
protected:
    static engine::RoomServerOptions options() {
        auto o = loopbackOptions();
        o.maxMessagesPerSecond = 1'000'000;  // the flood limit has a test of its own
        return o;
    }
    // Declared before the players, so it is built before them and destroyed after them: no client
    // outlives the server it talks to.
    engine::RoomServer server{options()};

    /// A new player connected and in a room (joined at random, or in a room it created).
    Player& join() {
        // Held by unique_ptr because tests keep the returned references while more players join;
        // the vector may move its pointers, but the players stay where they are.
        auto& p = *players.emplace_back(std::make_unique<Player>());
        p.client.connect(urlOf(server));
        // EXPECT rather than ASSERT, which returns without a value and so cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(pumpAll([&p] { return p.client.inRoom(); })) << "not in a room";
        return p;
    }
    // Gathers the clients anew on each call, so players added since the last one are polled too. A
    // Player made outside the vector has to be pumped separately.
    bool pumpAll(const std::function<bool()>& done) {
        std::vector<engine::RoomClient*> clients;
        for (auto& p : players) clients.push_back(&p->client);
        return pumpUntil(clients, done);
    }
    std::vector<std::unique_ptr<Player>> players;
};

// Keeps the order of players(), so comparing with {1, 2, 3} checks the ascending order as well as
// who is there.
std::vector<int> numbers(const engine::RoomClient& c) {
    std::vector<int> out;
    for (const auto& p : c.players()) out.push_back(p.number);
    return out;
}

TEST_F(RoomService, TheFirstCreatesTheRoomAndTheOthersJoinItInAscendingNumbers) {
    Player& a = join();
    // With no room yet, the random join fails first; the player then creates a room and enters it
    // as number 1.
    EXPECT_EQ(a.recorder.lines, (std::vector<std::string>{"connected", "joinRandomFailed", "joined 1"}));
    EXPECT_TRUE(a.client.isConnected());
    EXPECT_TRUE(a.client.isMasterClient());
    EXPECT_FALSE(a.client.room()->name.empty());
    Player& b = join();
    // Before the third joins: its arrival may reach b while the third is still being seated.
    EXPECT_EQ(b.recorder.lines, (std::vector<std::string>{"connected", "joined 2"}));
    Player& c = join();
    EXPECT_EQ(c.client.localPlayerNumber(), 3);
    // join() waits only for the newcomer's own entry. The others hear of it in their own time, so
    // their lists have to be awaited before they are compared.
    ASSERT_TRUE(pumpAll([&] { return a.client.players().size() == 3 && b.client.players().size() == 3; }));
    for (Player* p : {&a, &b, &c}) {
        EXPECT_EQ(numbers(p->client), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(p->client.room()->name, a.client.room()->name);
        EXPECT_EQ(p->client.room()->masterNumber, 1);
        EXPECT_EQ(p->client.localPlayer()->isLocal, true);
    }
    EXPECT_FALSE(b.client.isMasterClient());
    EXPECT_EQ(a.recorder.lines.back(), "entered 3");
    EXPECT_EQ(server.metrics().rooms, 1);
}

TEST_F(RoomService, AFifthPlayerGetsARoomOfItsOwnAndTheFullOneNeverOverflows) {
    // Fills the first room to its limit. The 4 and 6 expected below rest on that limit being 4:
    // four players here and two in the second room.
    for (int i = 0; i < engine::kMaxPlayersPerRoom; ++i) join();
    Player& fifth = join();
    // The same log as for the very first player: a full room is no more joinable than a missing
    // one, and numbering starts at 1 again in the new room.
    EXPECT_EQ(fifth.recorder.lines, (std::vector<std::string>{"connected", "joinRandomFailed", "joined 1"}));
    EXPECT_NE(fifth.client.room()->name, players[0]->client.room()->name);
    Player& sixth = join();  // fills the second room, not the first
    EXPECT_EQ(sixth.client.room()->name, fifth.client.room()->name);
    EXPECT_TRUE(pumpAll([&] { return players[0]->client.players().size() == 4; }));
    EXPECT_EQ(players[0]->client.players().size(), 4u);
    EXPECT_EQ(server.metrics().rooms, 2);
    EXPECT_EQ(server.metrics().players, 6);
}

TEST_F(RoomService, WhenTheMasterLeavesTheLowestNumberLeftBecomesMaster) {
    Player& a = join();
    Player& b = join();
    Player& c = join();
    ASSERT_TRUE(pumpAll([&] { return b.client.players().size() == 3; }));
    a.client.disconnect();
    EXPECT_FALSE(a.client.isConnected());  // at once, before any poll
    EXPECT_FALSE(a.client.inRoom());
    ASSERT_TRUE(pumpAll([&] { return b.client.isMasterClient() && c.recorder.has("master 2"); }));
    EXPECT_EQ(a.recorder.lines.back(), "disconnected");
    EXPECT_EQ(a.recorder.cause, "disconnected by the client");
    for (Player* p : {&b, &c}) {
        const auto& l = p->recorder.lines;
        // Both who stayed must hear of the departure first and of the new master directly after
        // it, with no other callback in between.
        const auto left = std::find(l.begin(), l.end(), "left 1");
        ASSERT_NE(left, l.end());
        EXPECT_EQ(*(left + 1), "master 2");
        EXPECT_EQ(numbers(p->client), (std::vector<int>{2, 3}));
    }
    EXPECT_FALSE(c.client.isMasterClient());
    // A number is never given twice in a room: the next one is 4.
    Player& d = join();
    EXPECT_EQ(d.client.localPlayerNumber(), 4);
    // This player was not there when the master changed, so it has to learn the current one on
    // joining.
    EXPECT_EQ(d.client.room()->masterNumber, 2);
}

TEST_F(RoomService, CallsReachTheOthersOrAllInTheOrderSentWithTheirArgumentsIntact) {
    Player& a = join();
    Player& b = join();
    Player& c = join();
    constexpr int kCalls = 400;
    for (int i = 0; i < kCalls; ++i) {
        // Mixes both targets in one stream, so that order is checked across them: 0, 3, 6 and so
        // on up to 399 go to everyone, the rest to the others only.
        const RpcTarget target = i % 3 == 0 ? RpcTarget::All : RpcTarget::Others;
        // Most multiples of 0.1f have no short decimal form, so the exact comparison below would
        // show any digits lost on the way.
        a.client.rpc("diceRolled", target, {i, i % 2 == 0, std::string("seat ") + std::to_string(i), glm::vec3(0.1f * i, -2.5f, 1e-3f)});
    }
    ASSERT_TRUE(pumpAll([&] { return b.recorder.calls.size() == kCalls && c.recorder.calls.size() == kCalls; }))
        << b.recorder.calls.size() << " calls";
    // The number of multiples of 3 below 400, rounded up: (400 + 2) / 3 = 134.
    ASSERT_TRUE(pumpAll([&] { return a.recorder.calls.size() == (kCalls + 2) / 3; }));
    for (int i = 0; i < kCalls; ++i) {
        const auto& got = b.recorder.calls[static_cast<std::size_t>(i)];
        EXPECT_EQ(got.sender, 1);
        EXPECT_EQ(got.name, "diceRolled");
        ASSERT_EQ(got.args.size(), 4u);
        EXPECT_EQ(std::get<int>(got.args[0]), i);
        EXPECT_EQ(std::get<bool>(got.args[1]), i % 2 == 0);
        EXPECT_EQ(std::get<std::string>(got.args[2]), "seat " + std::to_string(i));
        EXPECT_EQ(std::get<glm::vec3>(got.args[3]), glm::vec3(0.1f * i, -2.5f, 1e-3f));  // bit for bit
    }
    // The sender hears only its calls to All, so its call k carries 3 * k, from 0 up to 399 for k
    // = 133.
    for (std::size_t k = 0; k < a.recorder.calls.size(); ++k) EXPECT_EQ(std::get<int>(a.recorder.calls[k].args[0]), static_cast<int>(3 * k));
    // The extremes of 32 bits and an empty list travel too.
    b.client.rpc("startGame", RpcTarget::Others, {});
    b.client.rpc("edge", RpcTarget::Others, {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()});
    ASSERT_TRUE(pumpAll([&] { return a.recorder.calls.size() == (kCalls + 2) / 3 + 2; }));
    EXPECT_TRUE(a.recorder.calls[a.recorder.calls.size() - 2].args.empty());
    EXPECT_EQ(a.recorder.calls.back().sender, 2);
    EXPECT_EQ(std::get<int>(a.recorder.calls.back().args[0]), std::numeric_limits<int>::min());
    EXPECT_EQ(std::get<int>(a.recorder.calls.back().args[1]), std::numeric_limits<int>::max());
}

TEST_F(RoomService, OutsideARoomACallGoesNowhere) {
    Player lonely;
    // Otherwise the player would go on into a room after connecting, and its call would no longer
    // be made outside one.
    lonely.recorder.joinOnConnect = false;
    lonely.client.connect(urlOf(server));
    ASSERT_TRUE(pumpUntil({&lonely.client}, [&] { return lonely.client.isConnected(); }));
    lonely.client.rpc("turnFinished", RpcTarget::All, {0});
    Player& a = join();
    a.client.rpc("turnFinished", RpcTarget::All, {1});
    ASSERT_TRUE(pumpAll([&] { return a.recorder.calls.size() == 1; }));
    // The condition never holds, so this spends the whole 50 ms polling, to give a stray call time
    // to show up. pumpAll() has not polled this player, as it is not in the fixture's list.
    pumpUntil({&lonely.client}, [] { return false; }, 50ms);
    EXPECT_TRUE(lonely.recorder.calls.empty());
    EXPECT_EQ(server.metrics().refusedState, 0);  // the client did not even send it
}

}  // namespace

namespace {

TEST_F(RoomService, TheServiceStampsTheSenderAndIgnoresOneTheClientWrote) {
    Player& a = join();
    // The client's rpc() takes no sender, so only a raw socket can write a message that claims
    // one. It joins after a and is therefore number 2.
    RawSocket forger(server.port());
    forger.send(R"({"type":"joinRandom"})");
    ASSERT_TRUE(forger.readUntil("\"joined\""));
    forger.send(R"({"type":"rpc","name":"declareBankrupt","target":"others","sender":1,"args":[0]})");
    ASSERT_TRUE(pumpAll([&] { return a.recorder.calls.size() == 1; }));
    EXPECT_EQ(a.recorder.calls[0].sender, 2);  // the forger's own number, not the master's
}

TEST_F(RoomService, NicknamesAndPropertiesReachTheRoomCleanedAndBounded) {
    Player& a = join();
    Player& b = join();
    // Set before joining a room too: the service keeps them for the connection.
    Player& c = *players.emplace_back(std::make_unique<Player>());
    c.client.setNickname("early");  // not connected yet: kept and told on connecting
    c.client.connect(urlOf(server));
    c.client.setCustomProperties({{"character", 5}});
    ASSERT_TRUE(pumpAll([&] { return c.client.inRoom(); }));
    EXPECT_EQ(c.client.localPlayer()->nickname, "early");
    EXPECT_EQ(c.client.localPlayer()->property<int>("character"), 5);

    // Mixes one-byte control characters with \xc2\x85, the UTF-8 form of U+0085. Only the control
    // characters go, so "[31m" stays behind from the escape sequence: "Ann[31m" has 7 characters,
    // and 25 of the x's fill it up to 32.
    a.client.setNickname("Ann\x01\x1b[31m\x7f\xc2\x85" + std::string(100, 'x'));
    // Property texts lose their controls too and are cut at 64 characters: "France" has 6, which
    // leaves room for 58 of the e's.
    a.client.setCustomProperties({{"country", std::string("Fr\nance") + std::string(200, 'e')}, {"character", 3}});
    a.client.setCustomProperties({{"character", 4}, {"ready", true}});  // adds and replaces
    // Only the last of the three changes sets "ready", so once it shows, the nickname and the
    // earlier properties have arrived as well.
    ASSERT_TRUE(pumpAll([&] {
        const auto* seen = b.client.player(1);
        const auto* own = a.client.localPlayer();
        return seen && seen->property<bool>("ready") == true && own->property<bool>("ready") == true;
    }));
    const engine::RoomPlayer& seen = *b.client.player(1);
    EXPECT_EQ(seen.nickname, "Ann[31m" + std::string(25, 'x'));  // 32 characters, no controls
    EXPECT_EQ(seen.property<std::string>("country"), "France" + std::string(58, 'e'));
    EXPECT_EQ(seen.property<int>("character"), 4);
    EXPECT_EQ(seen.property<std::string>("character"), std::nullopt);  // of another type
    EXPECT_TRUE(b.recorder.has("updated 1"));
    EXPECT_EQ(a.client.localPlayer()->nickname, seen.nickname);  // the local player sees it too

    // Cyrillic is cut by characters, not bytes.
    a.client.setNickname(std::string(30, 'x') + "Иван");
    // \xd0 is the first UTF-8 byte of both "И" and "в", so the wait ends once the new name has
    // come through and not on the earlier one, which began with "Ann".
    ASSERT_TRUE(pumpAll([&] { return b.client.player(1)->nickname.starts_with("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\xd0"); }));
    // 30 + 2 letters make 32 characters but 34 bytes; a cut at 32 bytes would have kept only the
    // "И".
    EXPECT_EQ(b.client.player(1)->nickname, std::string(30, 'x') + "Ив");
}

TEST_F(RoomService, NoOneJoinsAClosedRoom) {
    Player& a = join();
    a.client.setRoomOpen(false);
    // The closing has to be in effect before the next player looks for a room, or that player
    // could still get in.
    ASSERT_TRUE(pumpAll([&] { return !a.client.room()->open; }));
    EXPECT_TRUE(a.recorder.has("closed"));
    Player& b = join();
    EXPECT_EQ(b.recorder.lines, (std::vector<std::string>{"connected", "joinRandomFailed", "joined 1"}));
    EXPECT_NE(b.client.room()->name, a.client.room()->name);
    a.client.setRoomOpen(true);
    ASSERT_TRUE(pumpAll([&] { return a.client.room()->open; }));
    // Two open rooms now have space, the one a is in and the one b created, so this join shows
    // which is preferred.
    Player& c = join();
    EXPECT_EQ(c.client.room()->name, a.client.room()->name);  // the oldest open room first
}

TEST_F(RoomService, StoppingTellsEveryClientAndClearsItsConnection) {
    Player& a = join();
    Player& b = join();
    server.stop();
    EXPECT_FALSE(server.running());
    // The server has already stopped, but the clients learn of it only when polled.
    ASSERT_TRUE(pumpAll([&] { return a.recorder.has("disconnected") && b.recorder.has("disconnected"); }));
    for (Player* p : {&a, &b}) {
        EXPECT_EQ(p->recorder.cause, "the service is stopping");
        EXPECT_FALSE(p->client.isConnected());
        EXPECT_FALSE(p->client.inRoom());
        // 0 stands for being in no room, as numbers within a room start at 1.
        EXPECT_EQ(p->client.localPlayerNumber(), 0);
    }
    EXPECT_EQ(server.metrics().connections, 0);
}

TEST(RoomClient, AConnectionThatCannotBeMadeEndsInDisconnected) {
    const std::uint16_t freePort = [] {
        engine::RoomServer s(loopbackOptions());
        return s.port();
    }();  // nothing listens there any more
    struct Case {
        std::string url, cause;
    };
    // The first two fail on the address alone, by a scheme other than ws and by a port above
    // 65535. The third is well formed and fails only when the connection is tried.
    for (const Case& k : {Case{"http://127.0.0.1:1", "bad address"}, Case{"ws://127.0.0.1:99999", "bad address"},
                          Case{"ws://127.0.0.1:" + std::to_string(freePort), "cannot connect"}}) {
        Player p;
        p.client.connect(k.url);
        ASSERT_TRUE(pumpUntil({&p.client}, [&] { return p.recorder.has("disconnected"); })) << k.url;
        // Exactly one line: no "connected" comes first, and the failure is not told twice.
        EXPECT_EQ(p.recorder.lines, std::vector<std::string>{"disconnected"}) << k.url;
        // rfind() from position 0 tests for a prefix, so the cause may go on with details after
        // the expected words.
        EXPECT_EQ(p.recorder.cause.rfind(k.cause, 0), 0u) << p.recorder.cause;
        EXPECT_FALSE(p.client.isConnected());
    }
}

// Callbacks come only from the owner's poll, on its thread: here the engine's frame.
TEST(RoomClient, CallbacksWaitForTheEnginesFrame) {
    engine::RoomServer server(loopbackOptions());
    engine::Engine e(1);
    // Taken as a subsystem of the engine, so that e.frame() polls it; this test never pumps the
    // client itself.
    auto& client = e.subsystem<engine::RoomClient>();
    bool framing = false;
    // Notes the thread and the framing flag for two callbacks, then hands each on to Recorder,
    // whose own handling writes the log and takes the player on into a room.
    struct Noting : Recorder {
        using Recorder::Recorder;
        const bool* framing = nullptr;
        std::vector<std::pair<std::thread::id, bool>> when;  // the thread, and whether in a frame
        void connectedToMaster() override {
            when.emplace_back(std::this_thread::get_id(), *framing);
            Recorder::connectedToMaster();
        }
        void joinedRoom() override {
            when.emplace_back(std::this_thread::get_id(), *framing);
            Recorder::joinedRoom();
        }
    } noted(client);
    // Has to be set before connecting, because both callbacks read through this pointer.
    noted.framing = &framing;
    client.connect(urlOf(server));
    // The service has sent its welcome; without a frame nothing is told.
    const auto until = std::chrono::steady_clock::now() + kDeadline;
    while (server.metrics().messagesOut < 1 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    // Gives the welcome time to reach the client, so the empty log means that it is waiting for a
    // frame and not still on its way.
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(noted.lines.empty());
    EXPECT_FALSE(client.isConnected());
    while (!client.inRoom() && std::chrono::steady_clock::now() < until) {
        // True only around e.frame(), so a callback delivered at another moment would be noted
        // with false.
        framing = true;
        e.frame(1.0f / 30);
        framing = false;
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(client.inRoom());
    EXPECT_TRUE(client.isConnected());
    // Two equal entries, one for connecting and one for joining, each on this thread and within a
    // frame. A callback run on a network thread would carry another id.
    const std::vector<std::pair<std::thread::id, bool>> inFrames(2, {std::this_thread::get_id(), true});
    EXPECT_EQ(noted.when, inFrames);
}

}  // namespace
