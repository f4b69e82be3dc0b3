#include "game/ui/MessagesMenuScript.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/online/OnlineController.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/services/StatisticsUtil.h"
#include "game/setup/GameManager.h"
#include "game/setup/TimerUtil.h"
#include "game/turn/PawnController.h"
#include "game/ui/InputManager.h"

namespace tycoon {
namespace {

void play(engine::AudioClip* SoundEffects::*clip) { SoundEffects::playSound(SoundEffects::clip(clip)); }

// The stickers: the button, the message it sends, its analytics event.
struct Sticker {
    const char* button;
    void (OnlineController::*send)(int, int);
    const char* event;
};
constexpr Sticker kStickers[] = {
    {"MessagesMenu_LikeButton", &OnlineController::likeMessage, "message_like"},
    {"MessagesMenu_DislikeButton", &OnlineController::dislikeMessage, "message_dislike"},
    {"MessagesMenu_BellButton", &OnlineController::bellMessage, "message_bell"},
    {"MessagesMenu_DonkeyButton", &OnlineController::donkeyMessage, "message_donkey"},
};

// The phrases: the button, the text (translated on each device), whether it clicks.
struct Phrase {
    const char* button;
    const char* text;
    bool click;
};
constexpr Phrase kPhrases[] = {
    {"MessagesMenu_HahahaButton", "HAHAHA!", true},
    {"MessagesMenu_WhyButton", "WHY?", true},
    {"MessagesMenu_HelpButton", "HELP!", false},
};

}  // namespace

std::string MessagesMenuScript::typedMessage(std::string_view typed) {
    std::string out = OnlineController::cleanText(std::string(typed));
    const size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    out.erase(0, first);
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

void MessagesMenuScript::onEnable() {
    PawnController* pc = PawnController::instance();
    const int seat = opponentId();
    const bool isSeat = seat >= 0 && seat < 4;
    if (pawn && pc && isSeat) pawn->setSharedMaterial(pc->materials[static_cast<size_t>(seat)]);
    if (playerName) {
        const PawnScript* p = isSeat ? PawnController::getPlayer(seat) : nullptr;
        playerName->text = p && p->getModel() ? p->getModel()->playerName : "";
        if (pc && isSeat) playerName->color = pc->colors[static_cast<size_t>(seat)];
    }
    customMessage.clear();
    if (keyboard) keyboard->close();
    keyboard.reset();
    showField();
    // Online the game's clock is every device's: this popup never stops it, nor lets go of a
    // pause it did not make.
    pausedHere = !GameManager::instance().isOnline && !TimerUtil::paused();
    if (pausedHere) TimerUtil::pause();
}

void MessagesMenuScript::onDisable() {
    if (keyboard) keyboard->close();
    keyboard.reset();
    if (pausedHere) TimerUtil::release();
    pausedHere = false;
}

void MessagesMenuScript::update() {
    std::string& clicked = InputManager::clickedButton();
    const int human = PawnController::humanId();
    OnlineController* online = OnlineController::instance();
    for (const Sticker& s : kStickers) {
        if (clicked != s.button) continue;
        clicked.clear();
        if (online) (online->*s.send)(human, opponentId());
        StatisticsUtil::trackEvent(s.event);
        close();
        return;
    }
    for (const Phrase& p : kPhrases) {
        if (clicked != p.button) continue;
        clicked.clear();
        if (p.click) play(&SoundEffects::buttonClick2);
        sendCustomMessage(p.text);
        close();
        return;
    }
    if (clicked == "MessagesMenu_WriteCustomButton") {
        clicked.clear();
        play(&SoundEffects::setPlayerTurn);
        StatisticsUtil::trackEvent("message_write_custom");
        keyboard = engine::Input::of(engine()).openTextEntry();
        keyboard->shownByScreen = true;  // the popup's field shows it, with its caret
    } else if (clicked == "MessagesMenu_SendCustomButton") {
        clicked.clear();
        // What typing left, or what is being typed; a press with nothing typed sends nothing.
        const std::string message = !customMessage.empty() ? customMessage : keyboard ? typedMessage(keyboard->text) : "";
        if (message.empty()) {
            play(&SoundEffects::buttonClickFail);
        } else {
            StatisticsUtil::trackEvent("message_send_custom");
            sendCustomMessage(message);
            close();
            return;
        }
    } else if (clicked == "MessagesMenu_CancelButton") {
        clicked.clear();
        play(&SoundEffects::buttonClick2);
        close();
        return;
    }
    followKeyboard();
}

void MessagesMenuScript::sendCustomMessage(const std::string& message) {
    if (OnlineController* online = OnlineController::instance()) online->customMessage(PawnController::humanId(), opponentId(), message);
    StatisticsUtil::trackEvent("message_custom");
}

void MessagesMenuScript::close() { gameObject().setActive(false); }

// Typing: bounded as it goes (what the others would cut never shows), kept once Enter ends it
// with something left, dropped by Escape. Typing that leaves only spaces keeps nothing, and the
// keyboard stays remembered.
void MessagesMenuScript::followKeyboard() {
    if (keyboard && !keyboard->done && !keyboard->active()) keyboard.reset();  // closed from elsewhere
    if (keyboard && !keyboard->done) {
        // What would not be taken is refused as it is typed, softly, as the name's entry does.
        if (std::string kept = OnlineController::cleanText(keyboard->text); kept != keyboard->text) {
            keyboard->text = std::move(kept);
            SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClickFail), 0.4f);
        }
    } else if (keyboard && keyboard->wasCanceled) {
        keyboard.reset();
    } else if (keyboard) {
        if (std::string typed = typedMessage(keyboard->text); !typed.empty()) {
            customMessage = std::move(typed);
            keyboard.reset();
        }
    }
    showField();
}

void MessagesMenuScript::showField() {
    const bool typing = keyboard && !keyboard->done;
    std::string shown = customMessage;
    if (typing) {
        const bool caret = std::fmod(engine().time().unscaledTime, 1.0) < 0.5;
        shown = keyboard->text + (caret ? "|" : " ");
    }
    if (customText && customText->text != shown) customText->text = shown;
    if (customHint && customHint->activeSelf() != (shown.empty())) customHint->setActive(shown.empty());
}

}  // namespace tycoon
