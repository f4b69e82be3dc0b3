/*
 * Sets the object's local x to half the aspect ratio on its chosen side, every frame, so other
 * changes to x do not last.
 */
#include "game/ui/GameUIAnchor.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"

namespace tycoon {

void GameUIAnchor::measure() {
    const engine::Screen& s = engine::Screen::of(engine());
    // 1920 x 1080 gives 1.78; a zero height gives 1.
    ratio = s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

void GameUIAnchor::place() {
    glm::vec3 p = transform().localPosition();
    if (left) p.x = -ratio * 0.5f;
    else if (right) p.x = ratio * 0.5f;
    transform().setLocalPosition(p);
}

void GameUIAnchor::start() {
    measure();
    place();
}

void GameUIAnchor::update() {
    if (refresh) measure();
    place();
}

}  // namespace tycoon
