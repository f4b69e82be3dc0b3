#pragma once
// The one way into a game, taken by every program, screen, test and the simulator: a new solo
// game from the player's settings, the saved solo game continued, or a table of robots only
// (later, an online room). Each road seats the game in the loaded game scene, shows the pawns and
// panels, and (unless told to wait) starts it: the first roll half a second later, as after the
// turn-order screen.
#include "game/robot/RobotTable.h"

namespace tycoon {

class GameStarter {
public:
    enum class Start { Soon, Later };

    /// A new solo game seated from the player's settings: the seats shuffled, the human in the
    /// chosen colour, robots in the others. The turn-order screen asks for Later and starts the
    /// game itself once it has shown the order. False without a game scene.
    static bool newSoloGame(Start start = Start::Soon);
    /// The saved solo game, as it was left (its own first roll comes half a second later).
    /// robotsOnly continues a saved game of robots only. False, and nothing changed, when there
    /// is no saved solo game or no game scene. Later seats the saved players and leaves the
    /// squares and the start to continueLoadedGame, which the continue screen calls on its button.
    static bool continueSavedGame(bool robotsOnly = false, Start start = Start::Soon);
    /// The squares of the seated saved game, then its first roll half a second later.
    static void continueLoadedGame();
    /// A table of robots (with the local human in table.humanSeat, if any). False without a game
    /// scene.
    static bool robotTable(const RobotTable& table, Start start = Start::Soon);
    /// The first roll of a seated game, half a second from now.
    static void startSoon();
};

}  // namespace tycoon
