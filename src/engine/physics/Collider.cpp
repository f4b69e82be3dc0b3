/*
 * Keeps a collider's registration with the physics world in step with its component's life:
 * enabling adds it, disabling or destroying removes it, and setters report changes only while
 * world_ is set.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// world_ and record_ stay null, so destroying a copy that was never enabled removes nothing.
Collider::Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_), center_(other.center_) {}

Collider::~Collider() {
    if (world_) world_->removeCollider(*this);
}

void Collider::setTrigger(bool on) {
    isTrigger_ = on;
    settingsChanged();
}

void Collider::setCenter(const glm::vec3& c) {
    center_ = c;
    settingsChanged();
}

void Collider::settingsChanged() {
    if (world_) world_->colliderSettingsChanged(*this);
}

const std::string& Collider::tag() const { return gameObject().tag; }

Rigidbody* Collider::attachedRigidbody() const { return world_ ? world_->attachedBody(*this) : nullptr; }

void Collider::onEnable() { engine().physics().addCollider(*this); }

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this);
}

}  // namespace engine
