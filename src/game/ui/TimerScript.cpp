/*
 * Counts down in physics steps, shows the time left and calls a named method when it runs out.
 * Enabling the object goes through restart(), which resets the time, the colour and the disabled
 * flag; fixedUpdate() then counts until it sets that flag itself.
 */
#include "game/ui/TimerScript.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/TextMesh.h"
#include "game/presentation/SoundEffects.h"
#include "game/setup/TimerUtil.h"

namespace tycoon {
namespace {

constexpr float kLastSeconds = 5.0f;
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

// Allows a difference below 0.001 per channel, so 0.5 and 0.5005 count as equal.
bool sameColor(const glm::vec4& a, const glm::vec4& b) {
    const glm::vec4 d = glm::abs(a - b);
    return d.r < 1e-3f && d.g < 1e-3f && d.b < 1e-3f && d.a < 1e-3f;
}

void tick() { SoundEffects::playSound(SoundEffects::clip(&SoundEffects::showPawnInOrder)); }

}  // namespace

void TimerScript::awake() {
    text = gameObject().getComponent<engine::TextMesh>();
    if (text) timerDefaultColor = text->color;
}

void TimerScript::onEnable() { restart(); }

void TimerScript::restart() {
    remaining = maxTime;
    disabled = false;
    if (text) text->color = timerDefaultColor;
    show();
}

void TimerScript::fixedUpdate() {
    // Setting a new remaining time does not wake a finished countdown; restart() is what clears
    // this flag.
    if (disabled) return;
    if (remaining <= 0.0f) {
        remaining = 0.0f;
        // Set before the method is called, so if that method restarts the countdown, the restart
        // is not overwritten.
        disabled = true;
        show();
        if (!notifyObject || !notifyObject->callMethod(notifyMethod))
            engine::log::error("countdown " + gameObject().name + ": nobody answers \"" + notifyMethod + "\"");
        return;
    }
    remaining -= engine().time().fixedDeltaTime;
    if (remaining < kLastSeconds) {
        const int second = static_cast<int>(std::floor(std::max(remaining, 0.0f)));
        // The text's colour doubles as the sign that the last seconds have not begun yet.
        if (text && sameColor(text->color, timerDefaultColor)) {
            tick();
            text->color = kRed;
            // The seconds here run from 4 to 0, so 9 matches none of them and the next step
            // records its own second.
            lastSecondValue = 9;
        } else if (second != lastSecondValue) {
            tick();
            lastSecondValue = second;
        }
    }
    show();
}

void TimerScript::show() {
    if (text) text->text = TimerUtil::timeToString(std::max(remaining, 0.0f));
}

}  // namespace tycoon
