/*
 * Moves the list by easing its local position; a drag does not place it but feeds inertion, which
 * then carries it. Each step works through touch, glide, wheel and snap in that order on one
 * working position, written back at the end if it changed. The snap comes last because it waits
 * until the other motions are over, and the flags and current_ carry the state between steps.
 */
#include "game/ui/ScrollableScript.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/ui/InputManager.h"

namespace tycoon {

namespace {
// A glide slower than this has stopped (world units a second, times inertionSpeed).
constexpr float kRestingGlide = 0.002f;
// How far one notch of the wheel takes the list, times scrollSpeed: about a row of a list.
constexpr float kWheelNotch = 0.03f;
}  // namespace

void ScrollableScript::start() {
    startPosition_ = transform().localPosition();
    wheelTarget_ = startPosition_.y;
}

void ScrollableScript::fixedUpdate() { step(engine().time().fixedDeltaTime); }

void ScrollableScript::update() {
    // This test keeps a running game from stepping the list here as well as in fixedUpdate. Scaled
    // time stands still in a pause, hence the unscaled delta.
    if (engine().time().timeScale <= 0.0f) step(engine().time().unscaledDeltaTime);
}

glm::vec3 ScrollableScript::clampToBox(glm::vec3 p) const {
    // maxDistance may be negative, so the ends are sorted first: a start y of 1.0 with -0.3 allows
    // 0.7 to 1.0. z passes through unchanged.
    const glm::vec2 a{startPosition_}, b = a + maxDistance;
    p.x = std::clamp(p.x, std::min(a.x, b.x), std::max(a.x, b.x));
    p.y = std::clamp(p.y, std::min(a.y, b.y), std::max(a.y, b.y));
    return p;
}

glm::vec3 ScrollableScript::placeFor(size_t i) const {
    if (i >= items.size() || !items[i] || items.empty() || !items[0]) return transform().localPosition();
    const glm::vec3 scale = transform().localScale();
    // The list moves opposite to the item's offset: the first item at y 0 and item i at -0.4,
    // under scale 1, give +0.4. The clamp can cut this short, so items near the end may share one
    // place.
    const glm::vec3 shift = (items[0]->localPosition() - items[i]->localPosition()) * scale;
    glm::vec3 p = startPosition_;
    // Only along the ways the list moves.
    if (maxDistance.x != 0.0f) p.x += shift.x;
    if (maxDistance.y != 0.0f) p.y += shift.y;
    return clampToBox(p);
}

int ScrollableScript::nearestItem() const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    const glm::vec3 here = transform().localPosition();
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        const float d = glm::length(placeFor(i) - here);
        // Strictly less, so among items clamped to the same place the first wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

bool ScrollableScript::setCurrent(const std::string& itemName) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->gameObject().name == itemName) {
            current_ = static_cast<int>(i);
            // A glide or wheel turn under way runs out before this snap starts. With snapToItems
            // off only the index changes.
            snapping_ = snapToItems;
            return true;
        }
    return false;
}

bool ScrollableScript::settled() const { return inertion == glm::vec2(0.0f) && !wheeling_ && !snapping_ && !dragging_; }

void ScrollableScript::step(float dt) {
    const engine::Input& input = engine::Input::of(engine());
    if (input.touchCount() > 0) {
        // A touch on anything else ends the step here, so glide, wheel and snap wait as well.
        if (InputManager::clickedButton() != scrollerName && InputManager::clickedHoldedObject() != scrollerName) return;
        InputManager::clickedButton().clear();
        dragging_ = true;
        snapping_ = false;
        wheeling_ = false;
        const engine::Touch& first = input.getTouch(0);
        if (first.phase == engine::TouchPhase::Moved) inertion.y += first.deltaPosition.y * dt * touchScrollSpeed;
    } else if (dragging_) {
        // The finger lifted: the list glides on, then settles on the item nearest where it stops.
        dragging_ = false;
        snapping_ = snapToItems;
        current_ = -1;
    }

    glm::vec3 p = transform().localPosition();
    const glm::vec3 before = p;
    if (inertion != glm::vec2(0.0f)) {
        glm::vec3 target = clampToBox(p + glm::vec3(inertion * dt * inertionSpeed, 0.0f));
        // Only a tenth of the way is taken, while inertion loses 5% a step: from 1.0 at the
        // default inertionSpeed it rests after about 140 steps.
        p = clampToBox(glm::vec3(glm::mix(glm::vec2(p), glm::vec2(target), 0.1f), p.z));
        inertion = glm::mix(inertion, glm::vec2(0.0f), 0.05f);
        // Exponential slowing never reaches zero by itself.
        if (glm::length(inertion) * inertionSpeed < kRestingGlide) inertion = glm::vec2(0.0f);
    }

    const float wheel = input.mouseScrollDelta().y;
    if (wheel != 0.0f && maxDistance.y != 0.0f) {
        // A new turn starts from the present y; further notches add to the target already set. At
        // the default scrollSpeed a wheel delta of 1 lowers it by 2 * 0.03 = 0.06.
        if (!wheeling_) wheelTarget_ = p.y;
        wheelTarget_ = clampToBox({p.x, wheelTarget_ - wheel * scrollSpeed * kWheelNotch, p.z}).y;
        wheeling_ = true;
        snapping_ = false;
    }
    if (wheeling_) {
        p.y += (wheelTarget_ - p.y) * 0.25f;
        if (std::abs(wheelTarget_ - p.y) < snapTolerance) {
            p.y = wheelTarget_;
            wheeling_ = false;
            snapping_ = snapToItems;
            current_ = -1;
        }
        p = clampToBox(p);
    }

    if (snapping_ && !dragging_ && inertion == glm::vec2(0.0f) && !wheeling_) {
        // -1, left by a drag or a wheel turn, asks for the nearest item; an index from setCurrent
        // is kept.
        if (current_ < 0) current_ = nearestItem();
        if (current_ < 0) {
            snapping_ = false;  // nothing to snap to
        } else {
            const glm::vec3 target = placeFor(static_cast<size_t>(current_));
            p += (target - p) * 0.2f;
            if (glm::length(target - p) < snapTolerance) {
                p = target;
                snapping_ = false;
            }
        }
    }
    if (p != before) transform().setLocalPosition(p);
}

}  // namespace tycoon
