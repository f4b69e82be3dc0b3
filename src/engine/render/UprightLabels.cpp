#include "engine/render/UprightLabels.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"

namespace engine {

namespace {
// The running camera that draws layer with the lowest depth: the one whose picture the labels
// are part of (interface cameras draw later, on top).
const Camera* viewer(Engine& engine, int layer) {
    const Camera* best = nullptr;
    const std::uint32_t bit = layer >= 0 && layer < 32 ? 1u << layer : 0u;
    for (const Camera* c : RenderWorld::of(engine).cameras())
        if (c->isActiveAndEnabled() && (c->cullingMask & bit) && (!best || c->depth < best->depth)) best = c;
    return best;
}

// Direction d turned by quarter q about +y (a quarter turn takes +z to +x).
glm::vec3 turned(const glm::vec3& d, int q) {
    switch (q & 3) {
        case 1: return {d.z, d.y, -d.x};
        case 2: return {-d.x, d.y, -d.z};
        case 3: return {-d.z, d.y, d.x};
        default: return d;
    }
}
}  // namespace

int UprightLabels::bestQuarter(const glm::vec3& textUp, const glm::vec3& screenUp) {
    int best = 0;
    float bestDot = -2.0f;
    for (int q = 0; q < 4; ++q) {
        const float d = glm::dot(turned(textUp, q), screenUp);
        if (d > bestDot + 1e-4f) {
            bestDot = d;
            best = q;
        }
    }
    return best;
}

void UprightLabels::turnFor(const Camera& camera) {
    const Transform& ct = camera.transform();
    // Far from the middle of a perspective view "up the screen" leans; it is measured at each
    // label: the point 10 pixels above the label's on the screen, found back on the label's
    // plane. A camera looking along the plane falls back on its own up (plus its forward, which
    // points up the screen once laid on the board).
    const glm::vec3 fallback = ct.up() + ct.forward();
    const glm::quat tiltRotation = Transform::euler(tilt);
    const glm::vec3 textUp = tiltRotation * glm::vec3(0, 1, 0);
    for (Transform* label : labels) {
        if (!label) continue;
        const glm::vec3 p = label->position();
        glm::vec3 screenUpWorld = fallback;
        const glm::vec3 s = camera.worldToScreenPoint(p);
        if (s.z > 0) {
            const Ray ray = camera.screenPointToRay(glm::vec2(s.x, s.y + 10.0f));
            if (std::abs(ray.direction.y) > 1e-4f) {
                const float t = (p.y - ray.origin.y) / ray.direction.y;
                if (t > 0) screenUpWorld = ray.getPoint(t) - p;
            }
        }
        const Transform* parent = label->parent();
        const glm::vec3 up = parent ? glm::vec3(parent->worldToLocalMatrix() * glm::vec4(screenUpWorld, 0.0f)) : screenUpWorld;
        const glm::vec3 flatUp{up.x, 0.0f, up.z};
        if (glm::dot(flatUp, flatUp) < 1e-10f) continue;
        const int q = bestQuarter({textUp.x, 0.0f, textUp.z}, flatUp);
        label->setLocalRotation(Transform::euler({0.0f, 90.0f * static_cast<float>(q), 0.0f}) * tiltRotation);
    }
}

void UprightLabels::start() { update(); }

void UprightLabels::update() {
    const Camera* cam = viewer(engine(), gameObject().layer);
    if (!cam) return;
    const glm::vec3 up = cam->transform().up() + cam->transform().forward();
    if (cam == lastCamera_ && glm::length(up - lastUp_) < 1e-4f) return;
    lastCamera_ = cam;
    lastUp_ = up;
    turnFor(*cam);
}

}  // namespace engine
