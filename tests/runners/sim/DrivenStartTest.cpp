// Two devices started the way a person starts an online game: at the menu, the human driver
// presses ONLINE GAME, the lobby looks for a room service, and with nothing set up the first
// device hosts one and the second finds it on the network; each lobby says which, the master's
// driver presses START, and both play the same game. On loopback, with a discovery port of the
// test's own; the devices' frames are interleaved on this thread and the network is real.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/RoomDiscovery.h"
#include "engine/render/TextMesh.h"
#include "game/events/EventLog.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/online/OnlineController.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/LobbyMenuScript.h"
#include "runners/sim/HumanDriver.h"
#include "scenes/Scenes.h"
#include "scenes/Sounds.h"

namespace {

using runners::sim::HumanDriver;
using tycoon::OnlineController;

struct Device {
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessBackend> backend;
    HumanDriver* driver = nullptr;
    std::map<std::int64_t, std::string> hashes;  // turn -> state hash
};

tycoon::LobbyMenuScript& lobbyOf(Device& d) {
    const engine::EngineScope scope(*d.engine);
    return *tycoon::GameMenuController::instance()->popups.lobbyMenu->getComponent<tycoon::LobbyMenuScript>();
}

TEST(DrivenStart, TheFirstHostsTheSecondFindsItAndTheMastersDriverStartsTheGame) {
    engine::log::setLevel(engine::LogLevel::Warning);
    std::uint16_t discoveryPort = 0;
    {
        const engine::RoomFinder probe(0);  // a UDP port free a moment ago, for this test alone
        ASSERT_TRUE(probe.listening()) << probe.problem();
        discoveryPort = probe.port();
    }
    std::vector<Device> devices(2);
    for (size_t i = 0; i < devices.size(); ++i) {
        Device& d = devices[i];
        d.engine = std::make_unique<engine::Engine>(21 + i);
        const engine::EngineScope scope(*d.engine);
        scenes::registerAll(*d.engine);
        scenes::buildSilent(*d.engine);
        tycoon::GameManager::instance().setHumanName(i == 0 ? "ANNA" : "BORIS");
        ASSERT_TRUE(d.engine->loadSceneNow(scenes::kMenu));
        d.backend = std::make_unique<engine::HeadlessBackend>(*d.engine);
        engine::GameObject& holder = d.engine->createObject("HumanDriver");
        d.engine->dontDestroyOnLoad(holder);
        d.driver = &holder.addComponent<HumanDriver>(runners::sim::HumanPolicy::Sensible);
        tycoon::EventLog::install([&d](std::string_view type, int, const std::vector<tycoon::EventField>& fields,
                                       const tycoon::EventLog::CashChanges&) {
            if (type != "state") return;
            std::int64_t turn = -1;
            std::string hash;
            for (const tycoon::EventField& f : fields) {
                if (f.key == "turn") turn = std::get<std::int64_t>(f.value);
                if (f.key == "hash") hash = std::get<std::string>(f.value);
            }
            d.hashes[turn] = hash;
        });
    }
    // Frames of the given devices, a little real time between rounds for the network.
    const auto runUntil = [&](std::vector<Device*> running, const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < until) {
            for (Device* d : running) {
                const engine::EngineScope scope(*d->engine);
                d->backend->runFrames(1);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    const auto origin = [](Device& d) {
        const engine::EngineScope scope(*d.engine);
        const OnlineController* online = OnlineController::instance();
        return online ? online->serviceOrigin() : std::nullopt;
    };
    // Each device in turn: the driver presses ONLINE GAME, the game scene opens on its lobby, and
    // its search (which starts a second later) is narrowed to the test's ports before it begins.
    for (Device& d : devices) {
        ASSERT_TRUE(runUntil({&d}, [&] {
            const engine::EngineScope scope(*d.engine);
            return OnlineController::instance() != nullptr;
        })) << "ONLINE GAME leads to the game scene";
        {
            const engine::EngineScope scope(*d.engine);
            engine::RoomSearch& search = OnlineController::instance()->roomSearch;
            search.discoveryPort = discoveryPort;
            search.listenFor = std::chrono::milliseconds(600);
            search.hostPort = 0;
            search.announceTo = {"127.0.0.1"};
        }
        ASSERT_TRUE(runUntil({&devices[0], &d}, [&] { return origin(d).has_value(); })) << "a room service is found or hosted";
    }
    EXPECT_TRUE(devices[0].driver->hasStartedOnline());
    ASSERT_EQ(origin(devices[0])->source, engine::RoomServiceSource::Hosted);
    ASSERT_EQ(origin(devices[1])->source, engine::RoomServiceSource::LocalNetwork) << "the second finds the first's";
    EXPECT_EQ(origin(devices[1])->address, origin(devices[0])->address);
    EXPECT_EQ(origin(devices[1])->hostName, "ANNA") << "a hosted service is announced by its human's name";

    // Both seated: each lobby says who hosts.
    std::vector<Device*> both{&devices[0], &devices[1]};
    ASSERT_TRUE(runUntil(both, [&] { return !lobbyOf(devices[1]).players[1]->text.empty() && !lobbyOf(devices[0]).players[1]->text.empty(); }));
    const std::string address = origin(devices[0])->address.substr(5);
    EXPECT_EQ(lobbyOf(devices[0]).serviceText->text, "Host: this computer");
    EXPECT_EQ(lobbyOf(devices[1]).serviceText->text, "Host: ANNA, " + address);

    // Nobody but the master's driver presses START, a few seconds after it shows.
    ASSERT_TRUE(runUntil(both, [&] {
        for (Device& d : devices) {
            const engine::EngineScope scope(*d.engine);
            if (!OnlineController::instance()->isGameStarted()) return false;
        }
        return true;
    }));
    for (size_t i = 0; i < devices.size(); ++i) {
        const engine::EngineScope scope(*devices[i].engine);
        EXPECT_EQ(tycoon::GameManager::instance().numberOfPlayers, 2);
        EXPECT_EQ(tycoon::PawnController::humanId(), static_cast<int>(i)) << "seats in the order of joining";
    }
    // The drivers play on: the devices agree on the state after every turn.
    ASSERT_TRUE(runUntil(both, [&] { return devices[0].hashes.size() >= 6 && devices[1].hashes.size() >= 6; }));
    for (std::int64_t turn = 1; turn <= 6; ++turn) EXPECT_EQ(devices[0].hashes[turn], devices[1].hashes[turn]) << "turn " << turn;
    for (Device& d : devices) EXPECT_TRUE(d.driver->getFaults().empty()) << d.driver->getFaults().front();

    while (!devices.empty()) {
        {
            const engine::EngineScope scope(*devices.back().engine);
            tycoon::EventLog::clear();
            devices.back().backend.reset();
        }
        devices.back().engine.reset();  // outside the scope, which would bring it back once gone
        devices.pop_back();
    }
    engine::log::setLevel(engine::LogLevel::Debug);
}

// The lobby's line of where the service is, for each way it was found, in both languages.
TEST(DrivenStart, TheLobbySaysWhereTheRoomServiceIsInEnglishAndRussian) {
    engine::Engine e{3};
    using Source = engine::RoomServiceSource;
    struct Case {
        Source source;
        const char* hostName;
        const char* english;
        const char* russian;
    };
    const Case cases[] = {
        {Source::Hosted, "ANNA", "Host: this computer", "Ведущий: этот компьютер"},
        {Source::LocalNetwork, "ANNA", "Host: ANNA, 192.168.1.5:7777", "Ведущий: ANNA, 192.168.1.5:7777"},
        {Source::LocalNetwork, "", "Host: 192.168.1.5:7777", "Ведущий: 192.168.1.5:7777"},
        {Source::Configured, "", "Room service: 192.168.1.5:7777", "Сервер комнат: 192.168.1.5:7777"},
    };
    for (const char* language : {"EN", "RU"})
        for (const Case& k : cases) {
            tycoon::TranslatorUtil::getInstance().setLanguage(language);
            const OnlineController::ServiceOrigin origin{k.source, k.hostName, "ws://192.168.1.5:7777"};
            EXPECT_EQ(tycoon::LobbyMenuScript::serviceLine(origin), language[0] == 'E' ? k.english : k.russian);
        }
}

}  // namespace
