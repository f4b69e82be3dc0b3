#pragma once
// The two on-screen dice of an online game: they spin for a moment and turn to known faces.
#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "game/dice/DiceController.h"

namespace tycoon {

class UIDicesScript : public engine::Component {
public:
    UIDicesScript();

    std::array<engine::Transform*, 2> dices{};
    /// Euler angles (degrees) showing each face value 1..6 on top; entry 0 is not used.
    std::vector<glm::vec3> rotations;

    /// Shows a roll with known values.
    void roll(int rollerId, DiceResult result);
    /// Stops the show and hands the values on.
    engine::Routine finish(int rollerId);
    void hide();
    void setDicesActive(bool state);
    void fixedUpdate() override;

private:
    DiceResult diceResult{0.0f, 0.0f};
};

}  // namespace tycoon
