#include "game/ui/PlayerUIMessageScript.h"

#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"

namespace tycoon {

PlayerUIMessageScript::PlayerUIMessageScript() { registerMethod("hide", &PlayerUIMessageScript::hide); }

void PlayerUIMessageScript::start() {
    // A line shown before the first frame (the panel came up with a message waiting) stays.
    if (!shownOnce) hide();
}

void PlayerUIMessageScript::show(const std::string& message) { showFor(message, kShowTime); }

void PlayerUIMessageScript::show(const std::string& message, float showingTime) { showFor(message, showingTime); }

void PlayerUIMessageScript::show(const std::string& message, const glm::vec4& colour) {
    if (!text) text = gameObject().getComponent<engine::TextMesh>();
    if (text) text->color = colour;
    showFor(message, kShowTime);
}

void PlayerUIMessageScript::showFor(const std::string& message, float showingTime) {
    if (!text) text = gameObject().getComponent<engine::TextMesh>();
    shownOnce = true;
    gameObject().setActive(true);
    if (text) text->text = message;
    // A new line takes the whole time again: the hiding of the one it replaces is called off.
    cancelInvoke("hide");
    invoke("hide", showingTime);
}

void PlayerUIMessageScript::hide() {
    cancelInvoke("hide");
    gameObject().setActive(false);
}

}  // namespace tycoon
