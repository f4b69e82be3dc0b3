/*
 * Shifts red, green and blue together by one step, turning round on red alone.
 */
#include "game/ui/ColorChangeScript.h"

#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"

namespace tycoon {

void ColorChangeScript::start() {
    text = gameObject().getComponent<engine::TextMesh>();
    if (text) startColor = text->color;
}

void ColorChangeScript::fixedUpdate() {
    if (!text) return;
    glm::vec4& c = text->color;
    const float d = goingDown ? -changeValue : changeValue;
    c.r += d;
    c.g += d;
    c.b += d;
    // With red starting at 0.5 and range 0.15, the fall turns once red drops below 0.35.
    if (goingDown && (c.r < startColor.r - range || c.r <= 0.0f)) goingDown = false;
    else if (!goingDown && (c.r > startColor.r + range || c.r >= 1.0f)) goingDown = true;
}

}  // namespace tycoon
