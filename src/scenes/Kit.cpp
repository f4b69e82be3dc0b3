/*
 * Makes the flat parts the scenes are put together from: meshes of rounded rectangles, plain
 * materials, and the objects that carry them. Each object a builder makes comes out of
 * Builder::child, which puts it under its parent, on the builder's layer and at its local place;
 * shape, text and picture then add one component to it. pressable builds on shape to give a button
 * its highlight.
 */
#include "scenes/Kit.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/ui/ButtonLookScript.h"

namespace scenes::kit {

using glm::vec2;
using glm::vec3;

std::shared_ptr<engine::Material> flat(const glm::vec4& color) {
    // Both sides are drawn, so neither the winding of a mesh nor the side the camera looks from
    // can hide it.
    auto m = engine::Material::create(color, false);
    m->doubleSided = true;
    m->transparent = color.a < 1.0f;
    return m;
}

// A thickness of 0 or less gives a filled plate, anything above it a ring that grows inwards, so
// the outer size stays the same. The radius must not exceed half the shorter side, or h turns
// negative and the corner centres change places.
std::shared_ptr<engine::Mesh> roundedRect(vec2 size, float radius, float thickness) {
    std::vector<vec2> outline;
    // The corner centres' distance from the middle: a 0.11 by 0.12 plate with radius 0.012 gives
    // (0.043, 0.048).
    const vec2 h = size / 2.0f - vec2(radius);
    const vec2 centres[4] = {{h.x, h.y}, {-h.x, h.y}, {-h.x, -h.y}, {h.x, -h.y}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= 6; ++i) {
            // Corner c sweeps its own quarter turn, both ends included, so the straight sides
            // simply join one corner's last point to the next one's first. For c = 1, i = 3 the
            // angle is 135 degrees.
            const float a = glm::half_pi<float>() * (static_cast<float>(c) + static_cast<float>(i) / 6.0f);
            outline.push_back(centres[c] + radius * vec2(std::cos(a), std::sin(a)));
        }
    std::vector<vec3> p;
    std::vector<std::uint32_t> idx;
    const auto n = static_cast<std::uint32_t>(outline.size());
    if (thickness <= 0.0f) {
        p.push_back(vec3(0.0f));
        for (vec2 q : outline) p.push_back({q, 0.0f});
        // A fan about the middle point 0; with 28 outline points the modulo closes it with the
        // triangle 0, 28, 1.
        for (std::uint32_t i = 0; i < n; ++i) idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % n});
    } else {
        for (vec2 q : outline) {
            // The outward direction at q, taken from the nearest point of the inner rectangle; the
            // tiny shift keeps normalize from dividing by zero when the radius is 0.
            const vec2 d = glm::normalize(q - glm::clamp(q, -h, h) + vec2(1e-6f));
            p.push_back({q, 0.0f});
            p.push_back({q - d * thickness, 0.0f});
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            // Outer points have even indices and inner ones odd; the last quad (54, 55) joins back
            // to 0 and 1.
            const std::uint32_t a = 2 * i, b = 2 * i + 1, c = 2 * ((i + 1) % n), d = c + 1;
            idx.insert(idx.end(), {a, b, d, a, d, c});
        }
    }
    return engine::Mesh::fromArrays(p, idx, std::vector<vec3>(p.size(), vec3(0, 0, -1)));
}

engine::TextMesh& fitted(engine::TextMesh& label, float width) {
    label.maxWidth = 0.0f;
    label.fitWidth = width;
    label.minFitScale = 0.75f;  // smaller than this a name stops reading as part of its panel
    return label;
}

// Call it once per button, as each call adds another highlight and another script.
engine::GameObject& pressable(const Builder& ui, engine::GameObject& button, vec2 size, float radius) {
    // Over the plate and under the label: the interface is drawn far to near.
    engine::GameObject& glow = ui.shape(button, "Highlight", {0, 0, 0.001f}, roundedRect(size, radius), glm::vec4(1, 1, 1, 0.14f));
    auto& look = button.addComponent<tycoon::ButtonLookScript>();
    look.highlight = glow.getComponent<engine::MeshRenderer>();
    return button;
}

// Lets callers pass an object directly as the parent; a null transform puts the child at the top
// of the scene.
Parent::Parent(engine::GameObject& object) : transform(&object.transform()) {}

engine::GameObject& Builder::child(Parent parent, std::string name, vec3 at) const {
    engine::GameObject& o = scene_.createObject(std::move(name), parent.transform);
    // The layer comes from the builder, not from the parent.
    o.layer = layer_;
    o.transform().setLocalPosition(at);
    return o;
}

engine::GameObject& Builder::shape(Parent parent, std::string name, vec3 at, std::shared_ptr<const engine::Mesh> mesh,
                                   std::shared_ptr<engine::Material> material) const {
    engine::GameObject& o = child(parent, std::move(name), at);
    o.addComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

engine::GameObject& Builder::shape(Parent parent, std::string name, vec3 at, std::shared_ptr<const engine::Mesh> mesh,
                                   const glm::vec4& color) const {
    return shape(parent, std::move(name), at, std::move(mesh), flat(color));
}

engine::TextMesh& Builder::text(Parent parent, std::string name, vec3 at, const TextStyle& style,
                                const std::string& content) const {
    engine::TextMesh& t = text(parent, std::move(name), at);
    t.text = content;
    t.characterSize = style.height;
    t.bold = style.bold;
    t.color = style.color;
    t.anchor = style.anchor;
    return t;
}

engine::TextMesh& Builder::text(Parent parent, std::string name, vec3 at) const {
    return child(parent, std::move(name), at).addComponent<engine::TextMesh>();
}

// The mesh and the material are left for the caller to set on the returned renderer.
engine::MeshRenderer& Builder::picture(Parent parent, std::string name, vec3 at) const {
    return child(parent, std::move(name), at).addComponent<engine::MeshRenderer>();
}

}  // namespace scenes::kit
