/*
 * Runs a settings page by polling: each update handles at most one named button click, then
 * follows the name being typed and the check boxes. Colour, name and language are held by
 * GameManager and TranslatorUtil and reread for display after a change. The check boxes are
 * compared with the last values shown, which onEnable must load first, so that only a real change
 * is acted on. Typed text passes through checkName both for the live preview and for the final
 * name, so the two agree.
 */
#include "game/frontend/SettingsMenuController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/TextMesh.h"
#include "engine/store/PrefsStore.h"
#include "game/frontend/MainMenuController.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/presentation/SoundEffects.h"
#include "game/services/StatisticsUtil.h"
#include "game/setup/GameManager.h"
#include "game/ui/CheckBoxScript.h"
#include "game/ui/InputManager.h"

namespace tycoon {
namespace {

// The first descendant of the named object, inactive ones included.
engine::GameObject* marker(engine::Engine& e, const std::string& button) {
    // The true includes inactive objects.
    engine::GameObject* o = e.activeScene().find(button, true);
    if (!o || o->transform().children().empty()) return nullptr;
    return &o->transform().children().front()->gameObject();
}

void play(engine::AudioClip* SoundEffects::*clip, float volume = 1.0f) { SoundEffects::playSound(SoundEffects::clip(clip), volume); }

// One code point of UTF-8 at s[i]: its value and length, or length 0 when the bytes are broken.
std::pair<char32_t, size_t> decode(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    // The lead byte gives the length; a continuation byte (0x80 to 0xBF) cannot start a character
    // and gives 0.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return {0, 0};
    // Keeps the payload bits of the lead byte. For the bytes D0 9F, n is 2 and the mask 0x1F, so c
    // starts as 0x10; the loop then makes it 0x10 << 6 | 0x1F = 0x41F, the letter П.
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {0, 0};
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // least is indexed by length: C0 80 decodes to 0, below the 0x80 that two bytes must reach,
    // and is refused.
    if (c < least[n] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return {0, 0};
    return {c, n};
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

// Counts code points, not bytes, so 13 Cyrillic letters fit although they take 26 bytes. Control
// characters are dropped without counting towards the limit.
SettingsMenuController::TypedName SettingsMenuController::checkName(std::string_view typed) {
    TypedName out;
    size_t characters = 0;
    for (size_t i = 0; i < typed.size();) {
        const auto [c, n] = decode(typed, i);
        if (n == 0) {
            // Skips one byte only, so that a valid character right after a broken one is still
            // found.
            ++i;
            continue;
        }
        if (!isControl(c)) {
            // Tested before appending: exactly 13 characters are not a cut, only a 14th one is.
            if (characters == kMaxNameLength) {
                out.cut = true;
                break;
            }
            out.name.append(typed.substr(i, n));
            ++characters;
        }
        i += n;
    }
    out.accepted = !out.name.empty() && out.name.front() != ' ';
    // A refused name is not reported as cut as well.
    if (!out.accepted) out.cut = false;
    return out;
}

void SettingsMenuController::onEnable() {
    if (playerName) playerName->text = GameManager::instance().getHumanName();
    updateColorSelection();
    updateLanguageSelection();
    engine::PrefsStore& prefs = engine().prefs();
    // The shown values and the boxes are set to the same state, so followSwitches sees no change
    // when the page opens.
    soundShown = SoundEffects::soundOn();
    // A preference that was never stored counts as allowed.
    analyticsShown = prefs.getInt(analyticsKey, 1) != 0;
    houseAdsShown = prefs.getInt(houseAdsKey, 1) != 0;
    if (soundBox) soundBox->setValue(soundShown);
    if (analyticsBox) analyticsBox->setValue(analyticsShown);
    if (houseAdsBox) houseAdsBox->setValue(houseAdsShown);
}

void SettingsMenuController::onDisable() {
    // Leaving the page puts the keyboard away unfinished.
    if (keyboard) keyboard->close();
    // Without the entry, followName has nothing to finish, so the half-typed name is not stored.
    keyboard.reset();
}

void SettingsMenuController::update() {
    // A copy, because take clears the shared name while clicked is still compared afterwards, as
    // in the choice between "EN" and "RU".
    const std::string clicked = InputManager::clickedButton();
    GameManager& gm = GameManager::instance();
    const auto take = [] {
        InputManager::clickedButton().clear();
        play(&SoundEffects::buttonClick2);
    };
    if (clicked == "SettingsMenu_ChangeNameButton") {
        take();
        StatisticsUtil::trackEvent("change_name");
        keyboard = engine::Input::of(engine()).openTextEntry(gm.getHumanName());
        keyboard->shownByScreen = true;  // the page's name field shows it, with its caret
    } else if (clicked.starts_with("SettingsMenu_Color") && clicked.ends_with("Button") && clicked.size() == 25 &&
               clicked[18] >= '0' && clicked[18] <= '3') {
        take();
        // The prefix is 18 characters long, so the digit stands at index 18:
        // "SettingsMenu_Color2Button" gives 2. The size test of 25 allows exactly one digit.
        gm.setHumanColorIndex(clicked[18] - '0');
        updateColorSelection();
    } else if (clicked == "SettingsMenu_EnglishButton" || clicked == "SettingsMenu_RussianButton") {
        take();
        TranslatorUtil::getInstance().setLanguage(clicked == "SettingsMenu_EnglishButton" ? "EN" : "RU");
        updateLanguageSelection();
        // Texts localised in awake do not follow a language change by themselves, so the menu is
        // reloaded once the language is set.
        if (MainMenuController* menu = MainMenuController::instance()) menu->reload();
    } else if (clicked == "SettingsMenu_BackButton") {
        take();
        // With no menu to go back to, the page stays open.
        if (MainMenuController* menu = MainMenuController::instance()) {
            gameObject().setActive(false);
            if (menu->popups.homeMenu) menu->popups.homeMenu->setActive(true);
        }
        return;
    }
    followName();
    followSwitches();
}

void SettingsMenuController::updateColorSelection() {
    // All four are cleared first, so no earlier choice stays marked.
    for (int i = 0; i < 4; ++i)
        if (engine::GameObject* m = marker(engine(), "SettingsMenu_Color" + std::to_string(i) + "Button")) m->setActive(false);
    const int chosen = GameManager::instance().getHumanColorIndex();
    if (engine::GameObject* m = marker(engine(), "SettingsMenu_Color" + std::to_string(chosen) + "Button")) m->setActive(true);
}

void SettingsMenuController::updateLanguageSelection() {
    // Any language other than these two leaves both markers off.
    const engine::SystemLanguage language = TranslatorUtil::getLanguage();
    if (engine::GameObject* m = marker(engine(), "SettingsMenu_RussianButton"))
        m->setActive(language == engine::SystemLanguage::Russian);
    if (engine::GameObject* m = marker(engine(), "SettingsMenu_EnglishButton"))
        m->setActive(language == engine::SystemLanguage::English);
}

// The name while it is typed, with a blinking caret, and the typed name once Enter finishes it.
void SettingsMenuController::followName() {
    if (!keyboard) return;
    GameManager& gm = GameManager::instance();
    if (!keyboard->done) {
        if (!keyboard->active()) {  // closed from elsewhere
            keyboard.reset();
            if (playerName) playerName->text = gm.getHumanName();
            return;
        }
        // The caret shows in the first half of each second: at 12.3 the remainder 0.3 gives "|",
        // at 12.7 it is a space.
        const bool caret = std::fmod(engine().time().unscaledTime, 1.0) < 0.5;
        if (playerName) playerName->text = checkName(keyboard->text).name + (caret ? "|" : " ");
        return;
    }
    const TypedName typed = checkName(keyboard->text);
    if (keyboard->wasCanceled || !typed.accepted) {
        // Escape keeps the old name; so does a name that is empty or begins with a space.
        if (playerName) playerName->text = gm.getHumanName();
        if (keyboard->wasCanceled) keyboard.reset();
        return;
    }
    // A name that was too long is still kept in its cut form; the sound only tells the player.
    if (typed.cut) play(&SoundEffects::buttonClickFail, 0.4f);
    gm.setHumanName(typed.name);
    if (playerName) playerName->text = gm.getHumanName();
    // The entry stays done, so keeping it would store the name again on every update.
    keyboard.reset();
}

void SettingsMenuController::followSwitches() {
    if (soundBox && soundBox->getValue() != soundShown) {
        // Remembered before acting, so one change is handled once.
        soundShown = soundBox->getValue();
        if (SoundEffects* sounds = SoundEffects::instance()) soundShown ? sounds->turnOnSound() : sounds->turnOffSound();
    }
    engine::PrefsStore& prefs = engine().prefs();
    if (analyticsBox && analyticsBox->getValue() != analyticsShown) {
        analyticsShown = analyticsBox->getValue();
        prefs.setInt(analyticsKey, analyticsShown ? 1 : 0);
    }
    if (houseAdsBox && houseAdsBox->getValue() != houseAdsShown) {
        houseAdsShown = houseAdsBox->getValue();
        prefs.setInt(houseAdsKey, houseAdsShown ? 1 : 0);
    }
}

}  // namespace tycoon
