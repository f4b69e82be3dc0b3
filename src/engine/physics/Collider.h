#pragma once
// Colliders give an object a shape for contacts and ray casts. A collider on an object with a
// Rigidbody on itself or an ancestor belongs to the nearest such body and moves with it (solid
// ones shape the body; triggers ride along); otherwise it is static. The object's world scale
// (lossyScale) scales the shape. The settings may be changed at any time: the world picks the
// changes up before the next step or ray cast.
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

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool on);
    /// Centre of the shape in the object's own coordinates.
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& c);

    virtual Shape shape() const = 0;
    /// The tag of the collider's object (as in "Dice Table").
    const std::string& tag() const;
    /// The body this collider belongs to, or null when it is static or not in the world.
    Rigidbody* attachedRigidbody() const;

    void onEnable() final;
    void onDisable() final;

protected:
    /// Tells the world the trigger flag, centre or shape changed.
    void settingsChanged();

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};
    PhysicsWorld* world_ = nullptr;
    detail::ColliderRecord* record_ = nullptr;
};

/// An oriented box, size 1 x 1 x 1 unless set.
class BoxCollider : public Collider {
public:
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& size) {
        size_ = size;
        settingsChanged();
    }
    Shape shape() const override { return {Shape::Kind::Box, size_, 0.0f}; }

private:
    glm::vec3 size_{1.0f};
};

/// A sphere, radius 0.5 unless set; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius) {
        radius_ = radius;
        settingsChanged();
    }
    Shape shape() const override { return {Shape::Kind::Sphere, glm::vec3(0.0f), radius_}; }

private:
    float radius_ = 0.5f;
};

}  // namespace engine
