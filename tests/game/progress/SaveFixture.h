#pragma once
// Runs of the application over one preferences file: a run is an engine with the real game
// scene and the real file store; closing it and opening another is the player quitting and
// coming back. The store records the order of its operations, so tests can tell what was
// written when.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../engine/store/StoreTestUtil.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/store/PrefsStore.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/progress/GameStateSaver.h"
#include "game/setup/GameManager.h"
#include "game/setup/Registry.h"
#include "game/turn/PawnController.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"
#include "scenes/Scenes.h"

namespace testing_support {

/// A store that passes everything on to a real one and keeps the list of its writes and deletes.
class RecordingStore final : public engine::PrefsStore {
public:
    struct Op {
        char kind;  // 's' set, 'd' delete
        std::string key;
    };
    explicit RecordingStore(std::unique_ptr<engine::PrefsStore> inner) : inner_(std::move(inner)) {}
    std::vector<Op> ops;

    int getInt(std::string_view key, int def) const override { return inner_->getInt(key, def); }
    float getFloat(std::string_view key, float def) const override { return inner_->getFloat(key, def); }
    std::string getString(std::string_view key, std::string_view def) const override { return inner_->getString(key, def); }
    void setInt(std::string_view key, int value) override {
        note('s', key);
        inner_->setInt(key, value);
    }
    void setFloat(std::string_view key, float value) override {
        note('s', key);
        inner_->setFloat(key, value);
    }
    void setString(std::string_view key, std::string_view value) override {
        note('s', key);
        inner_->setString(key, value);
    }
    bool hasKey(std::string_view key) const override { return inner_->hasKey(key); }
    void deleteKey(std::string_view key) override {
        note('d', key);
        inner_->deleteKey(key);
    }
    void deleteAll() override {
        note('d', "*");
        inner_->deleteAll();
    }
    void flush() override { inner_->flush(); }
    void beginChange() override { inner_->beginChange(); }
    void endChange() override { inner_->endChange(); }
    engine::StoreStatus status() const override { return inner_->status(); }

private:
    void note(char kind, std::string_view key) { ops.push_back({kind, std::string(key)}); }
    std::unique_ptr<engine::PrefsStore> inner_;
};

/// Whether a key belongs to the saved game (the settings and the player's identity do not).
inline bool isSavedGameKey(const std::string& k) {
    for (const char* prefix : {"IS_GAME_SAVED", "CURRENT_PLAYER_ID", "NUMBER_OF_PLAYERS", "PLAYER_", "LAND_", "saved_",
                               "player_turn_is_done"})
        if (k.rfind(prefix, 0) == 0) return true;
    return false;
}

struct SaveFixture : ::testing::Test {
    engine::testing::TempDir dir;
    std::optional<engine::Engine> e;
    std::optional<engine::HeadlessBackend> hb;
    RecordingStore* store = nullptr;
    tycoon::PawnController* pc = nullptr;
    tycoon::GameMenuController* menu = nullptr;

    void TearDown() override {
        close();
    }

    /// Starts the application over the test's preferences file, in the game scene.
    void open(std::uint64_t seed = 11) {
        close();
        e.emplace(seed);  // a new process: a new engine, so a new game session
        auto recording = std::make_unique<RecordingStore>(engine::openSqliteStore(engine::prefsFile(dir.path())));
        store = recording.get();
        e->setPrefs(std::move(recording));
        hb.emplace(*e);
        scenes::registerAll(*e);
        ASSERT_TRUE(e->loadSceneNow(scenes::kGame));
        sceneStarted();
    }

    /// After the game scene was (re)loaded: the heads-up buttons, and the scene's first frame.
    void sceneStarted() {
        // The scene's own game menu, with heads-up buttons of the test's where it has none.
        menu = tycoon::GameMenuController::instance();
        if (!menu) menu = &e->createObject("GameMenu").addComponent<tycoon::GameMenuController>();
        for (auto [button, name] : {std::pair{&menu->rollButton, "RollButton"}, std::pair{&menu->endTurnButton, "EndTurnButton"},
                                    std::pair{&menu->bankruptButton, "BankruptButton"}})
            if (!*button) {
                *button = &e->createObject(name);
                (*button)->setActive(false);
            }
        hb->runFrames(1);
        pc = tycoon::PawnController::instance();
        ASSERT_NE(pc, nullptr);
    }

    /// The game scene loaded again by the game itself (a scene change at the end of a frame).
    void sceneReloaded() {
        hb->runFrames(1);
        sceneStarted();
    }

    /// The player closes the application.
    void close() {
        hb.reset();
        e.reset();
        store = nullptr;
        pc = nullptr;
        menu = nullptr;
    }

    /// A new solo game as the new-game and turn-order screens start it, up to the first roll.
    void newGame(int players, int colour = 0) {
        auto& gm = tycoon::GameManager::instance();
        auto& prefs = e->prefs();
        gm.isOnline = false;
        gm.setHumanColorIndex(colour);
        gm.numberOfPlayers = players;
        prefs.setInt("numberOfPlayers", players);
        tycoon::GameStateSaver::instance().removeSavedGame();
        prefs.setInt("initialCash", gm.initialCash);
        gm.shuffle();
        gm.setupPlayers();
        pc->prepareGame();
    }

    tycoon::AbstractPlayer& player(int seat) { return *tycoon::PawnController::getPlayer(seat)->getModel(); }
    tycoon::LandScript& land(int id) { return *tycoon::LandsController::getLand(id); }
    int human() const { return tycoon::PawnController::humanId(); }
    /// The first seat after the human's.
    int robot() const { return (human() + 1) % tycoon::GameManager::instance().numberOfPlayers; }
    bool shown(engine::GameObject* o) const { return o && o->activeSelf(); }
};

}  // namespace testing_support
