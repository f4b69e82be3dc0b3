#pragma once
// The settings page of the menu: the human's name (typed on the keyboard), the pawn colour, the
// language, the sound, and whether usage statistics and house advertisements may be used.
// Selection markers are the first child of each colour and language button.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {
class TextEntry;
class TextMesh;
}  // namespace engine

namespace tycoon {

class CheckBoxScript;

class SettingsMenuController : public engine::Component {
public:
    /// The longest name, in characters.
    static constexpr size_t kMaxNameLength = 13;
    /// The preferences of the two service switches (1 allowed, 0 not).
    static constexpr const char* analyticsKey = "settings_analytics";
    static constexpr const char* houseAdsKey = "settings_house_ads";

    /// A typed name as it would be kept: control characters and broken UTF-8 left out; refused
    /// when nothing is left or it begins with a space; past kMaxNameLength characters cut.
    struct TypedName {
        std::string name;
        bool accepted = false;
        bool cut = false;
    };
    static TypedName checkName(std::string_view typed);

    engine::TextMesh* playerName = nullptr;  ///< the name on the page; the text being typed with a caret
    CheckBoxScript* soundBox = nullptr;
    CheckBoxScript* analyticsBox = nullptr;
    CheckBoxScript* houseAdsBox = nullptr;

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void updateColorSelection();
    void updateLanguageSelection();

private:
    void followName();
    void followSwitches();
    std::shared_ptr<engine::TextEntry> keyboard;
    bool soundShown = true, analyticsShown = true, houseAdsShown = true;
};

}  // namespace tycoon
