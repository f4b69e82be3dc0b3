/*
 * Creates materials as new shared objects, from a colour, a texture or a copy of another, and
 * turns a plain reference back into a shareable pointer.
 */
#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<Material> Material::create(glm::vec4 color, bool lit) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->lit = lit;
    return m;
}

std::shared_ptr<Material> Material::create(std::shared_ptr<Texture> texture, bool lit) {
    auto m = std::make_shared<Material>();
    m->mainTexture = std::move(texture);
    m->lit = lit;
    return m;
}

std::shared_ptr<Material> Material::clone() const { return std::make_shared<Material>(*this); }

std::shared_ptr<Material> Material::share() {
    if (auto owned = weak_from_this().lock()) return owned;
    // Aliases an empty owner: the pointer is not null, yet it counts no owners and frees nothing.
    return std::shared_ptr<Material>(std::shared_ptr<Material>(), this);
}

}  // namespace engine
