#include "game/dice/Dice.h"

#include <algorithm>
#include <any>
#include <climits>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/dice/DiceController.h"

namespace tycoon {
namespace {

// Face value v lies on kFaceAxes[v]; entry 0 is not used.
constexpr std::array<glm::vec3, 7> kFaceAxes = {glm::vec3(0, 0, 0),  glm::vec3(0, 1, 0),  glm::vec3(0, 0, 1),
                                                glm::vec3(1, 0, 0),  glm::vec3(-1, 0, 0), glm::vec3(0, 0, -1),
                                                glm::vec3(0, -1, 0)};

// A die resting with an Euler angle this far past a multiple of 90 is taken as tilted.
constexpr float kTiltDegrees = 30.0f;
// The one corrective nudge.
constexpr float kNudgeTorque = 20.0f;

int clampedHundreds(int value) {
    const long long v = static_cast<long long>(value) * 100;
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

}  // namespace

Dice::Dice() { registerRoutine("Roll", static_cast<engine::Routine (Dice::*)(Throw)>(&Dice::Roll)); }

void Dice::onEnable() { rig = gameObject().getComponent<engine::Rigidbody>(); }

glm::vec3 Dice::faceAxis(int value) { return value >= 1 && value <= 6 ? kFaceAxes[static_cast<size_t>(value)] : glm::vec3(0.0f); }

std::array<glm::vec3, 7> Dice::faceUpRotations() {
    return {glm::vec3(0, 0, 0),   glm::vec3(0, 0, 0),  glm::vec3(270, 0, 0), glm::vec3(0, 0, 90),
            glm::vec3(0, 0, 270), glm::vec3(90, 0, 0), glm::vec3(180, 0, 0)};
}

int Dice::drawThrowForce(engine::Random& random, int throwForceMin, int throwForceMax) {
    return random.range(clampedHundreds(throwForceMin), clampedHundreds(throwForceMax));
}

int Dice::faceFromOrientation() const {
    const glm::quat q = transform().rotation();
    int best = 1;
    float bestUp = -2.0f;
    for (int v = 1; v <= 6; ++v) {
        const float up = (q * kFaceAxes[static_cast<size_t>(v)]).y;
        if (up > bestUp) {
            bestUp = up;
            best = v;
        }
    }
    return best;
}

engine::Routine Dice::Roll(Throw t) { return Roll(t.pos, t.throwForceMin, t.throwForceMax); }

engine::Routine Dice::Roll(glm::vec3 pos, int throwForceMin, int throwForceMax) {
    if (!rig) {
        engine::log::error("dice " + name() + " has no rigidbody and cannot be thrown");
        co_return;
    }
    rolling = false;
    roll = 0;
    watched = 0.0f;
    transform().setPosition(pos);
    rig->setUseGravity(true);
    engine::Random& random = engine().random();
    const int force = drawThrowForce(random, throwForceMin, throwForceMax);
    rig->addForce(transform().forward() * static_cast<float>(force), engine::ForceMode::Force);
    // Three separate draws, in this order, so a seed replays the same throw.
    const int a = random.range(0, 360);
    const int b = random.range(0, 360);
    const int c = random.range(0, 360);
    if (getenv("RELTORQUE")) rig->addRelativeTorque(glm::vec3(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)), engine::ForceMode::Force); else
    rig->addTorque(glm::vec3(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)), engine::ForceMode::Force);
    torqued = false;
    co_await engine::WaitForSeconds{0.5f};
    rolling = true;
}

void Dice::fixedUpdate() {
    if (!rolling || !rig) return;
    watched += engine().time().fixedDeltaTime;
    if (glm::length(rig->velocity()) >= restSpeed) {
        if (watched < maxWatchSeconds) return;
        engine::log::warning("dice " + diceType + " did not come to rest, face read from its orientation");
        report(faceFromOrientation());
        return;
    }
    const glm::vec3 euler = transform().eulerAngles();
    const float rx = engine::repeat(euler.x, 90.0f);
    const float rz = engine::repeat(euler.z, 90.0f);
    if (rx > kTiltDegrees && !torqued) {
        rig->addTorque(glm::vec3(kNudgeTorque, 0.0f, 0.0f), engine::ForceMode::Force);
        torqued = true;
        engine::log::debug("torque x");
        return;
    }
    if (rz > kTiltDegrees && !torqued) {
        rig->addTorque(glm::vec3(0.0f, 0.0f, kNudgeTorque), engine::ForceMode::Force);
        torqued = true;
        engine::log::debug("torque z");
        return;
    }
    report(roll);
}

void Dice::report(int value) {
    rolling = false;
    if (value < 1 || value > 6) {
        // No detector saw the table (the die lies on something else, or its detectors are
        // missing): the orientation still tells the face.
        engine::log::warning("dice " + diceType + " recorded no face, face read from its orientation");
        value = faceFromOrientation();
    }
    if (!sendMessageUpwards("Report", std::any(DiceController::DiceRoll{diceType, value})))
        engine::log::warning("dice " + diceType + " has nobody to report to");
}

}  // namespace tycoon
