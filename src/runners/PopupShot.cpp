#include "runners/PopupShot.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/net/RoomClient.h"
#include "engine/net/RoomServer.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/online/OnlineController.h"
#include "engine/store/PrefsStore.h"
#include "game/progress/GameStateSaver.h"
#include "game/progress/ScoreSystem.h"
#include "game/services/AdsController.h"
#include "game/services/RateUsUtil.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"
#include "game/ui/PlayServiceUtilScript.h"
#include "runners/Programs.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "runners/sim/HumanDriver.h"
#include "scenes/ChoicePopups.h"
#include "scenes/GameLook.h"
#include "scenes/Scenes.h"
#include "scenes/Sounds.h"

namespace runners {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

bool shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }

// The game as a player goes through it, one frame at a time on the game's clock.
class Stage {
public:
    explicit Stage(engine::Engine& e) : e_(e) {}

    engine::Engine& engine() { return e_; }
    tycoon::GameMenuController::Popups& popups() { return tycoon::GameMenuController::instance()->popups; }

    // Frames until the condition holds; false when the game time runs out first.
    bool until(const std::function<bool()>& condition, double seconds) {
        const double end = e_.time().unscaledTime + seconds;
        while (!condition()) {
            if (e_.time().unscaledTime > end) return false;
            e_.frame(kFrame);
        }
        return true;
    }
    void wait(double seconds) {
        until([] { return false; }, seconds);
    }
    // A press of a button, through the dispatch a click takes; false when it is not showing.
    bool press(const std::string& name) {
        if (!until([&] { return shown(e_.find(name)); }, 10.0)) return false;
        tycoon::InputManager::simulatedClickButton() = name;
        for (int i = 0; i < 3; ++i) e_.frame(kFrame);
        return true;
    }

    // The game scene opened as the menu opens it: the new-game popup, or the continue popup
    // when a game is saved.
    bool openSoloGame() {
        tycoon::GameManager::instance().openSoloGame();
        return until([&] { return tycoon::GameMenuController::instance() && (shown(popups().startMenu) || shown(popups().loadSavedGameMenu)); },
                     5.0);
    }
    // The new-game popup's start and the turn-order screen, up to its OK.
    bool toQueue() { return shown(popups().startMenu) && press("StartMenu_StartButton") && until([&] { return shown(e_.find("QueueMenu_OKButton")); }, 10.0); }
    bool startGame() { return toQueue() && press("QueueMenu_OKButton") && until([&] { return shown(popups().gameUI); }, 5.0); }

    // The solo game played, the human's seat by the sensible driver, until the condition holds
    // (checked between the driver's presses); false when the game ends or time runs out first.
    bool play(const std::function<bool()>& condition, double seconds = kLongestGame) {
        if (!driver_ && !startGame()) return false;
        if (!driver_) driver_ = &e_.createObject("HumanDriver").addComponent<sim::HumanDriver>(sim::HumanPolicy::Sensible);
        driver_->setEnabled(true);
        until([&] { return condition() || shown(popups().winLooseMenu); }, seconds);
        // The person at the screen takes over: nothing more is pressed for the picture.
        driver_->setEnabled(false);
        return condition();
    }
    // The human's turn, before the roll.
    bool humansRoll() {
        return play([&] { return shown(tycoon::GameMenuController::instance()->rollButton) && !tycoon::GameMenuController::instance()->isPopupActive(); });
    }
    // A square of the human's own, as the board camera's tap gives it.
    static int ownSquare() {
        for (const tycoon::LandScript* land : tycoon::LandsController::getLands())
            if (land && land->ownerId == tycoon::PawnController::humanId()) return land->id;
        return -1;
    }

    // A whole game of four takes an hour or two on the game's clock.
    static constexpr double kLongestGame = 4 * 3600.0;

private:
    sim::HumanDriver* driver_ = nullptr;

    engine::Engine& e_;
};

// An online game of two for a picture: the picture's engine and another device, silent and
// headless, in this process, meeting in a room service on the loopback interface. It is kept
// until the picture is taken: the other side going would show as a lost connection.
class OnlineRoom {
public:
    OnlineRoom() : server_(loopback()) {}
    ~OnlineRoom() {
        if (!other_) return;
        {
            const engine::EngineScope scope(*other_);
            backend_.reset();
        }
        other_.reset();  // outside the scope, which would bring it back once gone
    }
    OnlineRoom(const OnlineRoom&) = delete;
    OnlineRoom& operator=(const OnlineRoom&) = delete;

