#pragma once
// An icon that wobbles about its z axis now and then: animationaStartDelay after its first frame,
// and then timeInatervalBetweenAnimations after each wobble ends, it swings towards
// animationMagnitude degrees and back, each swing smaller (a becomes a / extinctionStep - a), and
// comes to rest once a swing would be 2 degrees or less. It only changes the picture.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace tycoon {

class IconAnimationScript : public engine::Component {
public:
    float animationSpeed = 0.6f;
    float animationMagnitude = 5.0f;  ///< degrees
    float animationaStartDelay = 1.0f;
    float extinctionStep = 20.0f;
    float timeInatervalBetweenAnimations = 5.0f;
    bool isAnimate = true;
    glm::vec3 rotationTarget{0.0f};  ///< degrees

    IconAnimationScript() {
        runOnlyWhenDrawn();
        registerMethod("animate", &IconAnimationScript::animate);
    }
    void start() override;
    void update() override;
    /// Starts a wobble.
    void animate();
};

}  // namespace tycoon
