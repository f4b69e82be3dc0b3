/*
 * Keeps track of whether a renderer's material is shared or its own: material() clones it once and
 * sets ownsMaterial_, and setSharedMaterial clears that again.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> m, std::shared_ptr<Material> material)
    : mesh(std::move(m)), material_(std::move(material)) {}

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other), mesh(other.mesh), material_(other.material_), ownsMaterial_(false) {}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    ownsMaterial_ = false;
}

Material& MeshRenderer::material() {
    if (!ownsMaterial_) {
        // Without a material a default one is created, so the returned reference has an object
        // behind it.
        material_ = material_ ? material_->clone() : Material::create();
        ownsMaterial_ = true;
    }
    return *material_;
}

}  // namespace engine
