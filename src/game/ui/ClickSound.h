#pragma once
// Button furniture of the input dispatch. ClickSound sits on a button object and plays its own
// clip when that button is clicked, without consuming the click. NotifyClick only marks a
// button; nothing depends on it.
#include "engine/core/Component.h"

namespace engine {
class AudioClip;
}

namespace tycoon {

class ClickSound : public engine::Component {
public:
    engine::AudioClip* sound = nullptr;
    void update() override;
};

class NotifyClick : public engine::Component {};

}  // namespace tycoon
