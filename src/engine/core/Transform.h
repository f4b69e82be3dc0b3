#pragma once
// Position, rotation and scale of an object relative to its parent. Rotations are quaternions;
// Euler angles are degrees, applied about z, then x, then y (so yaw about y is outermost).
// Axes: +x right, +y up, +z forward.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);

    /// Marks this transform as one whose placement something derived and keeps (the physics
    /// world does, for its colliders and bodies and their ancestors). From then on a change of
    /// its placement or parent puts it on its engine's list of moved transforms
    /// (Engine::takeMovedWatched), so the keeper can tell at once whether anything it keeps may
    /// be out of date, and what.
    void watch() const { watched_ = true; }

    /// The parent's transform, or null for a root object.
    Transform* parent() const { return parent_; }
    /// Children in hierarchy order, inactive ones included.
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    /// Place among the parent's children (or among the scene's roots).
    int siblingIndex() const;
    /// Moves it to the first place among its parent's children (a root stays where it is).
    void setAsFirstSibling();
    /// Makes this object a child of parent (null: a root of the parent's scene). With
    /// worldPositionStays the object keeps its place in the world.
    void setParent(Transform* parent, bool worldPositionStays = true);
    /// The first descendant (any depth, inactive ones included, not destroyed) with this name.
    Transform* find(std::string_view name) const;
    /// True when this is other or one of its descendants.
    bool isChildOf(const Transform& other) const;

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;

    glm::vec3 position() const;
    void setPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void setRotation(const glm::quat& world);
    /// World scale, ignoring any shear from rotated parents.
    glm::vec3 lossyScale() const;

    /// Euler angles in degrees, each in [0, 360).
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const;  ///< world +z of this object
    glm::vec3 up() const;       ///< world +y
    glm::vec3 right() const;    ///< world +x

    /// Turns by Euler angles (degrees), about own axes or world axes.
    void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    /// Turns by angle (degrees) about axis, about own axes or world axes.
    void rotate(const glm::vec3& axis, float angleDegrees, Space space = Space::Self);
    /// Turns about a world axis through a world point, moving the object.
    void rotateAround(const glm::vec3& point, const glm::vec3& axis, float angleDegrees);
    void translate(const glm::vec3& delta, Space space = Space::Self);

    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const;

    /// Quaternion of Euler angles in degrees (z, then x, then y).
    static glm::quat euler(const glm::vec3& degrees);
    /// Euler angles in degrees, each in [0, 360), of a quaternion.
    static glm::vec3 toEuler(const glm::quat& q);

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    void changed();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable bool watched_ = false;  // not part of the placement: a note for whoever keeps copies
    mutable bool moveNoted_ = false;  // on the engine's list of moved watched transforms
};

}  // namespace engine
