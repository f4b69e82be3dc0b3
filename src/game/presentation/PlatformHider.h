#pragma once
// Hides its object on platforms it must not show on. The game runs as the phone build did, so
// showInAndroid decides; the other flags are kept for the scenes that set them.
#include "engine/core/Component.h"

namespace tycoon {

class PlatformHider : public engine::Component {
public:
    bool showInEditor = true;
    bool showInIOS = true;
    bool showInAndroid = true;
    bool showInWP8 = true;
    bool showInWebGL = true;

    void awake() override;
};

}  // namespace tycoon
