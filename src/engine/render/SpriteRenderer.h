#pragma once
// Draws a sprite as an unlit, blended quad in its object's xy plane, facing -z, sized by the
// sprite's pixels per unit and placed by its pivot.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    Sprite* sprite = nullptr;   ///< the picture (owned by the sprite registry or the scene)
    glm::vec4 color{1.0f};      ///< multiplies the picture
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;       ///< among blended surfaces at equal depth, higher draws later
    /// When set (both above 0), the picture is drawn this size in its object's units instead of
    /// its own size (a flat interface image filling its rectangle).
    glm::vec2 size{0.0f};

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
