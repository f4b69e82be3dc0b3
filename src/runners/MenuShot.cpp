#include "runners/MenuShot.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/frontend/MainMenuController.h"
#include "game/ui/InputManager.h"
#include "game/ui/PlayServiceUtilScript.h"
#include "runners/PopupShot.h"
#include "runners/Programs.h"
#include "scenes/Scenes.h"

namespace runners {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

void frames(engine::Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.frame(kFrame);
}

template <engine::GameObject* tycoon::MainMenuController::Popups::*popup>
const engine::GameObject* menuPopup() {
    const tycoon::MainMenuController* menu = tycoon::MainMenuController::instance();
    return menu ? menu->popups.*popup : nullptr;
}

const engine::GameObject* servicesPage() { return engine::Engine::current().find("ServicesPage"); }

// A player who has played a while: two achievements unlocked (their notices gone by the time
// the page opens) and a few scores on both leaderboards.
void playedAWhile(engine::Engine& e) {
    using tycoon::PlayServiceUtilScript;
    if (PlayServiceUtilScript* services = PlayServiceUtilScript::instance()) services->connect();
    frames(e, 6);
    unlockShotAchievements();
    submitShotScores();
    frames(e, 220);  // the two notices, one after the other
}

struct Page {
    const char* name;
    const char* button;  ///< the home page's button that opens it; null for the home page itself
    const engine::GameObject* (*shown)();
    void (*prepare)(engine::Engine&) = nullptr;
};

using Popups = tycoon::MainMenuController::Popups;
constexpr Page kPages[] = {
    {"home", nullptr, &menuPopup<&Popups::homeMenu>},
    {"settings", "HomeMenu_SettingsButton", &menuPopup<&Popups::settingsMenu>},
    {"statistics", "HomeMenu_StatisticsButton", &menuPopup<&Popups::statisticsMenu>},
    {"rules", "HomeMenu_RulesButton", &menuPopup<&Popups::rulesMenu>},
    {"countries", "HomeMenu_CountriesButton", &menuPopup<&Popups::countrySelrctorPopup>},
    {"characters", "CharactersPopup", &menuPopup<&Popups::characterSelrctorPopup>},
    {"achievements", "Achievements", &servicesPage, &playedAWhile},
    {"leaderboards", "Leaderboard", &servicesPage, &playedAWhile},
};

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
    if (page->prepare) page->prepare(engine);
    if (page->button) {
        tycoon::InputManager::simulatedClickButton() = page->button;
        frames(engine, 3);
    }
    // The look of a button under the mouse or held eases over a few frames.
    frames(engine, 15);
    const engine::GameObject* shown = page->shown();
    if (!shown || !shown->activeInHierarchy()) {
        *error = std::string("the menu's ") + page->name + " page did not open";
        return false;
    }
    return true;
}

}  // namespace runners
