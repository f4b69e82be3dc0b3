#pragma once
// A table of robots only: no local human (PawnController::humanId is -1), every seat a
// RobotPlayer, the game over when one seat is left. Simulations and tests play whole games this
// way; nothing in such a game waits for a human's button (see docs/robot-games.md). With
// humanSeat set, that one seat is the local human instead and the game is a solo game with a
// human seated.
#include <array>

namespace tycoon {

struct RobotTable {
    int players = 4;                          ///< 2..4
    int initialCash = 15000;                  ///< every seat's starting cash
    std::array<int, 4> hardness{1, 1, 1, 1};  ///< per seat, 0..2
    bool rentInJail = true;
    /// The game is saved, as a solo game is, and can be continued: any earlier save is removed
    /// and the settings a continued game reads back are stored first.
    bool saved = false;
    /// The seat of a local human among the robots (-1: none). Its seat is played through the
    /// screens, by a person or by a driver such as the simulator's; the game is then a solo game
    /// with a human seated, ending when the human wins or goes bankrupt.
    int humanSeat = -1;
};

// Such a table is seated by GameStarter::robotTable. A solo game (not online): physical dice.
/// Seats among the first numberOfPlayers that are not bankrupt.
int seatsInGame();
/// A robot-only game that is over: one seat (or none) is left.
bool isRobotGameOver();

}  // namespace tycoon
