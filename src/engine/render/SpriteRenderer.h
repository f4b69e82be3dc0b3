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

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
