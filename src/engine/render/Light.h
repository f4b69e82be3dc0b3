#pragma once
// A directional light shining along its object's +z. A camera draws with one light (see
// Camera::activeLight); a lit surface gets it only when its layer is in the light's mask.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Light : public Component {
public:
    glm::vec4 color{1.0f, 0.957f, 0.839f, 1.0f};
    float intensity = 1.0f;
    std::uint32_t cullingMask = 0xFFFFFFFFu;  ///< layers it lights

    /// World direction the light travels in.
    glm::vec3 direction() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
