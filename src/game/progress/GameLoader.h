#pragma once
// Continuing a saved solo game in the game scene: the seating, the players and the current seat
// come back first, so the board with its pawns shows behind the continue screen; the squares
// come back when the player confirms, and the saved current seat plays 0.5 s later.
namespace tycoon {

class GameLoader {
public:
    /// The whole road at once, for a caller without a screen: loadSavedGame, then
    /// continueSavedGame. False (and nothing changed) when there is no saved solo game.
    static bool continueGame(bool robotsOnly = false);
    /// When the continue screen opens: the settings, the seat shuffle replayed, the current
    /// seat, every seat's player, then PawnController.prepareGame. False when there is nothing
    /// to load (no saved game, an online game, or no game scene). robotsOnly continues a game of
    /// robots only (a simulation): no local human and no shuffle, every seat a robot.
    static bool loadSavedGame(bool robotsOnly = false);
    /// On the continue button: the squares' owners, mortgages and houses, then
    /// PawnController.startGame after 0.5 s. A saved game that is over (one seat or none left, or
    /// the local human out) ends at once instead, with its end screen, and its save is removed;
    /// a saved current seat that is out passes the turn to the next seat first.
    static void continueSavedGame();
    /// Ends the loaded game if it is over (see continueSavedGame); true when it did.
    static bool endIfOver();
};

}  // namespace tycoon
