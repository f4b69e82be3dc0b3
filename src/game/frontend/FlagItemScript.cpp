/*
 * Fills one list item with a flag, a caption and a tap callback, and resizes it as the list
 * scrolls. Both init methods set country and the callback and then go through show(), which finds
 * the child parts before it writes to them. The caption is set last because it needs the text part
 * that show() has just found.
 */
#include "game/frontend/FlagItemScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/l10n/PlayerDataScript.h"
#include "game/presentation/SoundEffects.h"

namespace tycoon {
namespace {

// Items grow over this horizontal distance from the centre (world units).
constexpr float kGrowthReach = 0.2f;
constexpr const char* kFirstCountry = "Earth";

}  // namespace

// The part pointers, the callback and the sprite are left out on purpose: they belong to the
// source item, and bind() and an init method supply the copy's own.
FlagItemScript::FlagItemScript(const FlagItemScript& other)
    : engine::Component(other), country(other.country), minSize(other.minSize), maxSize(other.maxSize) {}

void FlagItemScript::bind() {
    rectTransform = gameObject().getComponent<engine::UiRect>();
    image = nullptr;
    text = nullptr;
    for (engine::Transform* c : transform().children()) {
        if (c->gameObject().name == "Image") image = c->gameObject().getComponent<engine::SpriteRenderer>();
        if (c->gameObject().name == "Text") text = c->gameObject().getComponent<engine::TextMesh>();
    }
}

void FlagItemScript::show(engine::Sprite* sprite) {
    bind();
    sprite_ = sprite;
    if (image) image->sprite = sprite;
    if (sprite && sprite->name == kFirstCountry) transform().setAsFirstSibling();
    gameObject().name = sprite ? sprite->name : country;
}

FlagItemScript* FlagItemScript::initEnglish(engine::Sprite* sprite, Callback callback) {
    country = sprite ? sprite->name : std::string();
    onClickCallback = std::move(callback);
    show(sprite);
    if (text) text->text = country;
    return this;
}

FlagItemScript* FlagItemScript::initRussian(const std::string& russianName, Callback callback) {
    // Set before show(), which names the object after country when no flag is found.
    country = PlayerDataScript::getEnglishName(russianName);
    onClickCallback = std::move(callback);
    show(PlayerDataScript::getFlag(country));
    if (text) text->text = russianName;
    return this;
}

float FlagItemScript::setSize(const engine::UiRect& center) {
    const float d = std::abs(center.x() - transform().position().x);
    // Falls from 1 at the centre to 0 at kGrowthReach and beyond. At a distance of 0.05, t is
    // 0.75, so the default sizes give 18 + 4 * 0.75 = 21.
    const float t = 1.0f - std::min(1.0f, d / kGrowthReach);
    const glm::vec2 size = minSize + (maxSize - minSize) * t;
    if (!rectTransform) bind();
    if (rectTransform) rectTransform->setSize(size);
    // The flag keeps its own shape within the item's width.
    if (image && sprite_ && sprite_->rect.width > 0) image->size = {size.x, size.x * sprite_->rect.height / sprite_->rect.width};
    return d;
}

void FlagItemScript::onClick() {
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2));
    if (onClickCallback) onClickCallback(sprite_ ? sprite_->name : country);
}

}  // namespace tycoon
