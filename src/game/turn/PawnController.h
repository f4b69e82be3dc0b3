#pragma once
// The game loop's owner: the seats, whose turn it is, and passing the turn on.
#include <array>
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "game/dice/DiceController.h"
#include "game/session/GameSession.h"

namespace engine {
class Material;
}

namespace tycoon {

class PawnScript;
class InfoPanelScript;
class UIDicesScript;

class PawnController : public engine::Component {
public:
    static PawnController*& instance() { return GameSession::current().instance<PawnController>(); }
    /// The seat of the local human; -1 at a table of robots only (no local human).
    static int& humanId() { return GameSession::current().humanId; }
    /// Solo games too roll drawn values on the on-screen dice (see GameSession::drawnDice).
    static bool& drawnDice() { return GameSession::current().drawnDice; }

    std::array<PawnScript*, 4> pawns{};            ///< entry k starts as colour choice k
    std::array<glm::vec4, 4> colors{};             ///< seat colours
    std::array<engine::Material*, 4> materials{};  ///< pawn materials
    std::array<InfoPanelScript*, 4> infoPanels{};  ///< panels in display order
    DiceController* diceController = nullptr;
    /// The on-screen dice that show a roll with known values (drawn and online rolls).
    UIDicesScript* uiDices = nullptr;

    PawnController();
    void awake() override;
    void onDestroy() override;

    static PawnScript* getCurrentPlayer();
    /// The pawn of seat id, or null outside 0..3.
    static PawnScript* getPlayer(int id);
    static int getCurrentPlayerIndex();
    void setCurrentPlayerId(int id);
    /// Every taking-part seat but the human's is bankrupt.
    static bool isHumanWin();
    /// Shows the pawns of the seats in play and binds the panels, the human's first.
    void prepareGame();
    void startGame();
    /// Starts the current seat's turn, or its next roll after a double.
    void doNextRoll();
    /// Throws the dice for the current seat.
    void Roll();
    /// Shows a roll with known values on the on-screen dice.
    void SimulateRoll(int playerId, int dice1, int dice2);
    /// Draws two dice and shows them.
    void SimulateRoll(int playerId);
    /// The physical dice have settled.
    void RollCompleteMessageFromRealDices(DiceResult result);
    /// Applies a roll: doubles, jail, the walk.
    engine::Routine RollComplete(int rollerId, DiceResult result);
    void turnCompleted();
    /// Ends the acting part of a seat's turn.
    void turnCompleted(int playerId);
    engine::Routine finishTurn(int playerId, float waitTime);
    /// Passes the turn to the next seat that is not bankrupt.
    void setNextPlayer();
    /// Repeated while the human is in debt: swaps the bankrupt and end-turn buttons.
    void removeBankruptButton();
    /// The local human pressed "RollButton": throws the dice.
    void rollPressed();
    /// The local human pressed "EndTurnButton": the turn passes on (false when it is not the
    /// human's turn, and nothing happens).
    bool endTurnPressed();
    int getDoublesCount() const { return doublesCount; }

private:
    void restartTurnTimer();
    int currentPlayerId = 0;
    int doublesCount = 0;
};

}  // namespace tycoon
