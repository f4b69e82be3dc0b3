/*
 * Moves one pawn around the 40 squares and owns the model of its seat. A walk or an ordinary
 * flight waits for the previous move, raises isMoving, shifts the transform in small steps, then
 * hands the square reached to the model's doLandAction through moveDone. The jail flight skips
 * that landing and ends the turn itself. The transform is only ever shifted relative to where it
 * stands, so it and currentPosition have to advance together.
 */
#include "game/players/PawnScript.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/events/EventLog.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/HumanPlayer.h"
#include "game/players/OnlinePlayer.h"
#include "game/players/RobotPlayer.h"
#include "game/progress/GameStateSaver.h"
#include "game/setup/GameManager.h"
#include "game/setup/Registry.h"
#include "game/setup/StringFormatter.h"
#include "game/setup/TimerUtil.h"
#include "game/turn/PawnController.h"
#include "game/session/GameScreens.h"

namespace tycoon {
namespace {
// A flight's waits last one frame each.
constexpr float kFrameWait = 0.001f;

// The side depends on the square being left, so a corner already belongs to the next side: leaving
// 9 still goes along +z, leaving 10 goes along +x.
glm::vec3 sideOfWalk(int leaving) {
    if (leaving >= 10 && leaving <= 19) return {1, 0, 0};
    if (leaving >= 20 && leaving <= 29) return {0, 0, -1};
    if (leaving >= 30) return {-1, 0, 0};
    return {0, 0, 1};
}

// During a flight the side is given by the square being entered (1..40).
glm::vec3 sideOfFlight(int entering) {
    // Entering a square is leaving the one before it, so each range lies one higher than in
    // sideOfWalk: the step from 10 to 11 gives +x in both.
    if (entering >= 11 && entering <= 20) return {1, 0, 0};
    if (entering >= 21 && entering <= 30) return {0, 0, -1};
    if (entering >= 31) return {-1, 0, 0};
    return {0, 0, 1};
}
}  // namespace

// These names are the strings startCoroutine is given, such as "goToJail", so both must change
// together. move and flyMove are not registered because they are only awaited from other routines.
PawnScript::PawnScript() {
    registerRoutine("moveDoSteps", &PawnScript::moveDoSteps);
    registerRoutine("flySteps", &PawnScript::flySteps);
    registerRoutine("flyTo", &PawnScript::flyTo);
    registerRoutine("goToJail", &PawnScript::goToJail);
    registerRoutine("waitForMoveFinished", &PawnScript::waitForMoveFinished);
}

// A copied pawn starts without a model: prepare() makes one per game.
PawnScript::PawnScript(const PawnScript& other)
    : engine::Component(other),
      deltaWaitTime(other.deltaWaitTime),
      stepSound(other.stepSound),
      currentPosition(other.currentPosition),
      deltaMoveCount(other.deltaMoveCount),
      deltaPositionJump(other.deltaPositionJump),
      deltaPosition(other.deltaPosition) {}

PawnScript::~PawnScript() = default;

void PawnScript::prepare(const std::string& type, int index) {
    if (type == "human") model = std::make_unique<HumanPlayer>();
    else if (type == "online") model = std::make_unique<OnlinePlayer>();
    else model = std::make_unique<RobotPlayer>();
    model->setId(index);
}

void PawnScript::setModel(std::unique_ptr<AbstractPlayer> newModel) {
    const int id = model ? model->getId() : 0;
    model = std::move(newModel);
    // An id of 0 counts as not yet set: a fresh model replacing seat 2 becomes seat 2, while one
    // that already has id 3 keeps it.
    if (model && model->getId() == 0) model->setId(id);
}

void PawnScript::activate() { gameObject().setActive(true); }

void PawnScript::stepAlongSide(int leaving, float length) {
    transform().translate(sideOfWalk(leaving) * length, engine::Space::World);
}

void PawnScript::hop(int x) {
    const int c = deltaMoveCount;
    // Rises and falls cancel only when deltaMoveCount is even: with 10, the pawn rises for x 0 to
    // 3, stays level at 4 and 5, and falls for 6 to 9.
    if (x < c / 2 - 1) transform().translate({0, deltaPositionJump, 0}, engine::Space::World);
    else if (x > c / 2 && x < c) transform().translate({0, -deltaPositionJump, 0}, engine::Space::World);
}

engine::Routine PawnScript::waitForMoveFinished() {
    // Counted for as long as the wait lasts, also when the routine is stopped during it.
    struct Waiting {
        int& count;
        explicit Waiting(int& c) : count(c) { ++count; }
        ~Waiting() { --count; }
    } const waiting(movesWaiting);
    // The wait gives up after 20 rounds of half a second, about 10 seconds, and returns even if
    // isMoving is still set, so a stuck move cannot hold up the next one for good.
    float budget = 10;
    while (isMoving && budget > 0) {
        engine::log::debug("is moving waiting for do steps");
        budget -= 0.5f;
        co_await engine::WaitForSeconds{0.5f};
    }
}

engine::Routine PawnScript::moveDoSteps(int steps) {
    // The wait must come before isMoving is raised, or the routine would wait for itself.
    co_await waitForMoveFinished();
    isMoving = true;
    repeatCount = steps;
    // One square is one world unit, split over deltaMoveCount steps.
    deltaPosition = 1.0f / static_cast<float>(deltaMoveCount);
    co_await move();
}

engine::Routine PawnScript::move() {
    isMoving = true;
    // Count and start are copied because the routine is suspended many times, and other methods
    // write the same members.
    const int n = repeatCount;
    const int from = currentPosition;
    for (int k = 1; k <= n; ++k) {
        for (int x = 0; x < deltaMoveCount; ++x) {
            hop(x);
            stepAlongSide(currentPosition, deltaPosition);
            co_await engine::WaitForSeconds{deltaWaitTime};
        }
        // The position changes only after the whole square is crossed, since stepAlongSide needs
        // the square being left.
        currentPosition += 1;
        if (currentPosition == 40) {
            currentPosition = 0;
            // From 38, two steps end on the start square and count as landing; three steps reach
            // it at k 2 of 3 and count as passing.
            passedGo(k == n);
        }
        GameScreens::current().playSound(stepSound, 1.0f);
        // The walk holds while the game is paused.
        if (TimerUtil::paused()) co_await engine::WaitForSeconds{0.1f};
    }
    // The move is logged before moveDone, so its line precedes whatever the landing causes.
    EventLog::emit("move", seat(), {{"from", from}, {"to", currentPosition}, {"steps", n}, {"how", "walk"}});
    moveDone();
}

engine::Routine PawnScript::flySteps(int stepsCount) {
    co_await waitForMoveFinished();
    int target = currentPosition + stepsCount;
    // For example, 35 plus 8 is 43, which becomes square 3.
    if (target >= 40) target %= 40;
    co_await flyTo(target);
}

engine::Routine PawnScript::flyTo(int position) {
    co_await waitForMoveFinished();
    isMoving = true;
    deltaPosition = 1.0f / static_cast<float>(deltaMoveCount);
    repeatCount = position - currentPosition;
    // Flights only go forward: from 35 to 3 the difference is -32, which becomes 8 steps. A flight
    // to the same square has 0 steps and only rises and sinks.
    if (position < currentPosition) repeatCount += 40;
    const int from = currentPosition;
    const int steps = repeatCount;
    co_await flyMove(GameSound::fly, false);
    EventLog::emit("move", seat(), {{"from", from}, {"to", currentPosition}, {"steps", steps}, {"how", "fly"}});
    moveDone();
}

engine::Routine PawnScript::goToJail() {
    co_await waitForMoveFinished();
    isMoving = true;
    // Clearing the double keeps finishTurn from granting another roll after the flight.
    Registry::setInt("isDouble", 0);
    deltaPosition = 1.0f / static_cast<float>(deltaMoveCount);
    // Square 10 is the goal, always reached going forward: 3 steps from 7, 20 from 30, none from
    // 10 itself.
    repeatCount = currentPosition <= 10 ? 10 - currentPosition : 50 - currentPosition;
    const int from = currentPosition;
    const int steps = repeatCount;
    co_await flyMove(GameSound::police, true);
    EventLog::emit("move", seat(), {{"from", from}, {"to", currentPosition}, {"steps", steps}, {"how", "jail"}});
    // The flight ends this seat's turn; online the turn may already have been passed on (the
    // watchdog), and the next seat's turn is not this flight's to end.
    if (PawnController::instance() && PawnController::getCurrentPlayerIndex() == seat()) PawnController::instance()->turnCompleted();
}

engine::Routine PawnScript::flyMove(GameSound sound, bool toJail) {
    isMoving = true;
    const int n = repeatCount;
    GameScreens::current().playLoop(sound, 0.1f);
    // Twenty steps of 0.1 lift the pawn 2 units; the loop after the flight must mirror this one to
    // bring it back to the board.
    for (int i = 0; i < 20; ++i) {
        transform().translate({0, 0.1f, 0}, engine::Space::World);
        co_await engine::WaitForSeconds{kFrameWait};
    }
    for (int k = 1; k <= n; ++k) {
        const int p = currentPosition;
        currentPosition = p + 1;
        if (p == 39 && !toJail) passedGo(k == n);  // going to jail pays no bonus
        // In flight the position runs from 1 to 40, because sideOfFlight needs 40 for the last
        // step of the final side. From 38, four steps give 39, 40, 1 and 2; a flight that stops on
        // 40 is turned into 0 below.
        if (currentPosition == 41) currentPosition = 1;
        for (int x = 0; x < deltaMoveCount; ++x) {
            transform().translate(sideOfFlight(currentPosition) * deltaPosition, engine::Space::World);
            co_await engine::WaitForSeconds{kFrameWait};
        }
    }
    if (currentPosition == 40) currentPosition = 0;
    for (int i = 0; i < 20; ++i) {
        transform().translate({0, -0.1f, 0}, engine::Space::World);
        co_await engine::WaitForSeconds{kFrameWait};
    }
    GameScreens::current().stopLoop();
    isMoving = false;
    // For the jail flight this is the only save of the position, as goToJail does not go through
    // moveDone.
    if (model) GameStateSaver::instance().savePlayerPosition(model->getId(), currentPosition);
}

void PawnScript::moveDone() {
    if (!LandsController::getLand(currentPosition)) currentPosition = 20;
    if (model) {
        // Read before the land action, which may itself set the jail flag; logLandAction compares
        // the two to log only a new arrest.
        const bool wasInJail = model->getIsInJail();
        model->doLandAction(currentPosition);
        logLandAction(wasInJail);
    }
    if (model) GameStateSaver::instance().savePlayerPosition(model->getId(), currentPosition);
    // Lowered last: after a walk, a goToJail started by the land action waits until the landing is
    // finished and saved.
    isMoving = false;
}

void PawnScript::passedGo(bool landingOnStart) {
    const int amount = landingOnStart ? 3000 : GameManager::bonusOnPassingStart;
    // The bonus is paid as the pawn reaches the start square, before the landing, so it already
    // counts when rent or tax falls due.
    if (model) model->addCash(amount);
    EventLog::emit("start_bonus", seat(), {{"amount", amount}, {"landing", landingOnStart}});
    GameScreens::current().showInfo(TranslatorUtil::translate(landingOnStart ? "LANDED Go, bonus" : "PASSED Go, bonus") + ": " +
                                    StringFormatter::formatMoney(amount));
}

// Without a model the answer is -1, since 0 is a real seat.
int PawnScript::seat() const { return model ? model->getId() : -1; }

// Tax, parking and the go-to-jail square change the seat in the model's own land action; the
// lines for them are written here, once that action is done. A seat that settles them later
// (through a screen) is logged by that screen.
void PawnScript::logLandAction(bool wasInJail) {
    const LandScript* land = LandsController::getLand(currentPosition);
    if (!land || !EventLog::active()) return;
    const auto& pending = EventLog::pendingCash();
    const int id = seat();
    // The range is checked before indexing, which also covers a seat of -1. A non-zero entry is
    // taken as the sign that the amount was settled during the landing.
    const bool paid = id >= 0 && id < static_cast<int>(pending.size()) && pending[static_cast<size_t>(id)] != 0;
    if (land->type == LandType::Tax && paid)
        EventLog::emit("tax", id, {{"land", land->id}, {"amount", land->tax}});
    else if (land->type == LandType::Parking && paid)
        EventLog::emit("parking", id, {{"land", land->id}, {"amount", land->bonus}});
    else if (land->type == LandType::GoToJail && !wasInJail && model->getIsInJail())
        EventLog::emit("jail", id, {{"in", true}, {"why", "square"}});
}

// Puts the pawn on a square at once by whole-square steps, with no sound, bonus, landing or save.
// The transform must already match currentPosition; from 38 to 2 it takes 4 steps.
void PawnScript::setPosition(int position) {
    int steps = position - currentPosition;
    if (position < currentPosition) steps += 40;
    repeatCount = steps;
    deltaPosition = 1.0f / static_cast<float>(deltaMoveCount);
    for (int i = 0; i < steps; ++i) {
        stepAlongSide(currentPosition, static_cast<float>(deltaMoveCount) * deltaPosition);
        currentPosition = currentPosition == 39 ? 0 : currentPosition + 1;
    }
}

}  // namespace tycoon
