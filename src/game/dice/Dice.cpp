#include "game/dice/Dice.h"

#include <algorithm>
#include <any>
#include <climits>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/dice/DiceController.h"
#include "game/dice/SideDetector.h"
#include "game/session/GameScreens.h"

namespace tycoon {
namespace {

// Face value v lies on kFaceAxes[v]; entry 0 is not used.
constexpr std::array<glm::vec3, 7> kFaceAxes = {glm::vec3(0, 0, 0),  glm::vec3(0, 1, 0),  glm::vec3(0, 0, 1),
                                                glm::vec3(1, 0, 0),  glm::vec3(-1, 0, 0), glm::vec3(0, 0, -1),
                                                glm::vec3(0, -1, 0)};

// Spin of a throw: each world component a whole number from -kMaxTorque to kMaxTorque.
constexpr int kMaxTorque = 359;
// The one corrective nudge.
constexpr float kNudgeTorque = 20.0f;
// A knock of this impulse (a die landing from the throw) sounds at full volume; softer ones
// (a die settling, a graze) more quietly, the faintest not at all.
constexpr float kLoudImpulse = 3.0f;
constexpr float kQuietestVolume = 0.05f;

int clampedHundreds(int value) {
    const long long v = static_cast<long long>(value) * 100;
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

}  // namespace

Dice::Dice() { registerRoutine("Roll", static_cast<engine::Routine (Dice::*)(Throw)>(&Dice::Roll)); }

void Dice::onEnable() {
    rig = gameObject().getComponent<engine::Rigidbody>();
    detectors.clear();
    for (SideDetector* side : gameObject().getComponentsInChildren<SideDetector>(true))
        if (auto* trigger = side->gameObject().getComponent<engine::Collider>()) detectors.push_back(trigger);
}

void Dice::setDetectorsOn(bool on) {
    detectorsOn = on;
    for (engine::Collider* trigger : detectors) trigger->setEnabled(on);
}

glm::vec3 Dice::faceAxis(int value) { return value >= 1 && value <= 6 ? kFaceAxes[static_cast<size_t>(value)] : glm::vec3(0.0f); }

std::array<glm::vec3, 7> Dice::faceUpRotations() {
    return {glm::vec3(0, 0, 0),   glm::vec3(0, 0, 0),  glm::vec3(270, 0, 0), glm::vec3(0, 0, 90),
            glm::vec3(0, 0, 270), glm::vec3(90, 0, 0), glm::vec3(180, 0, 0)};
}

int Dice::drawThrowForce(engine::Random& random, int throwForceMin, int throwForceMax) {
    return random.range(clampedHundreds(throwForceMin), clampedHundreds(throwForceMax));
}

glm::quat Dice::drawOrientation(engine::Random& random) {
    // Uniform over all rotations (Shoemake's three-number method).
    constexpr float kTau = 6.28318530718f;
    const float u1 = random.value();
    const float u2 = random.value() * kTau;
    const float u3 = random.value() * kTau;
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return glm::normalize(glm::quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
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
    torqued = false;
    transform().setPosition(pos);
    rig->setUseGravity(true);
    // The throw keeps the direction of the place the die was put at, but the die itself starts
    // in a random orientation: a fixed start orientation with a spin of fixed sense makes some
    // faces come up far more often than others. Every draw comes from the engine's source, in
    // a fixed order, so a seed replays the same throw.
    const glm::vec3 aim = transform().forward();
    engine::Random& random = engine().random();
    const int force = drawThrowForce(random, throwForceMin, throwForceMax);
    transform().setRotation(drawOrientation(random));
    rig->addForce(aim * static_cast<float>(force), engine::ForceMode::Force);
    glm::vec3 torque;
    for (int axis = 0; axis < 3; ++axis) torque[axis] = static_cast<float>(random.range(-kMaxTorque, kMaxTorque + 1));
    rig->addTorque(torque, engine::ForceMode::Force);
    // Twelve triggers riding on two tumbling dice cost more than the dice themselves, and only
    // the face a die comes to rest on counts: they join the world once the die slows down.
    setDetectorsOn(false);
    co_await engine::WaitForSeconds{0.5f};
    rolling = true;
}

float Dice::tiltDegrees(float eulerAngle) {
    const float r = engine::repeat(eulerAngle, 90.0f);
    return std::min(r, 90.0f - r);
}

void Dice::fixedUpdate() {
    if (!rolling || !rig) return;
    watched += engine().time().fixedDeltaTime;
    const float speed = glm::length(rig->velocity());
    if (!detectorsOn && watched < maxWatchSeconds) {
        // The detectors get at least one step to see the table before the die may report.
        if (speed < detectSpeed) setDetectorsOn(true);
        return;
    }
    if (speed >= restSpeed) {
        if (watched < maxWatchSeconds) return;
        // Still moving (trembling in a corner, wedged, sliding off somewhere): waiting longer
        // would hold up the whole game, and the face that points up is the die's result.
        engine::log::warning("dice " + diceType + " did not come to rest, face read from its orientation");
        report(faceFromOrientation());
        return;
    }
    // Tilt is measured from the nearest flat angle: a die lying flat reads 359.99 as often as
    // 0.01, and must not be kicked for it.
    const glm::vec3 euler = transform().eulerAngles();
    const float rx = tiltDegrees(euler.x);
    const float rz = tiltDegrees(euler.z);
    if (rx > tiltLimit && !torqued) {
        rig->addTorque(glm::vec3(kNudgeTorque, 0.0f, 0.0f), engine::ForceMode::Force);
        torqued = true;
        engine::log::debug("torque x");
        return;
    }
    if (rz > tiltLimit && !torqued) {
        rig->addTorque(glm::vec3(0.0f, 0.0f, kNudgeTorque), engine::ForceMode::Force);
        torqued = true;
        engine::log::debug("torque z");
        return;
    }
    report(roll);
}

void Dice::onCollisionEnter(engine::Collider&, float impulse) {
    const float volume = std::min(impulse / kLoudImpulse, 1.0f);
    if (impactSound && volume >= kQuietestVolume) GameScreens::current().playSound(impactSound, volume);
}

void Dice::report(int value) {
    rolling = false;
    setDetectorsOn(false);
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
