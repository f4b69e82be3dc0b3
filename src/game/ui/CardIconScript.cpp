/*
 * Plays the two size animations of an icon, as routines registered under the names "show" and
 * "hide". Both end at the scale the icon started with, so the next one begins from a known size.
 */
#include "game/ui/CardIconScript.h"

#include "engine/core/GameObject.h"

namespace tycoon {

CardIconScript::CardIconScript() {
    registerRoutine("show", &CardIconScript::show);
    registerRoutine("hide", &CardIconScript::hide);
}

void CardIconScript::rememberStartScale() {
    // Zero means not yet recorded: either routine may run before start(), and a later call must
    // not record a half-shrunk icon.
    if (startScale == glm::vec3(0.0f)) {
        startScale = transform().localScale();
        startX = startScale.x;
    }
}

void CardIconScript::start() { rememberStartScale(); }

engine::Routine CardIconScript::show() {
    rememberStartScale();
    transform().setLocalScale(startScale * 8.5f);
    bool moved = false;
    if (meshRenderer && !meshRenderer->enabled()) {
        meshRenderer->setEnabled(true);
        transform().setLocalPosition(transform().localPosition() - glm::vec3(0, 0, 1));
        moved = true;
    }
    // From 8.5 times the size, 35 steps of 0.94 bring it below the start scale, in about 0.35 s.
    while (transform().localScale().x > startX) {
        transform().setLocalScale(transform().localScale() * 0.94f);
        co_await engine::WaitForSecondsRealtime{0.01f};
    }
    if (moved) transform().setLocalPosition(transform().localPosition() + glm::vec3(0, 0, 1));
    transform().setLocalScale(startScale);
}

engine::Routine CardIconScript::hide() {
    rememberStartScale();
    while (transform().localScale().x > 0.01f) {
        transform().setLocalScale(transform().localScale() * 0.96f);
        co_await engine::WaitForSecondsRealtime{0.015f};
    }
    if (meshRenderer) meshRenderer->setEnabled(false);
    transform().setLocalScale(startScale);
}

}  // namespace tycoon
