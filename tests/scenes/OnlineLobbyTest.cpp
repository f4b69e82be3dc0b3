// The lobby of an online game, on two devices in one process meeting in a room service on the
// loopback interface: each connects on its own a second after the scene opens, both list both
// players in their seats, only the master is offered START, and START begins the game on both.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/net/RoomServer.h"
#include "engine/render/TextMesh.h"
#include "game/online/OnlineController.h"
#include "game/setup/GameManager.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"
#include "game/ui/LobbyMenuScript.h"
#include "scenes/Scenes.h"
#include "scenes/Sounds.h"

namespace {

using tycoon::OnlineController;

struct Device {
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessBackend> backend;
    tycoon::LobbyMenuScript* lobby = nullptr;
};

TEST(OnlineLobby, ListsTheRoomAndTheMastersStartBeginsTheGameEverywhere) {
    engine::RoomServerOptions options;
    options.address = "127.0.0.1";
    options.port = 0;
    engine::RoomServer server(options);
    std::vector<Device> devices(2);
    for (size_t i = 0; i < devices.size(); ++i) {
        Device& d = devices[i];
        d.engine = std::make_unique<engine::Engine>(5 + i);
        const engine::EngineScope scope(*d.engine);
        scenes::registerAll(*d.engine);
        scenes::buildSilent(*d.engine);
        tycoon::GameManager& gm = tycoon::GameManager::instance();
        gm.isOnline = true;
        gm.setupOnOpen = true;
        gm.setHumanName(i == 0 ? "ANNA" : "BORIS");
        d.engine->loadSceneNow(scenes::kGame);
        d.backend = std::make_unique<engine::HeadlessBackend>(*d.engine);
        OnlineController::instance()->serviceAddress = "ws://127.0.0.1:" + std::to_string(server.port());
        // The second device connects first (a second after its scene opened) and makes the room.
        d.backend->runFrames(i == 1 ? 45 : 1);
        d.lobby = tycoon::GameMenuController::instance()->popups.lobbyMenu->getComponent<tycoon::LobbyMenuScript>();
        ASSERT_TRUE(d.lobby->gameObject().activeSelf()) << "the lobby opens with the online game scene";
        // Nothing to start yet, and no dropped connection to retry: RETRY shows only when one
        // drops after a room was joined.
        EXPECT_FALSE(d.lobby->startButton->activeSelf());
        EXPECT_FALSE(d.lobby->retryButton->activeSelf());
    }
    // The network is real: frames run (and the clients are polled in them) until it holds.
    const auto runUntil = [&](const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < until) {
            for (Device& d : devices) {
                const engine::EngineScope scope(*d.engine);
                d.backend->runFrames(1);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    const auto shown = [](engine::GameObject* o) { return o && o->activeSelf(); };
    ASSERT_TRUE(runUntil([&] {
        for (Device& d : devices)
            if (d.lobby->players[0]->text.empty() || d.lobby->players[1]->text.empty()) return false;
        return true;
    }));
    for (Device& d : devices) {
        EXPECT_EQ(d.lobby->players[0]->text, "BORIS") << "the first in the room takes seat 0";
        EXPECT_EQ(d.lobby->players[1]->text, "ANNA");
        EXPECT_FALSE(shown(d.lobby->playerPlaces[2]));
    }
    EXPECT_TRUE(shown(devices[1].lobby->startButton)) << "the master may start with two seated";
    EXPECT_FALSE(shown(devices[0].lobby->startButton));
    {
        const engine::EngineScope scope(*devices[1].engine);
        tycoon::InputManager::simulatedClickButton() = "LobbyMenu_StartButton";
    }
    ASSERT_TRUE(runUntil([&] {
        for (Device& d : devices) {
            const engine::EngineScope scope(*d.engine);
            if (!OnlineController::instance()->isGameStarted()) return false;
        }
        return true;
    }));
    for (Device& d : devices) {
        const engine::EngineScope scope(*d.engine);
        EXPECT_FALSE(d.lobby->gameObject().activeSelf());
        EXPECT_EQ(tycoon::GameManager::instance().numberOfPlayers, 2);
    }
    while (!devices.empty()) {
        {
            const engine::EngineScope scope(*devices.back().engine);
            devices.back().backend.reset();
        }
        devices.back().engine.reset();  // outside the scope, which would bring it back once gone
        devices.pop_back();
    }
}

}  // namespace