    // Both games seated and started, this engine's human in seat 0 (the master) as "ANNA", the
    // other's in seat 1 as "BORIS"; false when the room did not come together.
    bool start(engine::Engine& e) {
        e_ = &e;
        openOnline(e, "ANNA");
        other_ = std::make_unique<engine::Engine>(2);
        {
            const engine::EngineScope scope(*other_);
            scenes::registerAll(*other_);
            scenes::buildSilent(*other_);
            openOnline(*other_, "BORIS");
            backend_ = std::make_unique<engine::HeadlessBackend>(*other_);
        }
        // This device first, so it makes the room and is its master.
        const auto seated = [](engine::Engine& on, size_t n) {
            const engine::EngineScope scope(on);
            return tycoon::OnlineController::instance()->playerNumberToPawnId.size() == n;
        };
        if (!run([&] { return seated(e, 1); }, [] { return true; }) ||
            !run([&] { return seated(e, 2); }, [&] { return seated(*other_, 2); }))
            return false;
        tycoon::InputManager::simulatedClickButton() = "LobbyMenu_StartButton";
        const auto started = [](engine::Engine& on) {
            const engine::EngineScope scope(on);
            return tycoon::OnlineController::instance()->isGameStarted();
        };
        // Each device stops at the frame its game started in, so what follows is the same
        // number of frames into the game however long the network took.
        if (!run([&] { return started(e); }, [&] { return started(*other_); })) return false;
        for (int i = 0; i < 30; ++i) {  // the first turn begins
            e.frame(kFrame);
            frameOther();
        }
        return true;
    }
    // A press on the other device, and the frames that see it.
    void pressThere(const std::string& button) {
        const engine::EngineScope scope(*other_);
        tycoon::InputManager::simulatedClickButton() = button;
        backend_->runFrames(3);
    }
    // Waits (without a frame here, so the picture does not depend on the network's speed) until
    // as many calls as sent have come.
    bool callsCame(std::uint64_t calls) {
        engine::RoomClient& client = e_->subsystem<engine::RoomClient>();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (client.callsArrived() < calls)
            if (std::chrono::steady_clock::now() > until) return false;
            else std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }

private:
    static engine::RoomServerOptions loopback() {
        engine::RoomServerOptions options;
        options.address = "127.0.0.1";
        options.port = 0;
        return options;
    }
    void openOnline(engine::Engine& on, const char* name) {
        tycoon::GameManager& gm = tycoon::GameManager::instance();
        gm.isOnline = true;
        gm.setupOnOpen = true;
        gm.setHumanName(name);
        on.loadSceneNow(scenes::kGame);
        tycoon::OnlineController::instance()->serviceAddress = "ws://127.0.0.1:" + std::to_string(server_.port());
    }
    void frameOther() {
        const engine::EngineScope scope(*other_);
        backend_->runFrames(1);
    }
    // Frames of each device until its condition holds, for ten seconds at most.
    bool run(const std::function<bool()>& here, const std::function<bool()>& there) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            const bool hereDone = here(), thereDone = there();
            if (hereDone && thereDone) return true;
            if (std::chrono::steady_clock::now() > until) return false;
            if (!hereDone) e_->frame(kFrame);
            if (!thereDone) frameOther();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    engine::RoomServer server_;
    engine::Engine* e_ = nullptr;
    std::unique_ptr<engine::Engine> other_;
    std::unique_ptr<engine::HeadlessBackend> backend_;
};

// The messages popup, open on BORIS for a text being typed, while BORIS's "HAHAHA!" to ANNA
// shows on his panel (in each device's language).
bool quickMessages(Stage& s, OnlineRoom& room) {
    if (!room.start(s.engine())) return false;
    const std::uint64_t calls = s.engine().subsystem<engine::RoomClient>().callsArrived();
    room.pressThere("MessageButton0");
    room.pressThere("MessagesMenu_HahahaButton");
    if (!room.callsCame(calls + 1) || !s.press("MessageButton1") || !s.press("MessagesMenu_WriteCustomButton")) return false;
    engine::Input::of(s.engine()).typeText("Good game!");
    for (int i = 0; i < 3; ++i) s.engine().frame(kFrame);
    return shown(s.popups().messagesPage);
}

struct Popup {
    const char* name;
    bool (*reach)(Stage&);
    /// Shown over the menu's choice popups' stage, not in a solo game.
    bool inMenu = false;
    /// A screen of an online game, reached in a room of two (then reach is not used).
    bool (*reachOnline)(Stage&, OnlineRoom&) = nullptr;
};

