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

void InputManager::update() {
    if (isLocked()) return;
    clickedButton().clear();
    clickedHoldedObject().clear();
    if (!simulatedClickButton().empty()) {
        clickedButton() = simulatedClickButton();
        simulatedClickButton().clear();
    }
    const auto& touches = engine::Input::of(engine()).touches();
    if (touches.empty()) return;
    // A scene may add its interface camera after this component's first frame.
    if (!uiCamera) findCamera();
    if (!uiCamera) return;
    engine::PhysicsWorld& physics = engine().physics();
    for (const engine::Touch& touch : touches) {
        const engine::Ray ray = uiCamera->screenPointToRay(touch.position);
        const auto hit = physics.raycast(ray.origin, ray.direction, std::numeric_limits<float>::infinity(), kTouchLayers);
        if (!hit || !hit->object) continue;
        const glm::vec3 world = uiCamera->screenToWorldPoint(glm::vec3(touch.position, 0.0f));
        if (touch.phase == engine::TouchPhase::Began) {
            clickedButton() = hit->object->name;
            clickedButtonPosition() = glm::vec2(world);
        }
        clickedHoldedObject() = hit->object->name;
        clickedHoldedObjectPosition() = glm::vec2(world);
    }
}

}  // namespace tycoon
