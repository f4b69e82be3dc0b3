#include "game/robot/RobotTable.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"

namespace tycoon {

void seatRobots(const RobotTable& table) {
    PawnController* pc = PawnController::instance();
    if (!pc) {
        engine::log::error("robot table without a game scene");
        return;
    }
    GameManager& gm = GameManager::instance();
    gm.isOnline = false;
    gm.numberOfPlayers = std::clamp(table.players, 2, 4);
    gm.initialCash = table.initialCash;
    gm.rentInJail = table.rentInJail;
    PawnController::humanId() = -1;
    gm.setupPlayers();
    for (int seat = 0; seat < gm.numberOfPlayers; ++seat)
        if (PawnScript* pawn = PawnController::getPlayer(seat); pawn && pawn->getModel())
            pawn->getModel()->hardness = std::clamp(table.hardness[static_cast<size_t>(seat)], 0, 2);
    pc->setCurrentPlayerId(0);
    pc->prepareGame();
}

int seatsInGame() {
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
