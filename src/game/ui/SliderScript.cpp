/*
 * Turns a touch on a horizontal track into a whole number and shows it as a name, as money or as
 * plain digits. setup() has to come first: it takes the knob's place as the track's middle and
 * moves the knob to the default, and until it has stored the track's name update() does nothing.
 * From then on a touched x is clamped to the track, given to the knob and converted to the value.
 */
#include "game/ui/SliderScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/setup/StringFormatter.h"
#include "game/ui/InputManager.h"

namespace tycoon {
namespace {

// Halves go to the even neighbour (the default rounding mode).
int whole(float v) { return static_cast<int>(std::lrint(v)); }

}  // namespace

void SliderScript::setup() {
    const int lo = whole(range.x), hi = whole(range.y);
    defaultValue = std::clamp(defaultValue, std::min(lo, hi), std::max(lo, hi));
    if (!sliderBackground || !sliderKnob) return;
    backgroundName = sliderBackground->gameObject().name;
    // Scaled in place, so setup() is meant for one call per slider: another call would scale the
    // length again.
    sliderLenght *= sliderBackground->lossyScale().x;
    sliderStartPositionX = sliderKnob->position().x - sliderLenght / 2.0f;
    const float span = range.y - range.x;
    // With range 2 to 4, default 3, scaled length 2 and the knob at 0, the start is -1 and x is -1
    // + 2 * 1 / 2 = 0.
    const float x = sliderStartPositionX + (span != 0.0f ? sliderLenght * (static_cast<float>(defaultValue) - range.x) / span : 0.0f);
    setKnobXPosition(x);
    setValue(x);
}

void SliderScript::setValue(float knobXPosition) {
    const float along = sliderLenght != 0.0f ? std::abs(knobXPosition - sliderStartPositionX) / sliderLenght : 0.0f;
    sliderValue = whole(range.x + along * (range.y - range.x));
    if (!valueText) return;
    // Names are indexed by the value itself, before multiplyBy and without subtracting range.x; a
    // value outside the list gives a blank caption.
    const auto at = static_cast<size_t>(sliderValue);
    if (!valueNames.empty()) valueText->text = sliderValue >= 0 && at < valueNames.size() ? TranslatorUtil::translate(valueNames[at]) : "";
    else valueText->text = getValueString();
}

std::string SliderScript::getValueString() const {
    const int v = getValue();
    if (valueFormat == "test") return "";
    if (valueFormat == "money") return StringFormatter::formatMoney(v);
    return std::to_string(v);
}

float SliderScript::filterKnobXPosition(float inputX) const {
    return std::clamp(inputX, sliderStartPositionX, sliderStartPositionX + sliderLenght);
}

void SliderScript::setKnobXPosition(float x) {
    if (!sliderKnob) return;
    glm::vec3 at = sliderKnob->position();
    at.x = x;
    sliderKnob->setPosition(at);
}

void SliderScript::update() {
    if (backgroundName.empty()) return;
    float x = 0.0f;
    if (InputManager::clickedHoldedObject() == backgroundName) x = InputManager::clickedHoldedObjectPosition().x;
    else if (InputManager::clickedButton() == backgroundName) x = InputManager::clickedButtonPosition().x;
    else return;
    x = filterKnobXPosition(x);
    setKnobXPosition(x);
    setValue(x);
}

}  // namespace tycoon
