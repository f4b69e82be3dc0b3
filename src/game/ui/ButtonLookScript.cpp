#include "game/ui/ButtonLookScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/ui/InputManager.h"

namespace tycoon {

namespace {
// How fast the look follows (per second), and how close counts as there.
constexpr float kRate = 30.0f;
constexpr float kSettled = 0.02f;
}  // namespace

void ButtonLookScript::start() {
    for (engine::Transform* c : transform().children()) {
        parts_.push_back(c);
        basePositions_.push_back(c->localPosition());
        baseScales_.push_back(c->localScale());
    }
    if (highlight) highlight->setEnabled(false);
}

void ButtonLookScript::update() {
    const std::string& name = gameObject().name;
    float target = 0.0f;
    // A locked input manager keeps the touch that opened a popup; nothing under it is pressed or
    // hovered meanwhile, so the buttons rest.
    if (InputManager::isLocked()) target = 0.0f;
    else if (InputManager::clickedHoldedObject() == name || InputManager::clickedButton() == name) target = -1.0f;
    else if (InputManager::hoveredObject() == name) target = 1.0f;
    if (state_ == target) return;
    const float step = std::min(1.0f, kRate * std::max(engine().time().unscaledDeltaTime, 0.0f));
    state_ += (target - state_) * step;
    if (std::abs(target - state_) < kSettled) state_ = target;
    apply();
}

void ButtonLookScript::apply() {
    const float k = state_ >= 0.0f ? 1.0f + (hoverScale - 1.0f) * state_ : 1.0f + (1.0f - pressedScale) * state_;
    for (size_t i = 0; i < parts_.size(); ++i) {
        parts_[i]->setLocalPosition(basePositions_[i] * glm::vec3(k, k, 1.0f));
        parts_[i]->setLocalScale(baseScales_[i] * glm::vec3(k, k, 1.0f));
    }
    if (!highlight) return;
    highlight->setEnabled(state_ != 0.0f);
    engine::Material& m = highlight->material();
    m.color = state_ > 0.0f ? glm::vec4(1.0f, 1.0f, 1.0f, 0.14f * state_) : glm::vec4(0.0f, 0.0f, 0.0f, -0.22f * state_);
}

}  // namespace tycoon
