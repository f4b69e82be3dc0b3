/*
 * Shows a short message that fades by changing the alpha of its text in timed steps. The full
 * showInfo sets the text and colour and starts increaseAlpha as a repeating call; when that
 * reaches full alpha it stops itself and schedules decreaseAlpha, which stops itself at zero. The
 * shorter overloads only fill in a default colour or time.
 */
#include "game/ui/MiniInfoScript.h"

#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "game/l10n/TranslatorUtil.h"

namespace tycoon {

MiniInfoScript::MiniInfoScript() {
    registerMethod("increaseAlpha", &MiniInfoScript::increaseAlpha);
    registerMethod("decreaseAlpha", &MiniInfoScript::decreaseAlpha);
}

void MiniInfoScript::start() {
    if (!textMesh) textMesh = gameObject().getComponent<engine::TextMesh>();
}

void MiniInfoScript::showInfo(const std::string& text, const glm::vec4& color, float time) {
    // Drops both phases of an earlier message, so its fade-out cannot dim the new one.
    cancelInvoke();
    // A message may arrive before the first frame of a panel that was just shown.
    if (!textMesh) textMesh = gameObject().getComponent<engine::TextMesh>();
    changeAlpha(0);
    if (!textMesh) return;
    textMesh->text = TranslatorUtil::translate(text);
    textMesh->color = color;
    showTime = time;
    invokeRepeating("increaseAlpha", 0, stepDeltaTime);
}

void MiniInfoScript::showInfo(const std::string& text) { showInfo(text, WHITE, defautShowTime); }
void MiniInfoScript::showInfo(const std::string& text, const glm::vec4& color) { showInfo(text, color, defautShowTime); }
void MiniInfoScript::showInfo(const std::string& text, float time) { showInfo(text, WHITE, time); }

void MiniInfoScript::increaseAlpha() {
    if (!textMesh) return;
    textMesh->color.a += stepChangeValue;
    // Steps may overshoot, hence the comparison with 1 or more: from 0.9, a step of 0.25 gives
    // 1.15 and ends the rise.
    if (textMesh->color.a >= 1) {
        cancelInvoke("increaseAlpha");
        // The show time is the delay before the first step down, so the text stays at full
        // strength that long.
        invokeRepeating("decreaseAlpha", showTime, stepDeltaTime);
    }
}

void MiniInfoScript::decreaseAlpha() {
    if (!textMesh) return;
    textMesh->color.a -= stepChangeValue;
    // The text itself is kept; only its alpha has run out.
    if (textMesh->color.a <= 0) cancelInvoke("decreaseAlpha");
}

void MiniInfoScript::changeAlpha(float newValue) {
    if (textMesh) textMesh->color.a = newValue;
}

}  // namespace tycoon
