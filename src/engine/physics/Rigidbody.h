#pragma once
// A rigid body: the object (with its subtree's colliders) moves under forces, gravity and
// contacts. The body's origin is its object's position, which is also its centre of mass; its
// inertia comes from its solid colliders, their sizes and places, with the mass spread by volume.
//
// The body and its transform stay in step: a transform moved by code is a teleport (velocity
// kept), a kinematic body follows its transform and pushes others, and after each step a
// dynamic body writes its world position and rotation back to its transform.
#include <limits>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodyRecord;
}

/// How a force or torque changes the motion (dt: the physics step).
enum class ForceMode {
    Force,           ///< over the next step: dv = F / mass * dt (torque: dw = I^-1 * T * dt)
    Impulse,         ///< at once: dv = F / mass (torque: dw = I^-1 * T)
    VelocityChange,  ///< at once: dv = F, mass ignored
    Acceleration,    ///< over the next step: dv = F * dt, mass ignored
};

class Rigidbody : public Component {
public:
    Rigidbody() = default;
    /// Copies the settings; the copy starts at rest and outside any world.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass() const { return mass_; }
    /// Above 0; other values are refused with an error.
    void setMass(float mass);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    /// A kinematic body ignores forces and gravity and follows its transform.
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool on);
    /// Linear damping per second (0: none); at drag d the speed falls by a factor e^-d a second.
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    /// Spin is capped at this many radians per second (default: no cap). A low cap makes thrown
    /// dice tumble less and favour the faces they start near.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float radiansPerSecond);

    /// World velocity, units per second.
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    /// World angular velocity, radians per second.
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& w);

    /// A force along world axes.
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// A force along the object's own axes.
    void addRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// A torque about world axes.
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    /// A torque about the object's own axes.
    void addRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    /// A body that stayed nearly still for a while sleeps (velocity 0) until something touches,
    /// pushes or moves it.
    bool isSleeping() const;
    void wakeUp();
    void sleep();

    /// Moves the body straight down (along gravity) onto the first solid collider under it and
    /// lets it rest there at once, as if it had fallen and settled, without simulating the fall:
    /// still, and resting on what it met like any body come to rest (see PhysicsWorld). Only
    /// a landing on something that does not move (a static collider or a resting body) is
    /// taken, with the body's centre over what it lands on. A single collider it would meet
    /// off its centre is an edge it would tip off: when it only grazes that collider (reaching
    /// into it 2 cm at most where it lands, not pushed aside as a fall would push it) it goes
    /// down past it to what lies under its centre. With nothing under it, something moving in
    /// the way, two or more colliders met off its centre, an edge it would reach further into,
    /// the body already touching or inside something, or the body kinematic or outside the
    /// world, nothing changes and the answer is false: the fall is left to the simulation.
    bool dropToRest();

    void onEnable() final;
    void onDisable() final;

private:
    friend class PhysicsWorld;
    bool inWorld() const { return world_ != nullptr; }

    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = std::numeric_limits<float>::infinity();
    // Motion while outside the world; the world's body holds it while inside.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    // Accumulated until the next step, which applies and clears them.
    glm::vec3 pendingAcceleration_{0.0f};
    glm::vec3 pendingAngularAcceleration_{0.0f};
    glm::vec3 pendingTorque_{0.0f};
    glm::vec3 pendingAngularImpulse_{0.0f};
    PhysicsWorld* world_ = nullptr;
    detail::BodyRecord* record_ = nullptr;
};

}  // namespace engine
