// How a game finds a room service: the configured address first, else one announced on the local
// network, else one of its own, which it announces. On loopback, with ports the system chose.
#include <gtest/gtest.h>

#include "engine/net/RoomDiscovery.h"
#include "engine/net/RoomTestUtil.h"
#include "engine/store/PrefsStore.h"
#include "support/ScopedEnv.h"

using namespace roomtest;

namespace {

/// A UDP port free a moment ago (the system's choice), for announcements only this test hears.
std::uint16_t freeUdpPort() {
    asio::io_context ioc;
    asio::ip::udp::socket s(ioc, asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0));
    return s.local_endpoint().port();
}

std::uint16_t freeTcpPort() {
    asio::io_context ioc;
    asio::ip::tcp::acceptor a(ioc, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    return a.local_endpoint().port();
}

engine::RoomSearch loopbackSearch(std::uint16_t discoveryPort) {
    engine::RoomSearch search;
    search.discoveryPort = discoveryPort;
    search.listenFor = 600ms;
    search.hostPort = 0;
    search.announceTo = {"127.0.0.1"};
    return search;
}

TEST(RoomDiscovery, AnAnnouncedServiceIsHeardWithItsAddressAndName) {
    engine::RoomFinder finder(0);
    ASSERT_TRUE(finder.listening()) << finder.problem();
    EXPECT_FALSE(finder.wait(30ms));  // nothing announced yet
    engine::RoomAnnouncer announcer("Ann's\ngame", 4321, finder.port(), {"127.0.0.1"});
    const auto heard = finder.wait(3s);
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->address, "ws://127.0.0.1:4321");
    EXPECT_EQ(heard->name, "Ann'sgame");
}

TEST(RoomDiscovery, WhatIsNotAnAnnouncementIsNotHeard) {
    engine::RoomFinder finder(0);
    asio::io_context ioc;
    asio::ip::udp::socket s(ioc, asio::ip::udp::v4());
    const asio::ip::udp::endpoint to(asio::ip::address_v4::loopback(), finder.port());
    for (const std::string junk : {"hello", R"({"service":"other","port":1})", R"({"service":"globe-tycoon-room","port":70000})",
                                   R"({"service":"globe-tycoon-room","port":"7777"})"})
        s.send_to(asio::buffer(junk), to);
    EXPECT_FALSE(finder.wait(200ms));
}

TEST(RoomDiscovery, AConfiguredAddressComesFromTheCommandLineThenTheEnvironmentThenThePreference) {
    auto prefs = engine::makeMemoryStore();
    prefs->setString("room_address", "ws://pref:1");
    struct Case {
        const char* commandLine;
        const char* env;
        const char* expected;
    };
    for (const Case& k : {Case{"ws://cli:3", "ws://env:2", "ws://cli:3"}, Case{"", "ws://env:2", "ws://env:2"}, Case{"", nullptr, "ws://pref:1"}}) {
        testsupport::ScopedEnv env("TYCOON_ROOM", k.env);
        engine::RoomSearch::setCommandLineAddress(k.commandLine);
        EXPECT_EQ(engine::RoomSearch::fromSettings(prefs.get()).address, k.expected);
    }
    engine::RoomSearch::setCommandLineAddress("");
    testsupport::ScopedEnv env("TYCOON_ROOM", nullptr);
    EXPECT_EQ(engine::RoomSearch::fromSettings(nullptr).address, "");

    // A configured address is used as it is, never searched past; a bad one says so.
    engine::RoomSearch search = loopbackSearch(freeUdpPort());
    search.address = "ws://example.invalid:7777";
    auto found = engine::findRoomService(search);
    EXPECT_EQ(found.address, "ws://example.invalid:7777");
    EXPECT_EQ(found.source, engine::RoomServiceSource::Configured);
    search.address = "example:7777";
    found = engine::findRoomService(search);
    EXPECT_EQ(found.address, "");
    EXPECT_NE(found.problem.find("bad address"), std::string::npos);
}

// Two games on one machine with nothing set up: the first hosts and announces, the second hears
// it, and their clients meet in one room.
TEST(RoomDiscovery, TheFirstGameHostsAndTheSecondFindsIt) {
    const engine::RoomSearch search = loopbackSearch(freeUdpPort());
    auto first = engine::findRoomService(search);
    ASSERT_EQ(first.source, engine::RoomServiceSource::Hosted) << first.problem;
    ASSERT_TRUE(first.hosted);
    auto second = engine::findRoomService(search);
    ASSERT_EQ(second.source, engine::RoomServiceSource::LocalNetwork);
    EXPECT_EQ(second.address, first.address);
    EXPECT_EQ(second.name, "Globe Tycoon") << "the host's announced name is heard";
    EXPECT_EQ(first.name, second.name);
    EXPECT_FALSE(second.hosted);
    // The host asking again keeps its own service.
    auto again = engine::findRoomService(search, std::move(first.hosted));
    EXPECT_EQ(again.source, engine::RoomServiceSource::Hosted);
    EXPECT_EQ(again.address, first.address);

    Player a, b;
    a.client.connect(again.address);
    ASSERT_TRUE(pumpUntil({&a.client}, [&] { return a.client.inRoom(); }));
    b.client.connect(second.address);
    ASSERT_TRUE(pumpUntil({&a.client, &b.client}, [&] { return b.client.inRoom() && a.client.players().size() == 2; }));
    EXPECT_EQ(b.client.room()->name, a.client.room()->name);
}

// Two games started together both hear nothing while they listen; the one that then finds the
// usual port taken hears the other's announcement and joins it rather than hosting a second.
TEST(RoomDiscovery, TwoGamesStartedTogetherMeetInTheServiceOfTheOneThatTookThePort) {
    engine::RoomSearch search = loopbackSearch(freeUdpPort());
    search.hostPort = freeTcpPort();
    auto first = engine::findRoomService(search);
    ASSERT_EQ(first.source, engine::RoomServiceSource::Hosted) << first.problem;
    ASSERT_EQ(first.address, "ws://127.0.0.1:" + std::to_string(search.hostPort));
    search.listenFor = 0ms;  // it listened while the first had not announced yet
    auto second = engine::findRoomService(search);
    EXPECT_EQ(second.source, engine::RoomServiceSource::LocalNetwork);
    EXPECT_EQ(second.address, first.address);
    EXPECT_FALSE(second.hosted);

    // The port taken by something that announces nothing: a service of its own on another port.
    search.discoveryPort = freeUdpPort();
    auto third = engine::findRoomService(search);
    ASSERT_EQ(third.source, engine::RoomServiceSource::Hosted) << third.problem;
    EXPECT_NE(third.address, first.address);
}

// connectUsingSettings does the same from the network thread, the frames going on meanwhile.
TEST(RoomDiscovery, ConnectingUsingTheSettingsFindsTheConfiguredService) {
    engine::RoomServer server(loopbackOptions());
    testsupport::ScopedEnv env("TYCOON_ROOM", urlOf(server).c_str());
    Player p;
    p.client.connectUsingSettings();
    ASSERT_TRUE(pumpUntil({&p.client}, [&] { return p.client.inRoom(); }));
    EXPECT_EQ(p.client.serviceAddress(), urlOf(server));
    EXPECT_FALSE(p.client.isHosting());
}

}  // namespace
