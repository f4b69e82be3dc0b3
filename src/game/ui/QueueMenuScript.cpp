/*
 * Presents the seats of a new solo game one after another and starts play on OK. Enabling the
 * screen creates the game with its start held back, blanks the rows and launches the showItems
 * routine, which enables the OK button at the end. That button leads through update to startGame,
 * which hides the screen, brings up the game interface and schedules the start.
 */
#include "game/ui/QueueMenuScript.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/setup/GameManager.h"
#include "game/setup/GameStarter.h"
#include "game/turn/PawnController.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"
#include "game/ui/SeatRows.h"

namespace tycoon {

QueueMenuScript::QueueMenuScript() { registerRoutine("showItems", &QueueMenuScript::showItems); }

void QueueMenuScript::awake() {
    // Remembered before any row is coloured, so prepareItems can restore the original look on each
    // showing.
    if (pawns[0]) defaultMaterial = pawns[0]->sharedMaterial();
    if (numbers[0]) defaultColor = numbers[0]->color;
}

void QueueMenuScript::onEnable() {
    // Hidden until the last seat is revealed; it also stays hidden when no new game could be made.
    if (okButton) okButton->setActive(false);
    // The seats are drawn here; the game waits for this screen's OK.
    if (!GameStarter::newSoloGame(GameStarter::Start::Later)) return;
    prepareItems();
    startCoroutine("showItems");
}

void QueueMenuScript::prepareItems() {
    const int players = GameManager::instance().numberOfPlayers;
    for (size_t i = 0; i < 4; ++i) {
        // Rows beyond the number of players are hidden: with three players, the row at index 3
        // goes.
        const bool inPlay = static_cast<int>(i) < players;
        resetSeatRow(numbers[i], pawns[i], defaultMaterial, defaultColor, inPlay);
        if (names[i]) {
            names[i]->color = defaultColor;
            names[i]->text = "";
            names[i]->gameObject().setActive(inPlay);
        }
    }
}

engine::Routine QueueMenuScript::showItems() {
    const PawnController* pc = PawnController::instance();
    const int players = GameManager::instance().numberOfPlayers;
    co_await engine::WaitForSeconds{showWait};
    for (int seat = 0; seat < players && seat < 4; ++seat) {
        const auto i = static_cast<size_t>(seat);
        // Without a pawn controller the name keeps the default colour.
        const glm::vec4 color = pc ? pc->colors[i] : defaultColor;
        revealSeatRow(numbers[i], pawns[i], seat);
        if (names[i]) {
            const PawnScript* pawn = PawnController::getPlayer(seat);
            names[i]->color = color;
            names[i]->text = pawn && pawn->getModel() ? pawn->getModel()->playerName : "";
        }
        SoundEffects::playSound(SoundEffects::clip(&SoundEffects::showPawnInOrder));
        co_await engine::WaitForSeconds{showWait};
        // The second wait separates two seats; it is skipped after the last, so OK follows sooner.
        if (seat + 1 < players) co_await engine::WaitForSeconds{showWait};
    }
    if (okButton) okButton->setActive(true);
}

void QueueMenuScript::update() {
    std::string& clicked = InputManager::clickedButton();
    if (clicked != "QueueMenu_OKButton") return;
    clicked.clear();
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick));
    startGame();
}

void QueueMenuScript::startGame() {
    gameObject().setActive(false);
    // The game still starts when there is no menu controller.
    if (GameMenuController* menu = GameMenuController::instance()) menu->showGameUI();
    GameStarter::startSoon();
}

}  // namespace tycoon
