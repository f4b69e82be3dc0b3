#include "runners/PopupShot.h"

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/setup/GameManager.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"
#include "runners/Programs.h"
#include "scenes/Scenes.h"

namespace runners {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

bool shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }

// The game as a player goes through it, one frame at a time on the game's clock.
class Stage {
public:
    explicit Stage(engine::Engine& e) : e_(e) {}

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

    // The game scene opened as `tycoon` opens it: the new-game popup, or the continue popup
    // when a game is saved.
    bool openSoloGame() {
        tycoon::GameManager::instance().openSoloGame();
        return until([&] { return tycoon::GameMenuController::instance() && (shown(popups().startMenu) || shown(popups().loadSavedGameMenu)); },
                     5.0);
    }
    // The new-game popup's start and the turn-order screen, up to its OK.
    bool toQueue() { return shown(popups().startMenu) && press("StartMenu_StartButton") && until([&] { return shown(e_.find("QueueMenu_OKButton")); }, 10.0); }
    bool startGame() { return toQueue() && press("QueueMenu_OKButton") && until([&] { return shown(popups().gameUI); }, 5.0); }

private:
    engine::Engine& e_;
};

struct Popup {
    const char* name;
    bool (*reach)(Stage&);
};

constexpr Popup kPopups[] = {
    {"start", [](Stage& s) { return shown(s.popups().startMenu); }},
    {"queue", [](Stage& s) { return s.toQueue(); }},
    // A game left after a few turns: opened again, the scene offers to continue it.
    {"continue",
     [](Stage& s) {
         if (!s.startGame()) return false;
         s.wait(20.0);
         return s.openSoloGame() && shown(s.popups().loadSavedGameMenu);
     }},
};

}  // namespace

std::string shotPopups() {
    std::string names;
    for (const Popup& p : kPopups) names += (names.empty() ? "" : "|") + std::string(p.name);
    return names;
}

bool openPopupForShot(engine::Engine& engine, const ShotSettings& settings, std::string* error) {
    const Popup* popup = nullptr;
    for (const Popup& p : kPopups)
        if (settings.popup == p.name) popup = &p;
    if (!popup) {
        *error = "--popup must be one of " + shotPopups() + ", not \"" + settings.popup + "\"";
        return false;
    }
    scenes::registerAll(engine);
    engine.loadSceneNow(scenes::kMenu);
    Stage stage(engine);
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
