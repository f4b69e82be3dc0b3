#include "game/players/HumanPlayer.h"

#include "engine/core/GameObject.h"
#include "game/progress/GameStateSaver.h"
#include "game/setup/Registry.h"
#include "game/turn/PawnController.h"
#include "game/ui/GameMenuController.h"

namespace tycoon {
namespace {
void setShown(engine::GameObject* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void HumanPlayer::doRoll() {
    GameMenuController* menu = GameMenuController::instance();
    if (!menu) return;
    const bool onlyEndTurn = GameStateSaver::instance().isPlayerTurnDone();
    setShown(menu->endTurnButton, onlyEndTurn);
    setShown(menu->rollButton, !onlyEndTurn);
    menu->showPlayerActionButtons();
}

void HumanPlayer::finishTurn(int doublesCount) {
    PawnController* pc = PawnController::instance();
    if (!pc) return;
    if (doublesCount <= 2 && Registry::getInt("isDouble") > 0) {
        pc->doNextRoll();
        return;
    }
    GameMenuController* menu = GameMenuController::instance();
    if (getCash() < 0) {
        if (menu) {
            setShown(menu->bankruptButton, true);
            setShown(menu->endTurnButton, false);
        }
        pc->invokeRepeating("removeBankruptButton", 0.5f, 0.5f);
    } else {
        if (menu) {
            setShown(menu->bankruptButton, false);
            setShown(menu->endTurnButton, true);
            setShown(menu->rollButton, false);
        }
        GameStateSaver::instance().setPlayerTurnIsDone(true);
    }
    if (menu) menu->showPlayerActionButtons();
}

}  // namespace tycoon
