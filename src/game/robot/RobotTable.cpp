/*
 * Counts the seats still playing afresh on each call and derives the end of a robot-only game from
 * that.
 */
#include "game/robot/RobotTable.h"

#include <algorithm>

#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"

namespace tycoon {

int seatsInGame() {
    // Keeps the seat index within 0..3 whatever the setting holds.
    const int players = std::clamp(GameManager::instance().numberOfPlayers, 0, 4);
    int left = 0;
    for (int i = 0; i < players; ++i) {
        const PawnScript* p = PawnController::getPlayer(i);
        if (p && p->getModel() && !p->getModel()->getIsBankrupt()) ++left;
    }
    return left;
}

bool isRobotGameOver() { return PawnController::humanId() == -1 && seatsInGame() <= 1; }

}  // namespace tycoon
