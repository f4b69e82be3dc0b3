/*
 * Draws a fake shadow as a flat textured quad that is placed anew on every update. attach builds
 * the child object with its mesh, material and component, and follow then derives position, size
 * and opacity from the target's height above floorY. The disc texture is built once and shared,
 * while each attached shadow gets a material of its own, so fading one leaves the others alone.
 */
#include "engine/render/BlobShadow.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace engine {

std::shared_ptr<Texture> BlobShadow::discTexture() {
    static std::once_flag once;
    static std::shared_ptr<Texture> tex;
    // call_once lets several threads ask at the same time: one fills the pixels and the others
    // wait for it.
    std::call_once(once, [] {
        constexpr int kSize = 64;
        tex = Texture::alpha(kSize, kSize, "BlobShadow");
        auto& px = tex->alphaPixels();
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Samples at pixel centres, so the disc is symmetric: x = 0 gives -0.984 and x =
                // 63 gives +0.984.
                const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Dense in the middle, fading smoothly to nothing at the rim.
                const float t = std::clamp((1.0f - d) / 0.75f, 0.0f, 1.0f);
                // A smoothstep curve: up to d = 0.25 the value is 255, at d = 0.625 t is 0.5 and
                // the value 128, and from d = 1 outwards, corners included, it is 0.
                px[static_cast<size_t>(y * kSize + x)] = static_cast<std::uint8_t>(std::lround(255.0f * t * t * (3 - 2 * t)));
            }
    });
    return tex;
}

BlobShadow& BlobShadow::attach(GameObject& parent, float radius, float opacity, float floorY) {
    GameObject& obj = parent.scene().createObject(parent.name + "Shadow", &parent.transform());
    auto material = Material::create(discTexture(), false);
    material->color = {0.0f, 0.0f, 0.0f, 1.0f};
    material->transparent = true;
    material->renderQueue = Material::kTransparentQueue - 10;  // under other blended things
    obj.addComponent<MeshRenderer>(Mesh::plane(), std::move(material));
    auto& shadow = obj.addComponent<BlobShadow>();
    shadow.radius = radius;
    shadow.opacity = opacity;
    shadow.floorY = floorY;
    return shadow;
}

// Placed here as well, so the shadow does not depend on a first update to be in position.
void BlobShadow::start() { follow(); }
void BlobShadow::update() { follow(); }

void BlobShadow::follow() {
    Transform* t = target ? target : transform().parent();
    if (!t) return;
    const glm::vec3 p = t->position();
    const float height = std::max(0.0f, p.y - floorY);
    // k runs from 1 on the floor to 0 at fadeHeight. With fadeHeight 3 and height 1.5 it is 0.5,
    // so the disc is 1.3 times as wide and half as opaque. The lower bound of 0.01 prevents a
    // division by zero.
    const float k = std::clamp(1.0f - height / std::max(0.01f, fadeHeight), 0.0f, 1.0f);
    // Just above the floor, so it does not fight with it for depth.
    transform().setPosition({p.x, floorY + 0.004f, p.z});
    transform().setRotation(glm::quat(1, 0, 0, 0));
    // Lossy scale of the parent divides out, so the disc keeps its world size.
    const glm::vec3 parentScale = transform().parent() ? transform().parent()->lossyScale() : glm::vec3(1.0f);
    const float size = 2.0f * radius * (1.0f + 0.6f * (1.0f - k));
    transform().setLocalScale({size / std::max(1e-4f, std::abs(parentScale.x)), 1.0f,
                               size / std::max(1e-4f, std::abs(parentScale.z))});
    if (auto* r = gameObject().getComponent<MeshRenderer>()) {
        Material& m = r->material();
        m.color.a = opacity * k;
    }
}

}  // namespace engine
