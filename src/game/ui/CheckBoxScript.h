#pragma once
// A check box worked by touch: a tap on its box flips it, with a click.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class TextMesh;
class Transform;
}  // namespace engine

namespace tycoon {

class CheckBoxScript : public engine::Component {
public:
    engine::Transform* checkBoxBackground = nullptr;  ///< the touched object
    engine::GameObject* checkBoxMark = nullptr;       ///< shown while true
    engine::TextMesh* valueText = nullptr;
    bool defaultValue = false;
    std::string trueValue, falseValue;  ///< valueText's words for each value

    void start() override;
    void setup() { setValue(defaultValue); }
    void setValue(bool value);
    bool getValue() const { return checkBoxValue; }
    void update() override;

private:
    bool checkBoxValue = false;
    std::string backgroundName;
};

}  // namespace tycoon
