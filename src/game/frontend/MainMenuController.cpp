/*
 * Runs the menu by polling: each update reads the shared clicked button, and take() empties it
 * once a branch has claimed it. The controller handles the popups, the game starts, back and quit,
 * while HomeMenuScript handles the names beginning with HomeMenu_, which the controller leaves in
 * place. Starting a game sets the flags the game scene will read, runs the advertisement step and
 * only then asks for the scene, which the next update loads. The displayed player data is polled
 * too, by a repeating refresh.
 */
#include "game/frontend/MainMenuController.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/store/PrefsStore.h"
#include "game/l10n/PlayerDataScript.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/presentation/MusicScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/progress/GameStateSaver.h"
#include "game/progress/ScoreSystem.h"
#include "game/progress/UserModel.h"
#include "game/services/AdsController.h"
#include "game/services/RateUsUtil.h"
#include "game/services/StatisticsUtil.h"
#include "game/setup/GameManager.h"
#include "game/setup/TimerUtil.h"
#include "game/ui/InputManager.h"

namespace tycoon {
namespace {

void setShown(engine::GameObject* o, bool on) {
    if (o) o->setActive(on);
}
bool shown(const engine::GameObject* o) { return o && o->activeSelf(); }

// The click, consumed, with the menu's click sound and its analytics event when it has one.
void take(const char* event) {
    // Both update methods read this same string; left filled, the click would be handled again on
    // the next frame.
    InputManager::clickedButton().clear();
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2));
    if (event) StatisticsUtil::trackEvent(event);
}

}  // namespace

MainMenuController::MainMenuController() {
    registerMethod("refresh", &MainMenuController::refresh);
}

void MainMenuController::awake() {
    GameManager::instance().isOnline = false;
    becomeInstance();
}

void MainMenuController::onDestroy() { leaveInstance(); }

void MainMenuController::start() {
    refresh();
    // Changes made in the popups reach the home page through this repetition, within about half a
    // second, with no call from the popups.
    invokeRepeating("refresh", 0.5f, 0.5f);
    // Pages may be active in the scene as authored, so all are hidden before the home page alone
    // is shown.
    closeAllPages();
    setShown(popups.homeMenu, true);
    if (MusicScript* music = MusicScript::instance()) music->resume();
    TimerUtil::release();
    // Only a player who has won a game is asked for a rating: a first start is no time for it.
    const ScoreSystem& scores = ScoreSystem::instance();
    using Key = ScoreSystem::IntegerMemoryKeys;
    if (scores.getIntValue(Key::WonSoloGames) + scores.getIntValue(Key::WonOnlineGames) > 0) RateUsUtil::showDialog();
}

void MainMenuController::update() {
    // Tested before any input, so a back key or click in the loading frame can't start something
    // else. The request was made after this test in an earlier update, or from outside it.
    if (isLoadingScene) {
        setShown(popups.homeMenu, false);
        setShown(popups.loadingPage, true);
        lateOpenScene();
        isLoadingScene = false;
        return;
    }
    backButtonHandler();
    // Taken by value, since take() clears the original.
    const std::string clicked = InputManager::clickedButton();
    if (clicked.empty()) return;
    if (clicked == "CountriesPopup") {
        take("countries_page");
        setShown(popups.countrySelrctorPopup, true);
    } else if (clicked == "CharactersPopup") {
        take("avatar_page");
        setShown(popups.characterSelrctorPopup, true);
    } else if (clicked == "NewGameButton") {
        take("new_game_page");
        startGame(Start::NewSolo);
    } else if (clicked == "LoadGameButton") {
        take("load_game_page");
        startGame(Start::SavedSolo);
    } else if (clicked == "NewOnlineGameButton") {
        take("online_game_page");
        startGame(Start::Online);
    } else if (clicked == "BackButton") {
        take(nullptr);
        backButtonPressed();
    } else if (clicked == "QuitButton") {
        take(nullptr);
        GameManager::instance().quit();
    }
}

void MainMenuController::startGame(Start start) {
    // Only a new solo game discards the save; going online leaves it for a later continue.
    if (start == Start::NewSolo) GameStateSaver::instance().removeSavedGame();
    GameManager& gm = GameManager::instance();
    gm.isOnline = start == Start::Online;
    // The game scene opens on its way into the game: the lobby online, the continue popup for a
    // saved game, else the new-game popup.
    gm.setupOnOpen = true;
    showAds();
    loadScene("game");
}

