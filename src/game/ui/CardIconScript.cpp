#include "game/ui/CardIconScript.h"

#include "engine/core/GameObject.h"

namespace tycoon {

CardIconScript::CardIconScript() {
    registerRoutine("show", &CardIconScript::show);
    registerRoutine("hide", &CardIconScript::hide);
}

void CardIconScript::rememberStartScale() {
    if (startScale == glm::vec3(0.0f)) {
        startScale = transform().localScale;
        startX = startScale.x;
    }
}

void CardIconScript::start() { rememberStartScale(); }

engine::Routine CardIconScript::show() {
    rememberStartScale();
    transform().localScale = startScale * 8.5f;
    bool moved = false;
    if (meshRenderer && !meshRenderer->enabled()) {
        meshRenderer->setEnabled(true);
        transform().localPosition.z -= 1;
        moved = true;
    }
    while (transform().localScale.x > startX) {
        transform().localScale *= 0.94f;
        co_await engine::WaitForSeconds{0.01f};
    }
    if (moved) transform().localPosition.z += 1;
    transform().localScale = startScale;
}

engine::Routine CardIconScript::hide() {
    rememberStartScale();
    while (transform().localScale.x > 0.01f) {
        transform().localScale *= 0.96f;
        co_await engine::WaitForSeconds{0.015f};
    }
    if (meshRenderer) meshRenderer->setEnabled(false);
    transform().localScale = startScale;
}

}  // namespace tycoon
