#include "runners/MenuShot.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/frontend/MainMenuController.h"
#include "game/ui/InputManager.h"
#include "runners/Programs.h"
#include "scenes/Scenes.h"

namespace runners {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

struct Page {
    const char* name;
    const char* button;  ///< the home page's button that opens it; null for the home page itself
    engine::GameObject* tycoon::MainMenuController::Popups::*popup;
};

constexpr Page kPages[] = {
    {"home", nullptr, &tycoon::MainMenuController::Popups::homeMenu},
    {"settings", "HomeMenu_SettingsButton", &tycoon::MainMenuController::Popups::settingsMenu},
    {"statistics", "HomeMenu_StatisticsButton", &tycoon::MainMenuController::Popups::statisticsMenu},
    {"rules", "HomeMenu_RulesButton", &tycoon::MainMenuController::Popups::rulesMenu},
    {"countries", "HomeMenu_CountriesButton", &tycoon::MainMenuController::Popups::countrySelrctorPopup},
    {"characters", "CharactersPopup", &tycoon::MainMenuController::Popups::characterSelrctorPopup},
};

void frames(engine::Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.frame(kFrame);
}

}  // namespace

std::string shotPages() {
    std::string names;
    for (const Page& p : kPages) names += (names.empty() ? "" : "|") + std::string(p.name);
    return names;
}

bool openPageForShot(engine::Engine& engine, const ShotSettings& settings, std::string* error) {
    const Page* page = nullptr;
    for (const Page& p : kPages)
        if (settings.page == p.name) page = &p;
    if (!page) {
        *error = "--page must be one of " + shotPages() + ", not \"" + settings.page + "\"";
        return false;
    }
    scenes::registerAll(engine);
    engine.loadSceneNow(scenes::kMenu);
    frames(engine, 3);
    if (page->button) {
        tycoon::InputManager::simulatedClickButton() = page->button;
        frames(engine, 3);
    }
    // The look of a button under the mouse or held eases over a few frames.
    frames(engine, 15);
    const tycoon::MainMenuController* menu = tycoon::MainMenuController::instance();
    const engine::GameObject* shown = menu ? menu->popups.*page->popup : nullptr;
    if (!shown || !shown->activeInHierarchy()) {
        *error = std::string("the menu's ") + page->name + " page did not open";
        return false;
    }
    return true;
}

}  // namespace runners
