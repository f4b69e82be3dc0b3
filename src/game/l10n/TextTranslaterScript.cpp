/*
 * Adapts authored texts and objects to the current language in awake. The language is read only
 * there, so a later change does not touch objects that are already set up.
 */
#include "game/l10n/TextTranslaterScript.h"

#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "game/l10n/TranslatorUtil.h"

namespace tycoon {
namespace {

bool russian() { return TranslatorUtil::getLanguage() == engine::SystemLanguage::Russian; }
bool english() { return TranslatorUtil::getLanguage() == engine::SystemLanguage::English; }

// Interface texts are drawn by the same text component as the board's texts.
void applyRussian(engine::GameObject& object, const std::string& text, int adjustSize, bool isBold) {
    auto* mesh = object.getComponent<engine::TextMesh>();
    if (!mesh) return;
    // Added to the current size, so it must run once per object: 30 with an adjustment of -4 gives
    // 26, a second run 22. Size and boldness apply even when the text is empty.
    mesh->fontSize += adjustSize;
    if (!text.empty()) mesh->text = text;
    if (isBold) mesh->bold = true;
}

}  // namespace

void TextTranslaterScript::awake() {
    if (russian() && language == Language::RU) applyRussian(gameObject(), text, adjustSize, isBold);
}

void UITextTranslaterScript::awake() {
    if (russian() && language == Language::RU) applyRussian(gameObject(), text, adjustSize, isBold);
}

void BigTextScript::awake() {
    // In a language that is neither Russian nor English both tests let the text through.
    if (russian() && language != Language::RU) return;
    if (english() && language != Language::EN) return;
    if (auto* mesh = gameObject().getComponent<engine::TextMesh>()) mesh->text = text;
}

void LanguageHider::awake() {
    if ((english() && !showInEnglish) || (russian() && !showInRussian)) gameObject().setActive(false);
}

}  // namespace tycoon
