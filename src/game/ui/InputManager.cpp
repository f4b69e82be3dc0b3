/*
 * Rebuilds the session's click, hold and hover names on each unlocked update: old names are
 * cleared, a pending simulated click is taken over, then mouse and touches are cast as rays
 * through the interface camera.
 */
#include "game/ui/InputManager.h"

#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"

namespace tycoon {

void InputManager::findCamera() {
    if (engine::GameObject* o = engine().find("UICamera")) uiCamera = o->getComponent<engine::Camera>();
}

void InputManager::start() { findCamera(); }

const std::string* InputManager::objectAt(glm::vec2 screenPoint, glm::vec2* world) const {
    const engine::Ray ray = uiCamera->screenPointToRay(screenPoint);
    const auto hit = engine().physics().raycast(ray.origin, ray.direction, std::numeric_limits<float>::infinity(), kTouchLayers);
    if (!hit || !hit->object) return nullptr;
    if (world) *world = glm::vec2(uiCamera->screenToWorldPoint(glm::vec3(screenPoint, 0.0f)));
    return &hit->object->name;
}

void InputManager::update() {
    Values& v = values();  // once: this runs every frame
    // Comes before the clearing, so a simulated click requested while locked waits for the unlock.
    if (v.isLocked) return;
    v.clickedButton.clear();
    v.clickedHoldedObject.clear();
    v.hoveredObject.clear();
    if (!v.simulatedClickButton.empty()) {
        // Works without any touch or camera, but leaves clickedButtonPosition at its earlier
        // value. A real touch beginning on an object this frame replaces it.
        v.clickedButton = v.simulatedClickButton;
        v.simulatedClickButton.clear();
    }
    const engine::Input& input = engine::Input::of(engine());
    const auto& touches = input.touches();
    const auto hover = input.hoverPosition();
    if (touches.empty() && !hover) return;
    // A scene may add its interface camera after this component's first frame.
    if (!uiCamera) findCamera();
    if (!uiCamera) return;
    if (hover)
        if (const std::string* name = objectAt(*hover, nullptr)) hoveredObject() = *name;
    // With several fingers down, the last touch in the list that hits an object decides each name.
    for (const engine::Touch& touch : touches) {
        glm::vec2 world{0.0f};
        const std::string* name = objectAt(touch.position, &world);
        // A touch over nothing leaves the names set so far alone.
        if (!name) continue;
        if (touch.phase == engine::TouchPhase::Began) {
            clickedButton() = *name;
            clickedButtonPosition() = world;
        }
        clickedHoldedObject() = *name;
        clickedHoldedObjectPosition() = world;
    }
}

}  // namespace tycoon
