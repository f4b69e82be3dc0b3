/*
 * Runs the settings screen of a new solo game and starts that game. start() loads the saved
 * settings into GameManager and puts them on the widgets; update() then works the other way,
 * copying changed widget values into GameManager and the preferences. GameManager holds the state
 * both share, and the robot rows and difficulty marks are redrawn from it, not from the widgets.
 * The start button hides this screen, shows the queue menu and pauses the music.
 */
#include "game/ui/StartMenuScript.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/store/PrefsStore.h"
#include "game/presentation/MusicScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/progress/GameStateSaver.h"
#include "game/progress/ScoreSystem.h"
#include "game/progress/UserModel.h"
#include "game/services/StatisticsUtil.h"
#include "game/setup/GameManager.h"
#include "game/setup/TimerUtil.h"
#include "game/ui/CheckBoxScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"
#include "game/ui/SliderScript.h"

namespace tycoon {
namespace {

engine::PrefsStore& prefs() { return engine::Engine::current().prefs(); }
void play(engine::AudioClip* SoundEffects::*clip) { SoundEffects::playSound(SoundEffects::clip(clip)); }
void setShown(engine::GameObject* o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

void StartMenuScript::start() {
    GameMenuController* menu = GameMenuController::instance();
    if (menu) setShown(menu->popups.gameUI, false);
    TimerUtil::release();
    if (MusicScript::instance()) MusicScript::instance()->resume();

    GameManager& gm = GameManager::instance();
    // Has to run before the widgets are set up, because their defaults are read from gm just
    // below.
    gm.setupSavedSettings();
    if (numberOfPlayers) {
        numberOfPlayers->defaultValue = gm.numberOfPlayers;
        numberOfPlayers->setup();
    }
    // The starting cash keeps its authored default: it is not carried from game to game.
    if (initialCash) initialCash->setup();
    if (rentInJail) {
        rentInJail->defaultValue = gm.rentInJail;
        rentInJail->setup();
    }
    // Both colours take number2's red, green and blue and drop its own alpha, so opacity alone
    // tells the chosen caption from the others. They are needed before setupPlayerHardness()
    // paints with them.
    if (number2) {
        activeColor = glm::vec4(glm::vec3(number2->color), 1.0f);
        passiveColor = glm::vec4(glm::vec3(number2->color), 0.2f);
    }
    setupNumberOfPlayers();
    setupPlayerHardness();
    StatisticsUtil::trackEvent("game_solo_start");
}

void StartMenuScript::update() {
    GameManager& gm = GameManager::instance();
    // A reference to the shared click name, so clear() consumes the click for later readers too,
    // and no further name in this method matches it.
    std::string& clicked = InputManager::clickedButton();
    int* const hardness[3] = {&gm.player1Hardness, &gm.player2Hardness, &gm.player3Hardness};
    // Names count from 1 and stored levels from 0: "StartMenu_P2_H3" sets player2Hardness to 2.
    for (int p = 1; p <= 3; ++p)
        for (int h = 1; h <= 3; ++h)
            if (clicked == "StartMenu_P" + std::to_string(p) + "_H" + std::to_string(h)) {
                clicked.clear();
                play(&SoundEffects::switchClick);
                *hardness[p - 1] = h - 1;
                setupPlayerHardness();
            }
    if (clicked == "StartMenu_StartButton") {
        clicked.clear();
        play(&SoundEffects::buttonClick);
        // The point of no return: the old game goes before the new one writes anything.
        GameStateSaver::instance().removeSavedGame();
        prefs().setInt("initialCash", gm.initialCash);  // read back when this game is continued
        ScoreSystem::instance().increment(ScoreSystem::IntegerMemoryKeys::PlayedSoloGames, 1);
        GameMenuController* menu = GameMenuController::instance();
        gameObject().setActive(false);
        if (menu) setShown(menu->popups.queueMenu, true);
        if (MusicScript::instance()) MusicScript::instance()->pause();
        UserModel::instance().takePointsOnStart();
        play(&SoundEffects::buttonClick);
        // Leaves before the widget comparisons below, so the game starts with the values that
        // earlier updates put into gm.
        return;
    }

    // A difference from gm is the sign that the widget was moved. Copying the value into gm ends
    // the difference, so a change is written to the preferences once and not on every update.
    if (numberOfPlayers && numberOfPlayers->getValue() != gm.numberOfPlayers) {
        gm.numberOfPlayers = numberOfPlayers->getValue();
        prefs().setInt("numberOfPlayers", gm.numberOfPlayers);
        setupNumberOfPlayers();
    }
    if (initialCash && initialCash->getValue() != gm.initialCash) {
        gm.initialCash = initialCash->getValue();
        prefs().setInt("initialCash", gm.initialCash);
    }
    if (rentInJail && rentInJail->getValue() != gm.rentInJail) {
        gm.rentInJail = rentInJail->getValue();
        prefs().setInt("rentInJail", gm.rentInJail ? 1 : 0);
    }
}

// The human has no row here: 2 players show one robot row, 3 show two and 4 show three.
void StartMenuScript::setupNumberOfPlayers() {
    const int players = GameManager::instance().numberOfPlayers;
    setShown(player1, true);
    setShown(player2, players >= 3);
    setShown(player3, players >= 4);
}

// Writes all three levels and repaints all three rows whichever one changed, so start() can use it
// for the first painting as well.
void StartMenuScript::setupPlayerHardness() {
    const GameManager& gm = GameManager::instance();
    prefs().setInt("player1Hardness", gm.player1Hardness);
    prefs().setInt("player2Hardness", gm.player2Hardness);
    prefs().setInt("player3Hardness", gm.player3Hardness);
    const struct {
        int chosen;
        Row& captions;
        RowButtons& buttons;
    } rows[] = {{gm.player1Hardness, player1Hardness, player1HardnessButtons},
                {gm.player2Hardness, player2Hardness, player2HardnessButtons},
                {gm.player3Hardness, player3Hardness, player3HardnessButtons}};
    for (const auto& row : rows)
        for (int level = 0; level < 3; ++level) {
            // A level outside 0 to 2 matches no column and leaves its whole row passive.
            const bool on = level == row.chosen;
            if (engine::TextMesh* caption = row.captions[static_cast<size_t>(level)]) caption->color = on ? activeColor : passiveColor;
            if (engine::MeshRenderer* button = row.buttons[static_cast<size_t>(level)])
                button->setSharedMaterial(on ? activeButtonMaterial : passiveButtonMaterial);
        }
}

}  // namespace tycoon
