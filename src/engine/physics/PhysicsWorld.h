#pragma once
// The physics world of one engine: rigid bodies, box and sphere colliders, triggers and ray casts
// on a Bullet world stepped at the engine's fixed step. Bullet stays inside PhysicsWorld.cpp.
//
// Each physics step: transforms moved by code are pushed to their bodies (kinematic bodies
// follow their transforms), the world advances by exactly one step of dt, dynamic bodies write
// their pose back to their transforms, and then contact callbacks are delivered:
// onTriggerExit, onTriggerEnter, onTriggerStay, then onCollisionEnter, each list in the order
// the colliders entered the world. A handler may disable or destroy anything; callbacks of a
// collider that left the world meanwhile are dropped.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"

namespace engine {

class Engine;
class Collider;
class Rigidbody;
class GameObject;

/// Layer bits for ray casts: bit n stands for GameObject::layer n.
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

/// The nearest thing a ray met.
struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* object = nullptr;  ///< the collider's object
    glm::vec3 point{0.0f};         ///< world point of the hit
    glm::vec3 normal{0.0f};        ///< surface normal there, unit length
    float distance = 0.0f;         ///< from the ray's origin
};

namespace detail {
struct BodyRecord;
struct ColliderRecord;
}  // namespace detail

class PhysicsWorld : public SteppedWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld();

    /// Advances the world by one fixed step of dt seconds and delivers the contacts.
    void step(float dt) override;

    /// The nearest collider along the ray from origin in direction (any length, not zero), up to
    /// maxDistance, among objects whose layer bit is in layerMask; triggers count unless
    /// hitTriggers is false. Transforms moved since the last step are taken into account.
    std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      std::uint32_t layerMask = kAllLayers, bool hitTriggers = true);

    /// Gravity of every body that uses gravity, default (0, -9.81, 0).
    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& gravity);

    /// Bodies and colliders in the world now (for tests and diagnostics).
    int bodyCount() const;
    int colliderCount() const;

    // ---- Used by Rigidbody and Collider ----
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    void bodySettingsChanged(Rigidbody& body);
    /// Forces, torques or a lower spin cap wait for the next step.
    void bodyInputChanged(Rigidbody& body);
    void addCollider(Collider& collider);
    /// A collider's trigger flag, centre or shape changed.
    void colliderSettingsChanged(Collider& collider);
    void removeCollider(Collider& collider);
    glm::vec3 velocity(const Rigidbody& body) const;
    void setVelocity(Rigidbody& body, const glm::vec3& v);
    glm::vec3 angularVelocity(const Rigidbody& body) const;
    void setAngularVelocity(Rigidbody& body, const glm::vec3& w);
    /// Turns a world torque impulse into a change of angular velocity with the body's inertia.
    glm::vec3 angularVelocityChange(Rigidbody& body, const glm::vec3& torqueImpulse);
    bool isSleeping(const Rigidbody& body) const;
    void wakeUp(Rigidbody& body);
    void sleep(Rigidbody& body);
    bool dropToRest(Rigidbody& body);
    Rigidbody* attachedBody(const Collider& collider);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