// A popup of the menu's stage opened as its button opens it, and given a moment to settle.
bool showMenuPopup(Stage& s, engine::Engine& e, const char* root) {
    engine::GameObject* popup = e.activeScene().find(root, true);
    if (!popup) return false;
    popup->setActive(true);
    s.wait(3.0);
    return popup->activeInHierarchy();
}

// Every flag at once, in the order of the country list, as a sheet to look them over by.
bool flagSheet(Stage& s, engine::Engine& e) {
    const auto flags = engine::SpriteRegistry::instance().folder("Flags");
    if (flags.empty()) return false;
    constexpr int kColumns = 16;
    const float cell = 1.0f / 12.5f, width = cell * kColumns;
    engine::GameObject& sheet = e.createObject("FlagSheet");
    sheet.transform().setPosition({scenes::kUiOriginX, 0, 0});
    for (size_t i = 0; i < flags.size(); ++i) {
        engine::GameObject& f = e.createObject(flags[i]->name, &sheet.transform());
        f.layer = scenes::kUiLayer;
        const int row = static_cast<int>(i) / kColumns, column = static_cast<int>(i) % kColumns;
        f.transform().setLocalPosition({-width / 2.0f + cell * (static_cast<float>(column) + 0.5f), 0.5f - cell * (static_cast<float>(row) + 0.55f), 0});
        auto& r = f.addComponent<engine::SpriteRenderer>();
        r.sprite = flags[i];
        r.size = {cell * 0.9f, cell * 0.9f * 0.75f};
    }
    s.wait(0.1);
    return true;
}

constexpr Popup kPopups[] = {
    {"start", [](Stage& s) { return shown(s.popups().startMenu); }},
    {"queue", [](Stage& s) { return s.toQueue(); }},
    // A game left after a few turns: opened again, the scene offers to continue it.
    {"continue",
     [](Stage& s) {
         if (!s.play([] { return tycoon::GameStateSaver::instance().isGameSaved(); }) || !s.humansRoll()) return false;
         return s.openSoloGame() && shown(s.popups().loadSavedGameMenu);
     }},
    {"buy", [](Stage& s) { return s.play([&] { return shown(s.popups().buyMenu); }); }},
    {"card", [](Stage& s) { return s.play([&] { return shown(s.popups().infoMenu); }); }},
    {"jail", [](Stage& s) { return s.play([&] { return shown(s.popups().jailMenu); }); }},
    {"auction", [](Stage& s) { return s.play([&] { return shown(s.popups().auctionMenu); }); }},
    {"trade", [](Stage& s) { return s.play([&] { return shown(s.popups().tradeMenu); }); }},
    {"bankrupt", [](Stage& s) { return s.play([&] { return shown(s.popups().bankruptMenu); }); }},
    // The end screen, once its rows have come in one by one (the rating dialog of a win put off,
    // as a player would).
    {"end",
     [](Stage& s) {
         if (!s.play([&] { return shown(s.popups().winLooseMenu); })) return false;
         if (shown(engine::Engine::current().find("RateUsDialog"))) s.press("RateUs_LaterButton");
         s.wait(4.0);
         return true;
     }},
    // The services' screens over the human's turn: a house card a second into its countdown, the
    // notice of an achievement, the achievements and leaderboards pages, the rating dialog.
    {"ad",
     [](Stage& s) {
         if (!s.humansRoll()) return false;
         engine::Engine::current().prefs().setInt(tycoon::AdsController::houseAdsIntervalSetting, 0);
         tycoon::AdsController::showInterstitial("solo_turn");
         s.wait(1.2);
         return shown(engine::Engine::current().find("HouseAd"));
     }},
    {"toast",
     [](Stage& s) {
         if (!s.humansRoll()) return false;
         tycoon::PlayServiceUtilScript::reportAchievement(tycoon::PlayServiceUtilScript::A_ALL_TRANSPORTS);
         s.wait(0.5);
         return shown(engine::Engine::current().find("AchievementToast"));
     }},
    {"achievements",
     [](Stage& s) {
         if (!s.humansRoll()) return false;
         unlockShotAchievements();
         s.wait(3.5);  // the notice of the unlock has gone
         tycoon::InputManager::simulatedClickButton() = "Achievements";
         s.wait(0.5);
         return shown(engine::Engine::current().find("ServicesPage"));
     }},
    {"leaderboards",
     [](Stage& s) {
         if (!s.humansRoll()) return false;
         tycoon::PlayServiceUtilScript::instance()->connect();
         s.wait(0.2);
         submitShotScores();
         tycoon::InputManager::simulatedClickButton() = "Leaderboard";
         s.wait(0.5);
         return shown(engine::Engine::current().find("ServicesPage"));
     }},
    {"rate", [](Stage& s) { return s.humansRoll() && tycoon::RateUsUtil::showDialog() && (s.wait(0.3), true); }},
    {"pause", [](Stage& s) { return s.humansRoll() && s.press("PauseButton") && shown(s.popups().pauseMenu); }},
    // A square's card: a tap on a square of the human's own between rolls.
    {"landinfo",
     [](Stage& s) {
         if (!s.play([&] { return Stage::ownSquare() >= 0; }) || !s.humansRoll()) return false;
         tycoon::GameMenuController::instance()->clickOnLandEvent(Stage::ownSquare());
         s.wait(0.5);
         return shown(s.popups().landInfoMenu);
     }},
    // The house builder: the driver opens it once its seat can build.
    {"build", [](Stage& s) { return s.play([&] { return shown(s.popups().buildMenu); }); }},
    // The mortgage card: the board mode, then a tap on a square of the human's own.
    {"mortgage",
     [](Stage& s) {
         if (!s.play([&] { return Stage::ownSquare() >= 0; }) || !s.humansRoll() || !s.press("MortgageButton")) return false;
         tycoon::GameMenuController::instance()->clickOnLandEvent(Stage::ownSquare());
         s.wait(0.5);
         return shown(s.popups().mortgageMenu);
     }},
    // The menu's choice popups, and every flag on one sheet.
    {"countries", [](Stage& s) { return showMenuPopup(s, s.engine(), "countrySelrctorPopup"); }, true},
    {"characters", [](Stage& s) { return showMenuPopup(s, s.engine(), "characterSelrctorPopup"); }, true},
    {"flags", [](Stage& s) { return flagSheet(s, s.engine()); }, true},
    {"messages", nullptr, false, quickMessages},
};

}  // namespace

