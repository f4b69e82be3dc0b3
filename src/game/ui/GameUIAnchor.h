#pragma once
// Pins an interface object to the left or right edge of the screen whatever its aspect ratio.
// The interface camera shows a view one unit high, so the edges lie at x = -ratio/2 and
// x = +ratio/2.
#include "engine/core/Component.h"

namespace tycoon {

class GameUIAnchor : public engine::Component {
public:
    bool right = false;
    bool left = false;     ///< wins when both are set
    bool refresh = false;  ///< follow the screen every frame (a resizable window)

    void start() override;
    void update() override;
    float getRatio() const { return ratio; }

private:
    void measure();
    void place();
    float ratio = 1.0f;
};

}  // namespace tycoon
