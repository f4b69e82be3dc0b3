// What the service refuses (bad frames, floods, too many connections or rooms), how it counts
// them in /metrics, and that it goes on serving everyone else.
#include <gtest/gtest.h>

#include "engine/net/RoomTestUtil.h"

using namespace roomtest;

namespace {

// Provokes refusals from a room server and checks that they are counted and that other clients are
// still served. Each test starts a server of its own, since the counters build up over a server's
// life and are compared with exact numbers. Bad traffic comes from raw sockets, while ordinary
// clients run into the limits on connections and rooms. The counts are then read from /metrics
// over HTTP or from metrics() directly.
struct Refusal {
    const char* what;
    std::function<void(RawSocket&)> send;
    bool closes;         // the connection is closed (else the message is dropped, with an error)
    const char* metric;  // the refusal's line in /metrics, after this one case
};

TEST(RoomRefusals, BadMessagesAreDroppedOrTheirConnectionClosedAndCounted) {
    auto options = loopbackOptions();
    // Small enough for the 2000-character nickname to exceed it, yet large enough for the other
    // messages in the table, which must fail for their own reasons.
    options.maxFrameBytes = 1024;
    // The flood case sends 40 messages in a row, twice this number. The other cases send at most
    // two on a connection and stay well below it.
    options.maxMessagesPerSecond = 20;
    engine::RoomServer server(options);
    // The order matters: one server takes all the cases and counts by reason, so "malformed"
    // reaches 4 only after three earlier cases of that kind. A case added in the middle shifts the
    // numbers of the later ones that share its reason.
    const std::vector<Refusal> cases = {
        {"not JSON", [](RawSocket& s) { s.send("{\"type\": "); }, false, "reason=\"malformed\"} 1"},
        {"not an object", [](RawSocket& s) { s.send("[1,2]"); }, false, "reason=\"malformed\"} 2"},
        {"no type", [](RawSocket& s) { s.send("{\"name\":\"x\"}"); }, false, "reason=\"malformed\"} 3"},
        {"a text frame not UTF-8", [](RawSocket& s) { s.send("{\"type\":\"setNickname\",\"nickname\":\"\xff\xfe\"}"); }, true, "reason=\"malformed\"} 4"},
        {"unknown type", [](RawSocket& s) { s.send(R"({"type":"becomeMaster"})"); }, false, "reason=\"unknown_type\"} 1"},
        {"bad call name", [](RawSocket& s) { s.send(R"({"type":"rpc","name":"a b","target":"all","args":[]})"); }, false, "reason=\"bad_field\"} 1"},
        {"argument outside 32 bits", [](RawSocket& s) { s.send(R"({"type":"rpc","name":"x","target":"all","args":[4294967296]})"); }, false, "reason=\"bad_field\"} 2"},
        {"bad target", [](RawSocket& s) { s.send(R"({"type":"rpc","name":"x","target":"master","args":[]})"); }, false, "reason=\"bad_field\"} 3"},
        {"nickname not a text", [](RawSocket& s) { s.send(R"({"type":"setNickname","nickname":7})"); }, false, "reason=\"bad_field\"} 4"},
        {"call outside a room", [](RawSocket& s) { s.send(R"({"type":"rpc","name":"x","target":"all","args":[]})"); }, false, "reason=\"state\"} 1"},
        {"frame over the limit", [](RawSocket& s) { s.send(R"({"type":"setNickname","nickname":")" + std::string(2000, 'n') + "\"}"); }, true,
         "reason=\"frame_too_big\"} 1"},
        {"flood", [](RawSocket& s) { for (int i = 0; i < 40; ++i) s.send(R"({"type":"joinLobby"})"); }, true, "reason=\"rate\"} 1"},
    };
    for (const Refusal& k : cases) {
        // A new connection for each case, so that one closed by the service does not end the cases
        // after it.
        RawSocket socket(server.port());
        // Once the welcome is read the connection has been accepted, and what follows can only be
        // due to the case itself.
        ASSERT_TRUE(socket.readUntil("\"welcome\"")) << k.what;
        k.send(socket);
        if (k.closes) {
            // Reads away whatever was sent before the close. The loop ends when read() gives
            // nothing, and closed() then confirms that the connection really ended.
            while (socket.read()) {
            }
            EXPECT_TRUE(socket.closed()) << k.what;
        } else {
            EXPECT_TRUE(socket.readUntil("\"error\"")) << k.what;
            socket.send(R"({"type":"joinLobby"})");  // still served
            EXPECT_TRUE(socket.readUntil("\"joinedLobby\"")) << k.what;
        }
        EXPECT_NE(httpGet(server.port(), "/metrics").body.find(k.metric), std::string::npos) << k.what;
    }
    // Everyone else is still served.
    Player p;
    p.client.connect(urlOf(server));
    EXPECT_TRUE(pumpUntil({&p.client}, [&] { return p.client.inRoom(); }));
}