void unlockShotAchievements() {
    using tycoon::PlayServiceUtilScript;
    for (const char* a : {PlayServiceUtilScript::A_WON_FIRST_SOLO, PlayServiceUtilScript::A_ALL_COMPANIES})
        PlayServiceUtilScript::reportAchievement(a);
}

void submitShotScores() {
    using tycoon::PlayServiceUtilScript;
    for (long long points : {62, 55, 71}) tycoon::ScoreSystem::submitScore(points, PlayServiceUtilScript::LEADERBOARD_TOP_PLAYERS_NAME);
    for (long long worth : {18450, 22100})
        tycoon::ScoreSystem::submitScore(worth * 1000, PlayServiceUtilScript::LEADERBOARD_TOP_NET_WORTH_NAME);
}

std::string shotPopups() {
    std::string names;
    for (const Popup& p : kPopups) names += (names.empty() ? "" : "|") + std::string(p.name);
    return names;
}

bool openPopupForShot(engine::Engine& engine, const ShotSettings& settings, std::string* error, std::shared_ptr<void>* keep) {
    const Popup* popup = nullptr;
    for (const Popup& p : kPopups)
        if (settings.popup == p.name) popup = &p;
    if (!popup) {
        *error = "--popup must be one of " + shotPopups() + ", not \"" + settings.popup + "\"";
        return false;
    }
    // Straight into the game scene, as the menu's way into a solo game opens it.
    scenes::registerAll(engine);
    Stage stage(engine);
    if (popup->inMenu) {
        engine.registerScene("choices", scenes::buildChoicePopupsStage);
        engine.loadSceneNow("choices");
        if (!popup->reach(stage)) {
            *error = std::string("the ") + popup->name + " screen did not open";
            return false;
        }
        return true;
    }
    if (popup->reachOnline) {
        auto room = std::make_shared<OnlineRoom>();
        *keep = room;
        if (!popup->reachOnline(stage, *room)) {
            *error = std::string("the ") + popup->name + " screen did not open in a room of two on the loopback interface";
            return false;
        }
        return true;
    }
    engine.loadSceneNow(scenes::kMenu);
    if (!stage.openSoloGame()) {
        *error = "the game scene did not open its way into a solo game";
        return false;
    }
    if (!popup->reach(stage)) {
        *error = std::string("the ") + popup->name + " screen did not open (seed " + std::to_string(settings.seed) + ")";
        return false;
    }
    return true;
}

}  // namespace runners
