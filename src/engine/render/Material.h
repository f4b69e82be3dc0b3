#pragma once
// How a surface looks: a colour with alpha, an optional texture, lit by the camera's light or
// not, opaque or blended. Materials are shared between renderers; a renderer makes its own copy
// when it is asked for its material to change (see MeshRenderer).
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine {

class Material : public std::enable_shared_from_this<Material> {
public:
    /// Draw order groups: opaque surfaces first, then blended ones back to front.
    static constexpr int kGeometryQueue = 2000;
    static constexpr int kTransparentQueue = 3000;

    Material() = default;
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    /// A new shared material.
    static std::shared_ptr<Material> create(glm::vec4 color = glm::vec4(1.0f), bool lit = true);
    /// A new shared material showing a texture.
    static std::shared_ptr<Material> create(std::shared_ptr<Texture> texture, bool lit = false);
    /// A copy, shared by nobody yet.
    std::shared_ptr<Material> clone() const;
    /// Owning pointer to this material when it is owned by one; otherwise a pointer that does
    /// not own it (the caller keeps it alive).
    std::shared_ptr<Material> share();

    std::string name;
    glm::vec4 color{1.0f};               ///< multiplies the texture; alpha used when transparent
    std::shared_ptr<Texture> mainTexture;  ///< colour picture, or an Alpha8 coverage that only sets alpha
    glm::vec2 textureScale{1.0f};        ///< uv = uv * scale + offset
    glm::vec2 textureOffset{0.0f};
    bool lit = true;                     ///< lit by the camera's directional light and ambient
    float specular = 0.0f;               ///< strength of the light's highlight (0: matte)
    float shininess = 32.0f;             ///< highlight exponent: higher is a smaller, sharper spot
    bool transparent = false;            ///< blended by alpha, drawn after opaque surfaces
    bool doubleSided = false;            ///< draws back faces too
    int renderQueue = -1;                ///< -1: kGeometryQueue, or kTransparentQueue when transparent

    int effectiveQueue() const { return renderQueue >= 0 ? renderQueue : (transparent ? kTransparentQueue : kGeometryQueue); }
};

}  // namespace engine
