#pragma once
// Turns touches into the name of the touched object. Every screen compares that name with its
// own button names in its per-frame update; the one that acts on it consumes it.
//
// Once a frame, before the screens' updates, the touches of the frame are cast as rays from the
// interface camera ("UICamera") into the physics world: the object under a touch that began
// becomes the click, and the object under any touch becomes the held object. A click lives for
// one update; a finger held on a button gives one click and then only held-object reports.
// The touch state belongs to the game session and outlives scenes.
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "game/session/GameSession.h"

namespace engine {
class Camera;
}

namespace tycoon {

class InputManager : public engine::Component {
public:
    /// A button to press by program at the next input update; "" when none.
    static std::string& simulatedClickButton() { return values().simulatedClickButton; }
    /// The object whose touch began in the latest input update; "" when none (a screen that
    /// handled it clears it, which counts as none as well).
    static std::string& clickedButton() { return values().clickedButton; }
    /// World x, y under the touch that set clickedButton.
    static glm::vec2& clickedButtonPosition() { return values().clickedButtonPosition; }
    /// The object under any touch (began, moved or held) in the latest input update; "" when none.
    static std::string& clickedHoldedObject() { return values().clickedHoldedObject; }
    /// World x, y under the touch that set clickedHoldedObject.
    static glm::vec2& clickedHoldedObjectPosition() { return values().clickedHoldedObjectPosition; }
    /// The object under the mouse while it rests on the screen with no button held; "" when none
    /// (no mouse, off the screen, or over nothing). Only looks read it.
    static std::string& hoveredObject() { return values().hoveredObject; }
    /// While true the input update does nothing at all, so every field keeps its value.
    static bool& isLocked() { return values().isLocked; }

    /// Touches pass through objects on this layer: colliders that only the physics needs, such
    /// as the invisible walls of the dice table and the slab the pieces rest on.
    static constexpr int kIgnoreRaycastLayer = 2;
    /// The layers a touch's ray can hit (every other one).
    static constexpr std::uint32_t kTouchLayers = ~(1u << kIgnoreRaycastLayer);

    /// The interface camera, found at the first frame as the object named "UICamera".
    engine::Camera* uiCamera = nullptr;

    /// Before every screen, so a click reaches each of them in the frame it was made.
    int updateOrder() const override { return -1000; }
    void start() override;
    void update() override;

private:
    void findCamera();
    // The name of the object the interface camera's ray through a screen point hits, or null.
    const std::string* objectAt(glm::vec2 screenPoint, glm::vec2* world) const;
    // This class's values in the game session.
    struct Values {
        std::string simulatedClickButton{};
        std::string clickedButton{};
        glm::vec2 clickedButtonPosition{0.0f};
        std::string clickedHoldedObject{};
        glm::vec2 clickedHoldedObjectPosition{0.0f};
        std::string hoveredObject{};
        bool isLocked{false};
    };
    static Values& values() { return GameSession::current().part<Values>(); }
};

}  // namespace tycoon
