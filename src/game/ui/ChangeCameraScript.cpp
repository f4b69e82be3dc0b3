#include "game/ui/ChangeCameraScript.h"

#include <charconv>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/store/PrefsStore.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"

namespace tycoon {

namespace {
constexpr const char* kSelectedCamera = "selected_camera";

// A square's object is named by its id in decimal; any other name is not a square.
bool parseSquareId(const std::string& name, int& id) {
    const char* end = name.data() + name.size();
    const auto [ptr, ec] = std::from_chars(name.data(), end, id);
    return ec == std::errc() && ptr == end && !name.empty();
}
}  // namespace

void ChangeCameraScript::start() {
    currentCameraIndex = engine().prefs().getInt(kSelectedCamera, defaultCameraIndex);
    // A stored index that names no camera (a scene with fewer cameras than before) would leave
    // the board black: fall back to the default camera.
    const int count = static_cast<int>(cameras.size());
    if (currentCameraIndex < 0 || currentCameraIndex >= count)
        currentCameraIndex = defaultCameraIndex >= 0 && defaultCameraIndex < count ? defaultCameraIndex : 0;
    changeCamera();
}

void ChangeCameraScript::changeCamera() {
    for (size_t i = 0; i < cameras.size(); ++i) {
        const bool on = static_cast<int>(i) == currentCameraIndex;
        if (cameras[i]) cameras[i]->setEnabled(on);
        if (i < lights.size() && lights[i]) lights[i]->setEnabled(on);
    }
    engine().prefs().setInt(kSelectedCamera, currentCameraIndex);
}

engine::Camera* ChangeCameraScript::getCurrentCamera() const {
    if (currentCameraIndex < 0 || currentCameraIndex >= static_cast<int>(cameras.size())) return nullptr;
    return cameras[static_cast<size_t>(currentCameraIndex)];
}

void ChangeCameraScript::update() {
    if (InputManager::clickedButton() == "SwitchCameraButton") {
        InputManager::clickedButton().clear();
        if (!cameras.empty()) {
            currentCameraIndex += 1;
            if (currentCameraIndex >= static_cast<int>(cameras.size())) currentCameraIndex = 0;
            changeCamera();
        }
    }
    castBoardTouches();
}

void ChangeCameraScript::castBoardTouches() {
    const auto& touches = engine::Input::of(engine()).touches();
    if (touches.empty()) return;
    // A touch on the interface is not a tap on the board behind it: the popup whose button it
    // pressed may have closed in this very frame, and the square under the button would open.
    if (!InputManager::clickedHoldedObject().empty()) return;
    engine::Camera* camera = getCurrentCamera();
    if (!camera) return;
    for (const engine::Touch& touch : touches) {
        const engine::Ray ray = camera->screenPointToRay(touch.position);
        const auto hit = engine().physics().raycast(ray.origin, ray.direction, std::numeric_limits<float>::infinity(),
                                                    InputManager::kTouchLayers);
        // A piece standing on a square (its owner's mark, a house, the mortgage block) is part
        // of the square: a tap on it is a tap on the square.
        const engine::GameObject* square = hit ? hit->object : nullptr;
        while (square && square->tag != "LandBoardItem") {
            const engine::Transform* up = square->transform().parent();
            square = up ? &up->gameObject() : nullptr;
        }
        int id = 0;
        if (!square || !parseSquareId(square->name, id)) continue;
        if (touch.phase == engine::TouchPhase::Began && GameMenuController::instance())
            GameMenuController::instance()->clickOnLandEvent(id);
    }
}

}  // namespace tycoon
