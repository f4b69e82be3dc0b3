/*
 * Keeps an object's placement relative to its parent and derives world values by walking up the
 * parent links on each call, with no cached matrices. The world setters convert into the parent's
 * space and end in the local setters, which drop unchanged values and otherwise call changed().
 * Reparenting has to keep three things in agreement: the parent link, the lists of children or
 * scene roots, and the scene that owns the objects.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

// fmod keeps the sign, so -30 stays -30 and becomes 330 here. A tiny negative such as -1e-8 rounds
// to exactly 360 when 360 is added, which the last test turns into 0.
float wrapDegrees(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

// Reports this transform alone and does not visit its children, so whoever keeps a world placement
// must watch the ancestors as well.
void Transform::changed() {
    if (watched_) owner_->engine().noteWatchedMove(*this);
}

void Transform::setLocalPosition(const glm::vec3& p) {
    // Returning before changed() means that writing the same value each frame does not report a
    // move.
    if (sameBits(p, localPosition_)) return;
    localPosition_ = p;
    changed();
}

void Transform::setLocalRotation(const glm::quat& q) {
    if (sameBits(q, localRotation_)) return;
    localRotation_ = q;
    changed();
}

void Transform::setLocalScale(const glm::vec3& s) {
    if (sameBits(s, localScale_)) return;
    localScale_ = s;
    changed();
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : owner_->scene().roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::setAsFirstSibling() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    auto it = std::find(sib.begin(), sib.end(), this);
    // Rotating the range that ends at this child shifts the earlier ones back by one and keeps
    // their order: A B C with C chosen becomes C A B.
    if (it != sib.end()) std::rotate(sib.begin(), it, it + 1);
}

// The walk starts at this transform itself, so it counts as its own child; setParent relies on
// that to refuse an object as its own parent.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->isChildOf(*this)) return;  // would make a cycle
    // The world values must be read before the links change, because these getters walk parent_.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();

    GameObject& obj = *owner_;
    Scene& oldScene = obj.scene();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        auto& roots = oldScene.roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
    }
    parent_ = newParent;
    changed();  // every descendant's world placement depends on the parent link
    // An object that loses its parent becomes a root of the scene it is already in.
    Scene& newScene = newParent ? newParent->gameObject().scene() : oldScene;
    if (newParent) newParent->children_.push_back(this);
    else newScene.roots_.push_back(this);
    if (&newScene != &oldScene) {
        // Ownership of the whole subtree moves with it.
        std::vector<GameObject*> subtree;
        // The subtree is collected in full before the first object changes hands. The explicit
        // stack avoids recursion on deep hierarchies.
        std::vector<Transform*> stack{this};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            subtree.push_back(t->owner_);
            for (Transform* c : t->children_) stack.push_back(c);
        }
        for (GameObject* g : subtree) {
            // What the old scene releases goes straight to the new one, and scene_ follows, so
            // each object's back pointer matches its owner.
            newScene.adopt(oldScene.release(g));
            g->scene_ = &newScene;
        }
    }
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        // World scale is the product of the scales up the chain, so dividing by the parent's gives
        // the local one: 6 under a parent of 3 becomes 2. A zero parent scale cannot be divided
        // out, so the world value is stored as it is.
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        setLocalScale(glm::vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                ps.z != 0 ? worldScale.z / ps.z : worldScale.z));
    }
    // Comes last, when links, scene and placement have their final values.
    obj.engine().refreshSubtree(obj);
}

Transform* Transform::find(std::string_view name) const {
    // Direct children are checked before any deeper level, so a direct child wins over a deeper
    // object of the same name. Below that the search goes branch by branch, and a destroyed child
    // hides its whole subtree.
    for (Transform* c : children_) {
        if (!c->owner_->isDestroyed() && c->owner_->name == name) return c;
    }
    for (Transform* c : children_) {
        if (c->owner_->isDestroyed()) continue;
        if (Transform* t = c->find(name)) return t;
    }
    return nullptr;
}

glm::mat4 Transform::localMatrix() const {
    // Built as translation * rotation * scale, so a point is scaled first, then turned, then
    // moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorldMatrix() const {
    return parent_ ? parent_->localToWorldMatrix() * localMatrix() : localMatrix();
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
    // Only the parent's matrix is needed, since an object's own rotation and scale do not move its
    // origin.
    return parent_ ? glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::setPosition(const glm::vec3& world) {
    setLocalPosition(parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(world, 1.0f)) : world);
}

glm::quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::setRotation(const glm::quat& world) {
    // World is parent * local, so local is the parent's inverse * world. Normalising keeps
    // rounding errors from building up over repeated turns.
    setLocalRotation(glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world));
}

glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::quat Transform::euler(const glm::vec3& d) {
    const glm::quat qy = glm::angleAxis(d.y * kDeg, glm::vec3(0, 1, 0));
    const glm::quat qx = glm::angleAxis(d.x * kDeg, glm::vec3(1, 0, 0));
    const glm::quat qz = glm::angleAxis(d.z * kDeg, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

// The inverse of euler(), giving the same rotation but not always the same angles: pitch comes
// from asin and stays within 90 degrees of level, so (100, 0, 0) reads back as about (80, 180,
// 180).
glm::vec3 Transform::toEuler(const glm::quat& q) {
    // With R = Ry * Rx * Rz: forward = (cx sy, -sx, cx cy), right.y = sz cx, up.y = cz cx.
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    const glm::vec3 r = q * glm::vec3(1, 0, 0);
    const glm::vec3 u = q * glm::vec3(0, 1, 0);
    // Rounding can push the value slightly past 1, where asin would return NaN.
    const float sx = std::clamp(-f.y, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Near straight up or down cx approaches 0, and both atan2 calls would work on nothing but
    // rounding noise.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(f.x, f.z);
        z = std::atan2(r.y, u.y);
    } else {
        // Looking straight up or down: roll folds into yaw.
        z = 0;
        // With roll taken as 0, right is (cos y, 0, -sin y), which gives the yaw directly.
        y = std::atan2(-r.z, r.x);
    }
    return {wrapDegrees(x / kDeg), wrapDegrees(y / kDeg), wrapDegrees(z / kDeg)};
}

glm::vec3 Transform::eulerAngles() const { return toEuler(rotation()); }
void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(euler(degrees)); }
glm::vec3 Transform::localEulerAngles() const { return toEuler(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(euler(degrees)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }

void Transform::rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat q = euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes; multiplying the world rotation
    // on the left turns about the world's.
    if (space == Space::Self) setLocalRotation(glm::normalize(localRotation_ * q));
    else setRotation(q * rotation());
}

void Transform::rotate(const glm::vec3& axis, float angleDegrees, Space space) {
    // The axis may have any length except zero, which cannot be normalised.
    const glm::quat q = glm::angleAxis(angleDegrees * kDeg, glm::normalize(axis));
    if (space == Space::Self) setLocalRotation(glm::normalize(localRotation_ * q));
    else setRotation(q * rotation());
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float angleDegrees) {
    const glm::quat q = glm::angleAxis(angleDegrees * kDeg, glm::normalize(axis));
    // Turns the offset from the point: an object at (3, 0, 0) going 90 degrees about +y around (1,
    // 0, 0) ends at (1, 0, -2).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::translate(const glm::vec3& delta, Space space) {
    // The delta is turned but not scaled, so its length is in world units even under a scaled
    // parent.
    if (space == Space::Self) setPosition(position() + rotation() * delta);
    else setPosition(position() + delta);
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}
// Applies rotation only, so the vector keeps its length whatever the scale.
glm::vec3 Transform::transformDirection(const glm::vec3& local) const { return rotation() * local; }

}  // namespace engine
