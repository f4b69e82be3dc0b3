/*
 * Takes the share click through a chain of delayed calls: the button hides, the picture is
 * requested 0.1 s later, the waiting text follows, and the button returns.
 */
#include "game/ui/ShareButtonScript.h"

#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/presentation/SoundEffects.h"
#include "game/services/NativeFunctions.h"
#include "game/ui/InputManager.h"

namespace tycoon {

// invoke finds these methods by name, so the strings here and in the invoke calls must match.
ShareButtonScript::ShareButtonScript() {
    registerMethod("doScreenshotAndShare", &ShareButtonScript::doScreenshotAndShare);
    registerMethod("showWaiting", &ShareButtonScript::showWaiting);
    registerMethod("showBack", &ShareButtonScript::showBack);
}

void ShareButtonScript::onEnable() {
    if (waitingText) waitingText->gameObject().setActive(false);
}

void ShareButtonScript::update() {
    if (InputManager::clickedButton() != "ShareButton") return;
    // Taking the click keeps it from starting a second share.
    InputManager::clickedButton().clear();
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::screenshotSound));
    // Delayed calls go on while the object is hidden.
    gameObject().setActive(false);
    invoke("doScreenshotAndShare", 0.1f);
}

void ShareButtonScript::doScreenshotAndShare() {
    NativeFunctions::shareScreenshotToFacebook("Karvonist Businessman", sharingText);
    // The waiting text comes after the frame the picture is taken of.
    invoke("showWaiting", 0.05f);
    // Counted from the same moment as showWaiting, so the text stays for about 1.75 s.
    invoke("showBack", 1.8f);
}

void ShareButtonScript::showWaiting() {
    if (!waitingText) return;
    waitingText->text = TranslatorUtil::translate("Sharing...");
    waitingText->gameObject().setActive(true);
}

void ShareButtonScript::showBack() {
    // Activating the object brings on onEnable, which hides the waiting text too.
    gameObject().setActive(true);
    if (waitingText) waitingText->gameObject().setActive(false);
}

}  // namespace tycoon