void MainMenuController::refresh() {
    GameManager& gm = GameManager::instance();
    const std::string name = gm.getHumanName();
    for (engine::TextMesh* t : playerNames)
        if (t) t->text = name;
    const std::string country = gm.country();
    // The flag is looked up only when the country differs from the sprite shown, which spares a
    // lookup on each half-second refresh.
    if (flag && (!flag->sprite || flag->sprite->name != country)) flag->sprite = PlayerDataScript::getFlag(country);
    const int character = gm.character();
    // Character pictures are named by their number, so character 2 is compared with a sprite named
    // "2".
    if (characterSprite && (!characterSprite->sprite || characterSprite->sprite->name != std::to_string(character)))
        characterSprite->sprite = PlayerDataScript::getCharacterSprite(character);
    // The human's colour index must lie between 0 and 3, the range of colors; it isn't checked
    // here.
    const glm::vec4& color = colors[static_cast<size_t>(gm.getHumanColorIndex())];
    for (engine::MeshRenderer* r : coloredMeshes)
        if (r && r->sharedMaterial()) r->sharedMaterial()->color = color;
    if (pointsAmount) pointsAmount->text = std::to_string(UserModel::instance().getPoints());
}

void MainMenuController::showAds() {
    engine::PrefsStore& prefs = engine().prefs();
    const int run = prefs.getInt("isFirstRun", 0);
    // The counter goes 0, 1, 2, 3 over the first three starts and then stays at 3, so the fourth
    // start is the first to reach the interstitial.
    if (run >= 3) AdsController::showInterstitial("first_run");
    else prefs.setInt("isFirstRun", run + 1);
}

void MainMenuController::closeAllPages() {
    // The loading page isn't in this list, so closing the pages leaves it as it is.
    for (engine::GameObject* page : {popups.homeMenu, popups.rulesMenu, popups.settingsMenu, popups.statisticsMenu,
                                     popups.countrySelrctorPopup, popups.characterSelrctorPopup})
        setShown(page, false);
}

void MainMenuController::backButtonPressed() {
    MenuController::backButtonPressed();
    // A choice popup stands over the home page: the back key closes it before it leaves.
    if (shown(popups.countrySelrctorPopup) || shown(popups.characterSelrctorPopup)) {
        // Hides the home page along with the popup, which is why it is shown again right after.
        closeAllPages();
        setShown(popups.homeMenu, true);
        return;
    }
    // Must come after the popup test: the home page stays active beneath a popup, and testing it
    // first would quit the game instead of closing the popup.
    if (shown(popups.homeMenu)) {
        GameManager::instance().quit();
        return;
    }
    closeAllPages();
    setShown(popups.homeMenu, true);
}

// Takes the same delayed route as starting a game, so the loading page shows here too.
void MainMenuController::reload() { loadScene("menu"); }

// Checked each time the page is enabled, so the button follows the save when the player returns
// from another page.
void HomeMenuScript::onEnable() { setShown(loadAutoSaveButton, GameStateSaver::instance().isGameSaved()); }

namespace {
// The home page's buttons that put another page in its place.
struct PageButton {
    const char* button;
    const char* event;
    // A pointer to member, so the table can be constant while the page itself is picked from the
    // live controller's popups at the click.
    engine::GameObject* MainMenuController::Popups::*page;
};
constexpr PageButton kPageButtons[] = {
    {"HomeMenu_SettingsButton", "settings_page", &MainMenuController::Popups::settingsMenu},
    {"HomeMenu_StatisticsButton", "stats_page", &MainMenuController::Popups::statisticsMenu},
    {"HomeMenu_RulesButton", "rules_page", &MainMenuController::Popups::rulesMenu},
};
}  // namespace

void HomeMenuScript::update() {
    const std::string clicked = InputManager::clickedButton();
    MainMenuController* menu = MainMenuController::instance();
    // Between scenes there is no controller; the click is then left unclaimed.
    if (clicked.empty() || !menu) return;
    MainMenuController::Popups& p = menu->popups;
    if (clicked == "HomeMenu_CountriesButton") {
        take("countries_page");
        setShown(p.countrySelrctorPopup, true);  // over the home page, which stays
        return;
    }
    for (const PageButton& b : kPageButtons)
        if (clicked == b.button) {
            take(b.event);
            // Unlike the country popup, these pages replace the home page, so the back key finds
            // it hidden and returns to it instead of quitting.
            setShown(p.homeMenu, false);
            setShown(p.*b.page, true);
            return;
        }
}

}  // namespace tycoon