TEST(RoomRefusals, ConnectionsAndRoomsBeyondTheLimitsAreRefused) {
    auto options = loopbackOptions();
    options.maxConnections = 2;
    // The room that a creates uses up the only place, which makes the later attempt at a second
    // room fail.
    options.maxRooms = 1;
    engine::RoomServer server(options);
    Player a, b;
    for (Player* p : {&a, &b}) {  // one after the other: b joins a's room
        p->client.connect(urlOf(server));
        ASSERT_TRUE(pumpUntil({&p->client}, [&] { return p->client.inRoom(); }));
    }
    // b joined a's room; a third connection is one too many.
    Player c;
    c.client.connect(urlOf(server));
    ASSERT_TRUE(pumpUntil({&c.client}, [&] { return c.recorder.has("disconnected"); }));
    EXPECT_EQ(server.metrics().refusedConnections, 1);
    // With a's room closed, b's attempt to make a second room is over the room limit.
    a.client.setRoomOpen(false);
    b.client.leaveRoom();
    // Both must have happened before b tries again: b has to be out of the room, and a room still
    // open would simply take b back, so that no second room would be asked for.
    ASSERT_TRUE(pumpUntil({&a.client, &b.client}, [&] { return b.recorder.has("leftRoom") && !a.client.room()->open; }));
    b.client.joinRandomRoom();
    // With no open room to join, the attempt goes on to creating one, and it is the creation that
    // is refused.
    ASSERT_TRUE(pumpUntil({&b.client}, [&] { return b.recorder.has("createFailed"); }));
    EXPECT_FALSE(b.client.inRoom());
    EXPECT_EQ(server.metrics().refusedRooms, 1);
    // A closed room still counts towards the limit.
    EXPECT_EQ(server.metrics().rooms, 1);
}

TEST(RoomHttp, HealthAndMetricsShareThePortWithTheWebSockets) {
    engine::RoomServer server(loopbackOptions());
    Player a;
    a.client.connect(urlOf(server));
    ASSERT_TRUE(pumpUntil({&a.client}, [&] { return a.client.inRoom(); }));
    // A call to All also returns to its sender, so its arrival shows that the service has handled
    // everything the counters below rely on.
    a.client.rpc("ping", engine::RpcTarget::All, {1});
    ASSERT_TRUE(pumpUntil({&a.client}, [&] { return a.recorder.calls.size() == 1; }));

    const HttpAnswer health = httpGet(server.port(), "/healthz");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok\n");
    const HttpAnswer metrics = httpGet(server.port(), "/metrics");
    EXPECT_EQ(metrics.status, 200);
    // The newlines around a sample pin it to a whole line, so that a value of 1 cannot match 10.
    // The refusal counter has to be listed even at 0, before anything was refused.
    for (const char* line : {"# TYPE tycoon_room_connections gauge\ntycoon_room_connections 1\n", "\ntycoon_room_rooms 1\n",
                             "\ntycoon_room_players 1\n", "# TYPE tycoon_room_refusals_total counter\n",
                             "tycoon_room_refusals_total{reason=\"rate\"} 0\n"})
        EXPECT_NE(metrics.body.find(line), std::string::npos) << line << "\n" << metrics.body;
    const auto m = server.metrics();
    EXPECT_GE(m.messagesIn, 3);  // joinRandom, create, the call
    EXPECT_GE(m.messagesOut, 4);
    EXPECT_GT(m.bytesIn, 0);
    EXPECT_GT(m.bytesOut, 0);
    EXPECT_EQ(httpGet(server.port(), "/nothing").status, 404);
}

}  // namespace

namespace {

// A player that stops reading would make the service hold everything sent to it.
TEST(RoomRefusals, AConnectionThatDoesNotReadIsClosedBeforeItsBacklogGrowsWithoutBound) {
    auto options = loopbackOptions();
    // Keeps the rate limit out of the way; otherwise the sender could be closed for flooding
    // before the sleeper's backlog had grown.
    options.maxMessagesPerSecond = 1'000'000;
    engine::RoomServer server(options);
    Player sender;
    sender.client.connect(urlOf(server));
    ASSERT_TRUE(pumpUntil({&sender.client}, [&] { return sender.client.inRoom(); }));
    RawSocket sleeper(server.port());
    // Joins after the sender and so becomes player 2, the number awaited in "left 2" below.
    sleeper.send(R"({"type":"joinRandom"})");
    ASSERT_TRUE(sleeper.readUntil("\"joined\""));  // and reads nothing more
    const std::string text(12'000, 'z');
    // At 12,000 characters a call, 2000 calls offer about 24 MB, meant to outgrow what the sockets
    // buffer by themselves. The loop stops as soon as the refusal is counted.
    for (int i = 0; i < 2000 && server.metrics().refusedSlowReader == 0; ++i) {
        sender.client.rpc("customMessage", engine::RpcTarget::Others, {1, 2, text});
        // The condition never holds, so every 50th call lets the sender's client poll for 2 ms in
        // the midst of the burst.
        if (i % 50 == 0) pumpUntil({&sender.client}, [] { return false; }, 2ms);
    }
    ASSERT_TRUE(pumpUntil({&sender.client}, [&] { return sender.recorder.has("left 2"); }));
    EXPECT_EQ(server.metrics().refusedSlowReader, 1);
    EXPECT_TRUE(sender.client.isConnected());  // the sender is not touched
}

}  // namespace
