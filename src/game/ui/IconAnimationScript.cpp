/*
 * Turns the icon a fraction of the way to the current target each frame; once near it, update
 * flips and shrinks the target, or at zero rests and schedules the next wobble.
 */
#include "game/ui/IconAnimationScript.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"

namespace tycoon {

void IconAnimationScript::start() { invoke("animate", animationaStartDelay); }

void IconAnimationScript::animate() {
    rotationTarget = {0.0f, 0.0f, animationMagnitude};
    isAnimate = true;
}

void IconAnimationScript::update() {
    if (!isAnimate) return;
    const glm::quat target = engine::Transform::euler(rotationTarget);
    transform().setLocalRotation(glm::slerp(transform().localRotation(), target, animationSpeed));
    const float z = transform().localEulerAngles().z;
    // Checked both ways round, since an angle of -4.75 may read back as 355.25.
    if (std::abs(z - rotationTarget.z) > 1.5f && std::abs(z - 360.0f - rotationTarget.z) > 1.5f) return;
    if (rotationTarget == glm::vec3(0.0f)) {
        isAnimate = false;
        // The first frame already asked for the first wobble; one is enough.
        if (!isInvoking("animate")) invoke("animate", timeInatervalBetweenAnimations);
        return;
    }
    // With 5 degrees and a step of 20: 5 / 20 - 5 = -4.75, then 4.51.
    rotationTarget = rotationTarget / extinctionStep - rotationTarget;
    if (glm::length(rotationTarget) <= 2.0f) rotationTarget = glm::vec3(0.0f);
}

}  // namespace tycoon
