#pragma once
// Draws a mesh with a material at its object's transform while it runs (enabled, object
// active). The material is shared with other renderers until material() is asked for: that
// makes this renderer its own copy, so recolouring one button does not recolour them all.
// A copy of the renderer (from a template) shares the material again until it asks.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material);
    MeshRenderer(const MeshRenderer& other);

    std::shared_ptr<const Mesh> mesh;

    /// The shared material (null draws in plain white).
    Material* sharedMaterial() const { return material_.get(); }
    void setSharedMaterial(std::shared_ptr<Material> material);
    /// Uses a material someone else owns (a scene's or the game's); see Material::share.
    void setSharedMaterial(Material* material) { setSharedMaterial(material ? material->share() : nullptr); }
    /// This renderer's own material, copied from the shared one on first use.
    Material& material();
    /// Same as setSharedMaterial: the given material becomes this renderer's.
    void setMaterial(Material* material) { setSharedMaterial(material); }

    void onEnable() override;
    void onDisable() override;

private:
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
};

}  // namespace engine
