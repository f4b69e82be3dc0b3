#pragma once
// Colliders give an object a shape for contacts and ray casts. A collider on an object with a
// Rigidbody on itself or an ancestor belongs to the nearest such body and moves with it (solid
// ones shape the body; triggers ride along); otherwise it is static. The object's world scale
// (lossyScale) scales the shape. Fields may be changed at any time: the world picks the changes
// up before the next step or ray cast.
//
// A trigger pushes nothing: it reports overlaps with solid colliders to the components of both
// objects, each getting the other collider: onTriggerEnter on the first step of an overlap,
// onTriggerStay on every later step of it (asleep or not), onTriggerExit after it. Two triggers
// ignore each other, as do two static colliders and the colliders of one body. A disabled
// collider leaves the world at once, with no further callbacks; a destroyed one is out of reach
// of ray casts and callbacks at once and leaves with its object at the end of the frame.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderRecord;
}

class Collider : public Component {
public:
    /// The shape in the object's own units, before scaling.
    struct Shape {
        enum class Kind { Box, Sphere } kind = Kind::Box;
        glm::vec3 size{1.0f};  ///< box edge lengths
        float radius = 0.5f;   ///< sphere radius
    };

    Collider() = default;
    /// Copies the settings; the copy starts outside any world.
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger = false;
    /// Centre of the shape in the object's own coordinates.
    glm::vec3 center{0.0f};

    virtual Shape shape() const = 0;
    /// The tag of the collider's object (as in "Dice Table").
    const std::string& tag() const;
    /// The body this collider belongs to, or null when it is static or not in the world.
    Rigidbody* attachedRigidbody() const;

    void onEnable() final;
    void onDisable() final;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    detail::ColliderRecord* record_ = nullptr;
};

/// An oriented box, size 1 x 1 x 1 unless set.
class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};
    Shape shape() const override { return {Shape::Kind::Box, size, 0.0f}; }
};

/// A sphere, radius 0.5 unless set; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    Shape shape() const override { return {Shape::Kind::Sphere, glm::vec3(0.0f), radius}; }
};

}  // namespace engine
