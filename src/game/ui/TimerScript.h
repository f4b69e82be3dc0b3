#pragma once
// A countdown written into its own text: it starts from maxTime each time it is shown, turns red
// and ticks through its last five seconds, and at zero calls notifyMethod on notifyObject by
// name, once, until it is shown again. It counts physics steps, so a paused game stops it.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class TextMesh;
}

namespace tycoon {

class TimerScript : public engine::Component {
public:
    /// Seconds from showing to zero (scene data).
    float maxTime = 10.0f;
    /// The method called by name at zero, and the component that has it (scene data).
    std::string notifyMethod;
    engine::Component* notifyObject = nullptr;

    /// Takes the text of its object and that text's colour as the one it returns to.
    void awake() override;
    void onEnable() override;
    void fixedUpdate() override;

    /// Full time again, counting, in the text's own colour.
    void restart();
    float remainingTime() const { return remaining; }
    void setRemainingTime(float seconds) { remaining = seconds; }
    /// Reached zero and waits to be shown again.
    bool isDisabled() const { return disabled; }

private:
    void show();

    engine::TextMesh* text = nullptr;
    glm::vec4 timerDefaultColor{1.0f};
    float remaining = 10.0f;
    bool disabled = false;
    int lastSecondValue = 0;
};

}  // namespace tycoon
