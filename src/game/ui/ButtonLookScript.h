#pragma once
// How a button answers the pointer: it grows a little and lightens while the mouse rests on it,
// and dips and darkens while it is held (or pressed by its key). The change eases over a few
// frames and then stops: a settled button changes nothing, so it asks for no new picture.
// Only the look changes (the button's parts, not its touch area); robot games never run it.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

namespace tycoon {

class ButtonLookScript : public engine::Component {
public:
    /// A plate over the button's face, the shape of the button: shown light for a hover, dark for
    /// a press, and switched off at rest.
    engine::MeshRenderer* highlight = nullptr;
    float hoverScale = 1.04f;
    float pressedScale = 0.95f;

    ButtonLookScript() { runOnlyWhenDrawn(); }
    void start() override;
    void update() override;
    /// -1 held, 0 at rest, 1 under the mouse, and the eased value in between.
    float state() const { return state_; }

private:
    void apply();
    std::vector<engine::Transform*> parts_;
    std::vector<glm::vec3> basePositions_, baseScales_;
    float state_ = 0.0f;
};

}  // namespace tycoon
