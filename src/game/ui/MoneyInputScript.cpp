/*
 * Keeps an amount as editable text in millions and converts it to and from whole money units. Each
 * frame update looks at the shared clicked-button name and hands a recognised key to numberCicked
 * or deleteClicked, which clear that name, edit the text and redraw it through show. Both setup
 * methods replace the text, and dotExists must be kept in step with it because the point key
 * relies on that flag.
 */
#include "game/ui/MoneyInputScript.h"

#include <charconv>
#include <cmath>

#include "engine/render/TextMesh.h"
#include "game/presentation/SoundEffects.h"
#include "game/setup/StringFormatter.h"
#include "game/ui/InputManager.h"

namespace tycoon {
namespace {

constexpr const char* kButtonPrefix = "MoneyInput_";
constexpr const char* kButtonSuffix = "Button";

void clickSound() { SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2)); }

}  // namespace

void MoneyInputScript::update() {
    const std::string& clicked = InputManager::clickedButton();
    if (clicked == "MoneyInput_DotButton") {
        numberCicked(".");
    } else if (clicked == "MoneyInput_DeleteButton") {
        deleteClicked();
    } else {
        // "MoneyInput_<digit>Button"
        static const std::string prefix = kButtonPrefix;
        static const std::string suffix = kButtonSuffix;
        // The exact length leaves room for one character between prefix and suffix, so indexing at
        // prefix.size() is in range and longer names are ignored.
        if (clicked.size() == prefix.size() + 1 + suffix.size() && clicked.starts_with(prefix) && clicked.ends_with(suffix)) {
            const char digit = clicked[prefix.size()];
            if (digit >= '0' && digit <= '9') numberCicked(std::string(1, digit));
        }
    }
}

void MoneyInputScript::setup() {
    text = "0";
    dotExists = false;
    show();
}

void MoneyInputScript::setup(int money) {
    if (money == 0) {
        setup();
        return;
    }
    text = StringFormatter::formatMoney(money);
    // The unit letter must go, or getInputMoney would reject the text and return 0.
    if (!text.empty() && text.back() == 'M') text.pop_back();
    dotExists = text.find('.') != std::string::npos;
    show();
}

int MoneyInputScript::getInputMoney() const {
    double millions = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    // The whole text has to parse: "1.25" gives 1250, and a trailing point as in "1." still reads
    // as 1000.
    const auto [end, error] = std::from_chars(first, last, millions, std::chars_format::fixed);
    if (error != std::errc() || end != last) return 0;
    // Rounding first keeps a product just below a whole number from losing a unit in the cast.
    return static_cast<int>(std::nearbyint(millions * 1000.0));
}

void MoneyInputScript::numberCicked(const std::string& number) {
    InputManager::clickedButton().clear();
    clickSound();
    const size_t dot = text.find('.');
    const size_t before = dot == std::string::npos ? text.size() : dot;
    const size_t after = dot == std::string::npos ? 0 : text.size() - dot - 1;
    // Lengths are tested before the key is added: "123" accepts a fourth digit and "1.2" a second
    // decimal, while "1.25" is full.
    if (before > 3 || after > 1) return;
    if (number == ".") {
        if (dotExists) return;
        text += '.';
        dotExists = true;
    } else if (text == "0") {
        text = number;
    } else {
        text += number;
    }
    show();
}

void MoneyInputScript::deleteClicked() {
    InputManager::clickedButton().clear();
    clickSound();
    if (text.size() <= 1) {
        text = "0";
        dotExists = false;
    } else {
        // From "1.2", the first delete leaves "1." with the flag still set; the second removes the
        // point and clears it.
        if (text.back() == '.') dotExists = false;
        text.pop_back();
    }
    show();
}

void MoneyInputScript::show() {
    if (inputField) inputField->text = text;
}

}  // namespace tycoon
