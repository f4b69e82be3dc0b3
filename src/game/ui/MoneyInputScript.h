#pragma once
// The numeric keypad used wherever the human types an amount (trades, auction bids). The text
// shows millions as on the panels: "1.25" is 1250. At most four digits before the point and two
// after, so every typed amount is a multiple of 10 and below ten thousand millions.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class TextMesh;
}

namespace tycoon {

class MoneyInputScript : public engine::Component {
public:
    engine::TextMesh* inputField = nullptr;  ///< shows the typed text (scene data)
    bool dotExists = false;                  ///< the text holds a decimal point

    /// Reacts to "MoneyInput_0Button" .. "MoneyInput_9Button", "MoneyInput_DotButton" and
    /// "MoneyInput_DeleteButton".
    void update() override;

    /// The keypad shows "0".
    void setup();
    /// The keypad shows money in millions without the "M" (1100 -> "1.10"); 0 shows "0".
    void setup(int money);
    /// The typed amount in money units (the text times 1000, to the nearest unit, a half to
    /// even); 0 when the text is not a number.
    int getInputMoney() const;
    /// The typed text as shown.
    const std::string& getInputString() const { return text; }
    /// One key: a digit "0".."9" or the point ".". Consumes the click and plays the click sound
    /// even when the key is refused.
    void numberCicked(const std::string& number);
    /// Drops the last character; a single character becomes "0".
    void deleteClicked();

private:
    void show();
    std::string text = "0";
};

}  // namespace tycoon
