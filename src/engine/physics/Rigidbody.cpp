/*
 * Holds a rigid body's settings and the pushes waiting for the next physics step, and passes both
 * to the PhysicsWorld while the body is in one. Enabling enters the world, disabling or
 * destruction leaves it, and a null world_ means outside. Setters check the value, store it and
 * then notify the world. Velocities are read and written in the world while inside, and in this
 * object's own fields while outside.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Non-finite input would poison the whole world, so it is refused where it comes in.
bool acceptVector(const Rigidbody& body, const char* what, const glm::vec3& v) {
    if (finite(v)) return true;
    log::error(std::string("rigidbody of ") + body.name() + ": " + what + " is not a finite vector, ignored");
    return false;
}

// NaN and both infinities fail isfinite, whatever zeroAllowed says. Drag may be 0, but mass may
// not, because addForce divides by it.
bool acceptValue(const Rigidbody& body, const char* what, float v, bool zeroAllowed) {
    if (std::isfinite(v) && (v > 0 || (zeroAllowed && v == 0))) return true;
    log::error(std::string("rigidbody of ") + body.name() + ": " + what + " must be " +
               (zeroAllowed ? "0 or more" : "above 0") + ", ignored");
    return false;
}
}  // namespace

// The velocities, pending sums, world_ and record_ are left to their in-class initialisers. A
// copied world_ would make the copy's destructor remove a body that was never added.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      maxAngularVelocity_(other.maxAngularVelocity_) {}

Rigidbody::~Rigidbody() {
    if (world_) world_->removeBody(*this);
}

void Rigidbody::onEnable() { engine().physics().addBody(*this); }

void Rigidbody::onDisable() {
    if (world_) world_->removeBody(*this);
}

// A refused mass leaves both the old value and the world untouched. The field is written before
// the notification, so the world finds the new value when it reads the body.
void Rigidbody::setMass(float mass) {
    if (!acceptValue(*this, "mass", mass, false)) return;
    mass_ = mass;
    if (world_) world_->bodySettingsChanged(*this);
}

void Rigidbody::setUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    if (world_) world_->bodySettingsChanged(*this);
}

void Rigidbody::setKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    if (world_) world_->bodySettingsChanged(*this);
}

void Rigidbody::setDrag(float drag) {
    if (!acceptValue(*this, "drag", drag, true)) return;
    drag_ = drag;
    if (world_) world_->bodySettingsChanged(*this);
}

void Rigidbody::setAngularDrag(float drag) {
    if (!acceptValue(*this, "angular drag", drag, true)) return;
    angularDrag_ = drag;
    if (world_) world_->bodySettingsChanged(*this);
}

void Rigidbody::setMaxAngularVelocity(float radiansPerSecond) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // together with negative values.
    if (!(radiansPerSecond >= 0)) {  // infinity lifts the cap
        log::error("rigidbody of " + name() + ": max angular velocity must be 0 or more, ignored");
        return;
    }
    maxAngularVelocity_ = radiansPerSecond;
    if (world_) world_->bodyInputChanged(*this);  // the next step holds the spin to it
}

glm::vec3 Rigidbody::velocity() const { return world_ ? world_->velocity(*this) : velocity_; }

void Rigidbody::setVelocity(const glm::vec3& v) {
    if (!acceptVector(*this, "velocity", v)) return;
    if (world_) world_->setVelocity(*this, v);
    else velocity_ = v;
}

glm::vec3 Rigidbody::angularVelocity() const { return world_ ? world_->angularVelocity(*this) : angularVelocity_; }

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    if (!acceptVector(*this, "angular velocity", w)) return;
    if (world_) world_->setAngularVelocity(*this, w);
    else angularVelocity_ = w;
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    // The vector is checked first, so a non-finite force is reported for a kinematic body too; a
    // finite one is dropped there silently.
    if (!acceptVector(*this, "force", force) || isKinematic_) return;
    switch (mode) {
        // The mass at the time of the call counts: a force of 10 on a mass of 2 adds 5 to the
        // pending acceleration, and a later setMass does not rescale it.
        case ForceMode::Force: pendingAcceleration_ += force / mass_; break;
        case ForceMode::Acceleration: pendingAcceleration_ += force; break;
        // Going through setVelocity works inside and outside the world, and checks the sum again
        // in case it overflowed.
        case ForceMode::Impulse: setVelocity(velocity() + force / mass_); break;
        case ForceMode::VelocityChange: setVelocity(velocity() + force); break;
    }
    if (world_) world_->bodyInputChanged(*this);
    wakeUp();
}

void Rigidbody::addRelativeForce(const glm::vec3& force, ForceMode mode) {
    // The rotation is applied now, so a force that waits for the next step keeps this world
    // direction even if the object turns before then.
    addForce(transform().rotation() * force, mode);
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
    if (!acceptVector(*this, "torque", torque) || isKinematic_) return;
    switch (mode) {
        // Kept as a raw torque, unlike a force, which is divided by the mass at once: turning it
        // into spin takes the inertia, which this class does not hold.
        case ForceMode::Force: pendingTorque_ += torque; break;
        case ForceMode::Acceleration: pendingAngularAcceleration_ += torque; break;
        case ForceMode::Impulse:
            // Outside the world the inertia is not known yet: the next step applies it.
            if (world_) setAngularVelocity(angularVelocity() + world_->angularVelocityChange(*this, torque));
            else pendingAngularImpulse_ += torque;
            break;
        case ForceMode::VelocityChange: setAngularVelocity(angularVelocity() + torque); break;
    }
    if (world_) world_->bodyInputChanged(*this);
    wakeUp();
}

void Rigidbody::addRelativeTorque(const glm::vec3& torque, ForceMode mode) {
    addTorque(transform().rotation() * torque, mode);
}

bool Rigidbody::isSleeping() const { return world_ && world_->isSleeping(*this); }

void Rigidbody::wakeUp() {
    if (world_) world_->wakeUp(*this);
}

void Rigidbody::sleep() {
    if (world_) world_->sleep(*this);
}

// Outside a world the answer is false and nothing moves.
bool Rigidbody::dropToRest() { return world_ && world_->dropToRest(*this); }

}  // namespace engine
