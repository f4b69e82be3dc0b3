/*
 * Converts between world space, the camera's view and screen pixels. The matrices serve drawing,
 * while the point and ray functions do the same projection by hand from the transform's axes, so a
 * change to the projection has to be made in both. All of them take their proportions from
 * pixelRect, and so follow the current screen size.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/render/Light.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"

namespace engine {

Rect Camera::pixelRect() const {
    const Screen& s = Screen::of(engine());
    const auto w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    // An empty viewport gets 1, which keeps the projections free of a division by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Built from position and rotation only, so scaling the camera's object does not distort the
    // view.
    glm::mat4 world = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // Our cameras look along +z; GL's eye space looks along -z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (orthographic)
        return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize, nearClipPlane,
                          farClipPlane);
    return glm::perspective(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

namespace {
// A screen point as -1..1 across the camera's viewport.
glm::vec2 toViewport(const Camera& c, glm::vec2 p) {
    Rect r = c.pixelRect();
    // An empty viewport maps each point to its centre. Otherwise, with x = 100 and width = 200,
    // pixel 150 gives -0.5.
    if (r.width <= 0 || r.height <= 0) return {0, 0};
    return {(p.x - r.x) / r.width * 2.0f - 1.0f, (p.y - r.y) / r.height * 2.0f - 1.0f};
}
}  // namespace

glm::vec3 Camera::screenToWorldPoint(glm::vec3 sp) const {
    const glm::vec2 v = toViewport(*this, glm::vec2(sp));
    const Transform& t = transform();
    const glm::vec3 pos = t.position(), right = t.right(), up = t.up(), fwd = t.forward();
    const float a = aspect();
    if (orthographic) return pos + right * (v.x * orthographicSize * a) + up * (v.y * orthographicSize) + fwd * sp.z;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // sp.z scales the whole sum, so it is depth along forward and not distance along the ray. With
    // a field of view of 90 degrees, aspect 2 and z = 10, the right edge lies 20 units to the
    // side.
    return pos + (right * (v.x * tanHalf * a) + up * (v.y * tanHalf) + fwd) * sp.z;
}

Ray Camera::screenPointToRay(glm::vec2 p) const {
    const glm::vec3 nearPoint = screenToWorldPoint({p.x, p.y, nearClipPlane});
    // Orthographic rays are all parallel; in perspective they fan out from the camera's position,
    // which needs a nearClipPlane other than 0 to give a direction.
    if (orthographic) return {nearPoint, transform().forward()};
    const glm::vec3 dir = nearPoint - transform().position();
    return {nearPoint, glm::normalize(dir)};
}

glm::vec3 Camera::worldToScreenPoint(glm::vec3 world) const {
    const Transform& t = transform();
    const glm::vec3 rel = world - t.position();
    const float z = glm::dot(rel, t.forward());
    const float a = aspect();
    glm::vec2 v;
    if (orthographic) {
        v = {glm::dot(rel, t.right()) / (orthographicSize * a), glm::dot(rel, t.up()) / orthographicSize};
    } else {
        const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
        // Keeps the division finite for points in the camera's own plane. Points behind keep their
        // negative z, which mirrors x and y, so callers should check the returned z before using
        // them.
        const float zz = std::abs(z) > 1e-12f ? z : 1e-12f;
        v = {glm::dot(rel, t.right()) / (zz * tanHalf * a), glm::dot(rel, t.up()) / (zz * tanHalf)};
    }
    Rect r = pixelRect();
    // The reverse of toViewport: -1..1 goes back to pixels, with z passed through as depth.
    return {r.x + (v.x + 1.0f) * 0.5f * r.width, r.y + (v.y + 1.0f) * 0.5f * r.height, z};
}

Light* Camera::activeLight() const {
    for (Light* l : RenderWorld::of(engine()).lights())
        if (l->cullingMask & cullingMask) return l;
    return nullptr;
}

}  // namespace engine
