/*
 * Builds one item per country under the scroll view's content and keeps the current item, the
 * stored country and the scroll position in step. A tap or an arrow stores the country first;
 * findCurrentItem then looks up its item, shows the name and starts the snap. A drag runs the
 * other way: onDrag makes the nearest item current on each pass, waitForStop clears isDragging
 * once the scrolling has died down, and onDrag then stores the country and starts the snap.
 */
#include "game/frontend/FlagListScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextMesh.h"
#include "game/frontend/FlagItemScript.h"
#include "game/l10n/PlayerDataScript.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/presentation/SoundEffects.h"
#include "game/setup/GameManager.h"
#include "game/ui/InputManager.h"

namespace tycoon {
namespace {

void clickSound() { SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2)); }

// Upper case of the Latin and Cyrillic letters the country names use; other bytes unchanged.
std::string upper(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 'a' && c <= 'z') {
            // Lower and upper case ASCII letters lie 32 apart: 'a' is 97 and 'A' is 65.
            out += static_cast<char>(c - 32);
        } else if (c == 0xD0 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0xB0 &&
                   static_cast<unsigned char>(s[i + 1]) <= 0xBF) {  // а..п
            out += static_cast<char>(0xD0);
            // These capitals share the lead byte D0 and lie 0x20 lower, so D0 B0 becomes D0 90.
            // The ++i consumes the second byte, which must not be read again as a letter of its
            // own.
            out += static_cast<char>(static_cast<unsigned char>(s[++i]) - 0x20);
        } else if (c == 0xD1 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(s[i + 1]) <= 0x8F) {  // р..я
            out += static_cast<char>(0xD0);
            // These capitals sit under the other lead byte: D1 80 becomes D0 A0, which is why D0
            // is written and 0x20 is added.
            out += static_cast<char>(static_cast<unsigned char>(s[++i]) + 0x20);
        } else if (c == 0xD1 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x91) {  // ё
            // This letter lies outside both runs in either case, so its two bytes D1 91 are
            // replaced whole.
            out += "\xD0\x81";
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

FlagListScript::FlagListScript() {
    registerRoutine("setCurrent", &FlagListScript::setCurrent);
    registerRoutine("onDrag", &FlagListScript::onDrag);
    registerRoutine("waitForStop", &FlagListScript::waitForStop);
}

// Copies only the scene references and minSpeed. The items, the current item and the drag state
// stay at their defaults, because init() builds a list's own items.
FlagListScript::FlagListScript(const FlagListScript& other)
    : engine::Component(other),
      flagItemExample(other.flagItemExample),
      countryNameText(other.countryNameText),
      scrollRect(other.scrollRect),
      centerPoint(other.centerPoint),
      minSpeed(other.minSpeed) {}

void FlagListScript::onEnable() {
    InputManager::isLocked() = true;
    init();
}

void FlagListScript::onDisable() {
    InputManager::isLocked() = false;
    // Ends the drag state with the popup, so a list hidden in mid-drag doesn't reopen as if still
    // being dragged.
    isDragging = false;
}

void FlagListScript::open() { gameObject().setActive(true); }
void FlagListScript::close() { gameObject().setActive(false); }

void FlagListScript::init() {
    std::vector<engine::Sprite*> flags = engine::SpriteRegistry::instance().folder("Flags");
    engine::Transform* content = scrollRect ? scrollRect->content : nullptr;
    // Without a content or a template nothing is touched, and the items already listed remain.
    if (!content || !flagItemExample) return;
    for (engine::Transform* c : content->children()) engine().destroy(c->gameObject());
    // The pointers are dropped together with the objects they refer to. With currentFlagItem null
    // as well, a stored country that matches no item falls to the first one in findCurrentItem.
    flagItems.clear();
    currentFlagItem = nullptr;
    const auto callback = [this](const std::string& country) { select(country); };
    const auto copy = [&]() -> FlagItemScript* {
        engine::GameObject& item = engine().instantiate(flagItemExample->gameObject(), content);
        return item.getComponent<FlagItemScript>();
    };
    if (TranslatorUtil::getLanguage() != engine::SystemLanguage::Russian) {
        for (engine::Sprite* flag : flags)
            if (FlagItemScript* item = copy()) flagItems.push_back(item->initEnglish(flag, callback));
    } else {
        for (const std::string& name : PlayerDataScript::russianList())
            if (FlagItemScript* item = copy()) flagItems.push_back(item->initRussian(name, callback));
    }
    // "Earth" went first among the content's children; the list follows them.
    std::stable_sort(flagItems.begin(), flagItems.end(),
                     [](const FlagItemScript* a, const FlagItemScript* b) { return a->transform().siblingIndex() < b->transform().siblingIndex(); });
    // findCurrentItem measures item positions for the sizes and the snap, so the layout has to be
    // redone before it.
    scrollRect->relayout();
    findCurrentItem();
}

void FlagListScript::select(const std::string& country) {
    GameManager::instance().setCountry(country);
    findCurrentItem();
}

void FlagListScript::findCurrentItem() {
    const std::string country = GameManager::instance().country();
    // Compares object names, which show() takes from the flag, so the lookup works on English
    // names even when the captions are Russian.
    for (FlagItemScript* item : flagItems)
        if (item->gameObject().name == country) {
            currentFlagItem = item;
            break;
        }
    // A stored country with no item keeps the current one; a list opened on such a country
    // starts at its first item rather than at none.
    if (!currentFlagItem && !flagItems.empty()) currentFlagItem = flagItems.front();
    if (!currentFlagItem) return;
    setText();
    setSizes();
    startSnap();
}

void FlagListScript::setText() {
    if (!currentFlagItem || !countryNameText) return;
    const std::string name = upper(TranslatorUtil::getLanguage() == engine::SystemLanguage::Russian
                                       ? PlayerDataScript::getRussianName(currentFlagItem->country)
                                       : currentFlagItem->country);
    // onDrag calls this on every pass; leaving here while the name is unchanged limits the sound
    // to one tick for each new country.
    if (countryNameText->text == name) return;
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::sell));
    countryNameText->text = name;
}

