#pragma once
// The pawn of one seat: owns the seat's player model, knows the square it stands on, and moves
// by walking (a hop per square), flying (card moves and going to jail) or jumping (restoring a
// saved or remote position). It pays the start bonus on the way and hands the square reached
// to the model.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/session/GameScreens.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace tycoon {

class AbstractPlayer;
class InfoPanelScript;

class PawnScript : public engine::Component {
public:
    PawnScript();
    PawnScript(const PawnScript& other);
    ~PawnScript() override;

    InfoPanelScript* infoPanel = nullptr;   ///< bound when the game is prepared
    bool isMoving = false;
    /// A move (a walk, a flight, the way to jail) waits for the one under way to end.
    bool isMoveWaiting() const { return movesWaiting > 0; }
    /// Seconds after each of the six sub-steps of a square when walking.
    float deltaWaitTime = 0.035f;
    engine::AudioClip* stepSound = nullptr;  ///< played on the pawn's own source per square

    /// Creates the model: a HumanPlayer for "human", an OnlinePlayer for "online", else a
    /// RobotPlayer; its id is index.
    void prepare(const std::string& type, int index);
    /// Replaces the seat's model (a test's scripted seat, or a robot that takes over a seat).
    void setModel(std::unique_ptr<AbstractPlayer> newModel);
    /// Shows the pawn.
    void activate();
    /// Walks steps squares forward (a dice move).
    engine::Routine moveDoSteps(int steps);
    /// Flies stepsCount squares forward.
    engine::Routine flySteps(int stepsCount);
    /// Flies forward to a square.
    engine::Routine flyTo(int position);
    /// Flies to the jail without any start bonus, then ends the turn.
    engine::Routine goToJail();
    /// Waits while a move is under way, at most 10 s.
    engine::Routine waitForMoveFinished();
    /// Jumps forward to position at once: no animation, sound, bonus, land action or save.
    void setPosition(int position);
    /// The end of a walk or a flight to a square: the land action, then the saved position.
    void moveDone();
    /// Pays the start bonus (more when landing on it) and shows it.
    void passedGo(bool landingOnStart);
    AbstractPlayer* getModel() const { return model.get(); }
    int getCurrentPosition() const { return currentPosition; }
    engine::Transform& thisTransform() const { return transform(); }

private:
    int seat() const;
    // The event-log line of a land action the model settled at once (tax, parking, jail).
    void logLandAction(bool wasInJail);
    engine::Routine move();
    // The jail flight is told apart by its police sound; toJail says so without sounds too.
    engine::Routine flyMove(GameSound sound, bool toJail);
    // One sub-step along the side a walk from square `leaving` runs on.
    void stepAlongSide(int leaving, float length);
    void hop(int subStep);

    int currentPosition = 0;
    std::unique_ptr<AbstractPlayer> model;
    engine::AudioSource* audioSource = nullptr;
    int repeatCount = 0;
    int deltaMoveCount = 6;
    float deltaPositionJump = 0.3f;
    float deltaPosition = 1.0f / 6;
    int movesWaiting = 0;
};

}  // namespace tycoon
