#pragma once
// Pulses its object's size: each frame it moves the scale scaleSpeed of the way to its start
// scale plus scaleSize, turns back once there (within 0.0005 on x), moves the same way back to the
// start scale, and so on. It only changes the picture.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace tycoon {

class SizeChangeAnimationScript : public engine::Component {
public:
    glm::vec3 scaleSize{0.5f};
    float scaleSpeed = 0.1f;  ///< used clamped to 0..1

    SizeChangeAnimationScript() { runOnlyWhenDrawn(); }
    void start() override;
    void update() override;

private:
    glm::vec3 startScale{1.0f};
    bool growing = true;
};

}  // namespace tycoon