FlagItemScript* FlagListScript::setSizes() {
    if (!centerPoint) return nullptr;
    FlagItemScript* nearest = nullptr;
    float best = 0.0f;
    for (FlagItemScript* item : flagItems) {
        const float d = item->setSize(*centerPoint);
        // The strict comparison keeps the earlier item when two are equally far from the centre.
        if (!nearest || d < best) {
            nearest = item;
            best = d;
        }
    }
    return nearest;
}

void FlagListScript::startSnap() {
    // A snap already under way is stopped first, so two routines never pull the list towards
    // different items.
    stopCoroutine("setCurrent");
    startCoroutine(setCurrent(), "setCurrent");
}

engine::Routine FlagListScript::setCurrent() {
    // Ends any scrolling left over from a drag, which would otherwise work against the steps
    // below.
    if (scrollRect) scrollRect->stopMovement();
    while (currentFlagItem && scrollRect && centerPoint) {
        const float off = currentFlagItem->transform().position().x - centerPoint->x();
        if (std::abs(off) <= kSnapTolerance) break;
        const float before = scrollRect->horizontalNormalizedPosition();
        // Each step is proportional to the remaining distance, so the list slows as it arrives.
        // With off at 0.5 and a frame of 0.02 s the position moves by 0.001; a negative off moves
        // it back.
        scrollRect->setHorizontalNormalizedPosition(before + engine().time().deltaTime * off * 0.1f);
        setSizes();
        // At an end of the list, or with the clock stopped, it could never get closer.
        if (scrollRect->horizontalNormalizedPosition() == before && engine().time().deltaTime > 0.0f) break;
        co_await engine::WaitForEndOfFrame{};
    }
}

void FlagListScript::onBeginDrag(const engine::UiPointerEvent&) {
    isDragging = true;
    // Stops a running snap and also a waitForStop left from an earlier drag, which would clear
    // isDragging in the middle of this one.
    stopAllCoroutines();
    startCoroutine(onDrag(), "onDrag");
}

engine::Routine FlagListScript::onDrag() {
    while (isDragging) {
        if (FlagItemScript* nearest = setSizes()) currentFlagItem = nearest;
        setText();
        co_await engine::WaitForEndOfFrame{};
    }
    // Stored once, after the list has come to rest, and not for each flag that passes the centre.
    if (currentFlagItem) GameManager::instance().setCountry(currentFlagItem->gameObject().name);
    startSnap();
}

// isDragging stays true on release, so onDrag keeps following the flags while the list coasts.
void FlagListScript::onEndDrag(const engine::UiPointerEvent&) { startCoroutine(waitForStop(), "waitForStop"); }

engine::Routine FlagListScript::waitForStop() {
    float last = scrollRect ? scrollRect->horizontalNormalizedPosition() : 0.0f;
    while (true) {
        co_await engine::WaitForSeconds{0.1f};
        const float now = scrollRect ? scrollRect->horizontalNormalizedPosition() : 0.0f;
        // With the default minSpeed of 0.001, a move of 0.02 in the last tenth of a second waits
        // another round, and one of 0.0004 ends the drag.
        if (std::abs(now - last) <= minSpeed) break;
        last = now;
    }
    isDragging = false;
}

void FlagListScript::step(int by) {
    clickSound();
    if (!currentFlagItem || flagItems.empty()) return;
    const auto it = std::find_if(flagItems.begin(), flagItems.end(),
                                 [&](const FlagItemScript* i) { return i->country == currentFlagItem->country; });
    if (it == flagItems.end()) return;
    // The ends don't wrap: with five items, a step forward from index 4 gives 5 and is clamped
    // back to 4. The signed type lets a step back from 0 reach -1 before clamping.
    const auto index = std::clamp<std::ptrdiff_t>(it - flagItems.begin() + by, 0, static_cast<std::ptrdiff_t>(flagItems.size()) - 1);
    GameManager::instance().setCountry(flagItems[static_cast<size_t>(index)]->country);
    findCurrentItem();
}

void FlagListScript::onNext() { step(1); }
void FlagListScript::onPrevous() { step(-1); }

}  // namespace tycoon
