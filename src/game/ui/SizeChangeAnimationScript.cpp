/*
 * Eases the scale towards one of two targets, swapping them on arrival.
 */
#include "game/ui/SizeChangeAnimationScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace tycoon {

void SizeChangeAnimationScript::start() { startScale = transform().localScale(); }

void SizeChangeAnimationScript::update() {
    const glm::vec3 target = growing ? startScale + scaleSize : startScale;
    const glm::vec3 s = glm::mix(transform().localScale(), target, std::clamp(scaleSpeed, 0.0f, 1.0f));
    transform().setLocalScale(s);
    // Easing never quite arrives, hence the tolerance: by default 0.5 shrinks by a tenth each
    // frame, taking 66 frames.
    if (std::abs(s.x - target.x) < 0.0005f) growing = !growing;
}

}  // namespace tycoon
