#include "game/dice/UIDicesScript.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/turn/PawnController.h"

namespace tycoon {
namespace {

// Spin of a die on show, degrees per second about the world's up, right and forward axes.
constexpr float kSpinUp = 800.0f;
constexpr float kSpinRight = 1400.0f;
constexpr float kSpinForward = 300.0f;

// A remote seat whose human still plays it: that device already showed its own dice, so the
// show here is shorter.
bool isRemoteHuman(int rollerId) {
    if (rollerId == PawnController::humanId()) return false;
    PawnScript* pawn = PawnController::getPlayer(rollerId);
    AbstractPlayer* model = pawn ? pawn->getModel() : nullptr;
    return model && model->isConnected;
}

}  // namespace

UIDicesScript::UIDicesScript() {
    runOnlyWhenDrawn();  // the spin is for the eye; finish() turns the dice to their faces
    registerMethod("hide", &UIDicesScript::hide);
    registerRoutine("finish", &UIDicesScript::finish);
}

void UIDicesScript::roll(int rollerId, DiceResult result) {
    setDicesActive(true);
    diceResult = result;
    startCoroutine(finish(rollerId), "finish");
}

engine::Routine UIDicesScript::finish(int rollerId) {
    co_await engine::WaitForSeconds{isRemoteHuman(rollerId) ? 0.5f : 0.8f};
    const int first = engine::roundToInt(diceResult.first);
    const int second = engine::roundToInt(diceResult.second);
    // The show ends before the roll is applied: applying it can start the next roll at once (a
    // bankrupt roller passes the turn on), whose values and show must not be cleared after it.
    diceResult = {0.0f, 0.0f};
    invoke("hide", 2.0f);
    if (first > 0 && second > 0) {
        if (first > 6 || second > 6) {
            // Only a peer's message can carry such a roll: show nothing and apply nothing.
            engine::log::error("dice roll " + std::to_string(first) + ", " + std::to_string(second) +
                               " is not a roll of two dice, ignored");
        } else {
            const int faces[2] = {first, second};
            for (size_t i = 0; i < dices.size(); ++i) {
                const auto face = static_cast<size_t>(faces[i]);
                if (!dices[i]) continue;
                if (face < rotations.size()) dices[i]->setEulerAngles(rotations[face]);
                else engine::log::error("on-screen dice have no rotation for face " + std::to_string(face));
            }
            if (PawnController* pc = PawnController::instance())
                pc->startCoroutine(pc->RollComplete(rollerId, {static_cast<float>(first), static_cast<float>(second)}),
                                   "RollComplete");
            else
                engine::log::error("roll shown but no turn controller to apply it");
        }
    }
}

void UIDicesScript::hide() {
    for (engine::Transform* d : dices)
        if (d) d->gameObject().setActive(false);
}

void UIDicesScript::setDicesActive(bool state) {
    cancelInvoke();
    for (engine::Transform* d : dices)
        if (d) d->gameObject().setActive(state);
}

void UIDicesScript::fixedUpdate() {
    if (diceResult.first == 0.0f && diceResult.second == 0.0f) return;
    const float dt = engine().time().fixedDeltaTime;
    for (engine::Transform* d : dices) {
        if (!d) continue;
        const glm::vec3 at = d->position();
        d->rotateAround(at, glm::vec3(0, 1, 0), kSpinUp * dt);
        d->rotateAround(at, glm::vec3(1, 0, 0), kSpinRight * dt);
        d->rotateAround(at, glm::vec3(0, 0, 1), kSpinForward * dt);
    }
}

}  // namespace tycoon
