/*
 * Keeps a bool together with the mark and words that show it; start() records the background's
 * name, and update() flips the value when the clicked name matches.
 */
#include "game/ui/CheckBoxScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"
#include "game/presentation/SoundEffects.h"
#include "game/ui/InputManager.h"

namespace tycoon {

void CheckBoxScript::start() {
    if (checkBoxBackground) backgroundName = checkBoxBackground->gameObject().name;
}

void CheckBoxScript::setValue(bool value) {
    checkBoxValue = value;
    if (checkBoxMark) checkBoxMark->setActive(value);
    if (valueText) valueText->text = value ? trueValue : falseValue;
}

void CheckBoxScript::update() {
    // An empty name is refused first: with no click it would equal the empty clicked name and flip
    // the box.
    if (backgroundName.empty() || InputManager::clickedButton() != backgroundName) return;
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::switchClick));
    setValue(!checkBoxValue);
}

}  // namespace tycoon
