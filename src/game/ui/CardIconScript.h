#pragma once
// The small icon of one owned square on a player's panel: it pops in when bought and shrinks
// away when sold. It keeps to the real clock: a popup that pauses the game (a trade, a notice)
// may open while an icon is still large, and it would stay so over the panel until closed.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace tycoon {

class CardIconScript : public engine::Component {
public:
    CardIconScript();

    /// The icon's renderer; shown and hidden with the icon (set by the scene).
    engine::Component* meshRenderer = nullptr;

    void start() override;
    engine::Routine show();
    engine::Routine hide();

private:
    void rememberStartScale();
    glm::vec3 startScale{0.0f};
    float startX = 0;
};

}  // namespace tycoon
