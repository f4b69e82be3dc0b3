#pragma once
// The real game scene with a solo table seated in it (the human in seat 0), for the screens that
// end and pause a game: their buttons, the clock and the store as a player meets them.
#include <gtest/gtest.h>

#include <string>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"
#include "scenes/Scenes.h"

namespace testing_support {

struct GameSceneTable {
    engine::Engine e;
    engine::HeadlessBackend hb{e};
    tycoon::GameMenuController* menu = nullptr;

    explicit GameSceneTable(int players, const char* language = "EN", std::uint64_t seed = 21) : e(seed) {
        tycoon::TranslatorUtil::getInstance().setLanguage(language);
        scenes::registerAll(e);
        auto& gm = tycoon::GameManager::instance();
        gm.numberOfPlayers = players;
        gm.isOnline = false;
        tycoon::PawnController::humanId() = 0;
        EXPECT_TRUE(e.loadSceneNow(scenes::kGame));
        hb.runFrames(1);
        gm.setupPlayers();
        tycoon::PawnController::instance()->prepareGame();
        hb.runFrames(1);
        menu = tycoon::GameMenuController::instance();
    }

    tycoon::AbstractPlayer& player(int seat) { return *tycoon::PawnController::getPlayer(seat)->getModel(); }
    tycoon::GameMenuController::Popups& popups() { return menu->popups; }
    static bool shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }
    // A press through the input dispatch, as a touch would make it.
    void press(const std::string& button) {
        tycoon::InputManager::simulatedClickButton() = button;
        hb.runFrames(2);
    }
    static engine::GameObject* find(engine::GameObject& root, const std::string& name) {
        if (root.name == name) return &root;
        for (engine::Transform* c : root.transform().children())
            if (engine::GameObject* o = find(c->gameObject(), name)) return o;
        return nullptr;
    }
    static engine::TextMesh& textOf(engine::GameObject& root, const std::string& name) {
        engine::GameObject* o = find(root, name);
        EXPECT_NE(o, nullptr) << name;
        return *o->getComponent<engine::TextMesh>();
    }
};

}  // namespace testing_support
