#pragma once
// A table of robots only: no local human (PawnController::humanId is -1), every seat a
// RobotPlayer, the game over when one seat is left. Simulations and tests play whole games this
// way; nothing in such a game waits for a human's button (see docs/robot-games.md).
#include <array>

namespace tycoon {

struct RobotTable {
    int players = 4;                          ///< 2..4
    int initialCash = 15000;                  ///< every seat's starting cash
    std::array<int, 4> hardness{1, 1, 1, 1};  ///< per seat, 0..2
    bool rentInJail = true;
};

/// Seats a robot-only game in the loaded game scene: the game's settings, no local human, a
/// RobotPlayer with its hardness and cash in every seat, pawns shown and panels bound. Start it
/// with PawnController::instance->startGame(). A solo game (not online): physical dice.
void seatRobots(const RobotTable& table);
/// Seats among the first numberOfPlayers that are not bankrupt.
int seatsInGame();
/// A robot-only game that is over: one seat (or none) is left.
bool isRobotGameOver();

}  // namespace tycoon
