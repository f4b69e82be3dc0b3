#pragma once
// One country of the country list: its flag, its name under it, and its rectangle, which grows
// from minSize to maxSize as the item nears the list's middle. A tap on it chooses the country.
// Its object is named by the country's English name.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/input/FlatUi.h"

namespace engine {
class Sprite;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace tycoon {

class FlagItemScript : public engine::Component, public engine::UiClickHandler {
public:
    using Callback = std::function<void(const std::string&)>;

    /// The country's English name (also its flag's name and the item's object name).
    std::string country;
    /// The item's parts, found on its own object and its children "Image" and "Text" (a copy of
    /// the template finds its own).
    engine::SpriteRenderer* image = nullptr;
    engine::TextMesh* text = nullptr;
    engine::UiRect* rectTransform = nullptr;
    glm::vec2 minSize{18.0f, 18.0f};
    glm::vec2 maxSize{22.0f, 22.0f};

    FlagItemScript() = default;
    FlagItemScript(const FlagItemScript& other);

    void awake() override { bind(); }
    /// The item of a flag, named in English; the item of "Earth" goes first in the list.
    FlagItemScript* initEnglish(engine::Sprite* sprite, Callback callback);
    /// The item of a country's Russian name, showing that name; country and the object's name
    /// stay English.
    FlagItemScript* initRussian(const std::string& russianName, Callback callback);
    /// Sizes the item by its horizontal distance from the centre, and returns that distance.
    float setSize(const engine::UiRect& center);
    /// A tap: the click sound, and the callback with the flag's English name.
    void onClick();
    void onPointerClick(const engine::UiPointerEvent&) override { onClick(); }
    /// The flag shown.
    engine::Sprite* sprite() const { return sprite_; }

private:
    void bind();
    void show(engine::Sprite* sprite);

    Callback onClickCallback;
    engine::Sprite* sprite_ = nullptr;
};

}  // namespace tycoon
