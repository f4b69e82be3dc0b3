/*
 * Finds the rectangle under the pointer by casting a camera ray against the planes of the enabled
 * rectangles, and turns touches and the wheel into calls on handler components. Rectangles enter a
 * per-engine list when enabled and leave it when disabled; that list serves both hit testing and
 * the check that a remembered pointer is still usable. The event system keeps one press per finger
 * from its beginning to its end or cancellation. The scroll view receives such events, and its
 * movements go through moveTo(), which keeps the content within its ends, while layout() places
 * the cells and switches them on or off.
 */
#include "engine/input/FlatUi.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

// The running rectangles of one engine: a press keeps a rectangle only while it is among them.
struct UiRects {
    explicit UiRects(Engine&) {}
    std::vector<UiRect*> rects;
    static UiRects& of(Engine& e) { return e.subsystem<UiRects>(); }
};

// Where the ray meets the object's xy plane: the ray's parameter (world distance) and the point
// in the object's coordinates; nothing when it runs along the plane or points away.
std::optional<std::pair<float, glm::vec3>> meet(const Ray& ray, const Transform& t) {
    const glm::mat4 toLocal = t.worldToLocalMatrix();
    const glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
    // The direction is left unnormalised, so the parameter found below also holds for the world
    // ray: at scale 2 a plane 10 away is 5 away in local units, but the local direction has length
    // 0.5, giving 10 again.
    const glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
    if (std::abs(d.z) < 1e-9f) return std::nullopt;
    const float along = -o.z / d.z;
    if (along < 0.0f) return std::nullopt;
    return std::make_pair(along, o + d * along);
}

int depth(const Transform& t) {
    int n = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++n;
    return n;
}

// The nearest object from `from` up its parents with a running handler of kind H.
template <class H>
GameObject* handlerObject(GameObject* from) {
    // Starts with the object itself. Disabled or inactive handlers are passed over, so the event
    // goes on to a parent that has a running one.
    for (GameObject* o = from; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        for (const auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return o;
    return nullptr;
}

// Calls f on every running handler of kind H of the object (gathered first: a handler may
// change the object's components).
template <class H, class F>
void send(GameObject* object, F f) {
    if (!object) return;
    std::vector<H*> handlers;
    for (const auto& c : object->components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<H*>(c.get())) handlers.push_back(h);
    for (H* h : handlers) f(*h);
}

}  // namespace

glm::vec3 UiPointerEvent::localPoint(const GameObject& object) const {
    // A missing camera or a ray that misses the plane yields the origin, which a caller cannot
    // tell from a hit at the centre.
    if (!camera) return glm::vec3(0.0f);
    const auto hit = meet(camera->screenPointToRay(position), object.transform());
    return hit ? hit->second : glm::vec3(0.0f);
}

// ---- UiRect ----

float UiRect::x() const { return transform().position().x; }

// A size of 100 by 40 accepts x from -50 to 50 and y from -20 to 20; z is ignored.
bool UiRect::contains(glm::vec3 p) const { return std::abs(p.x) <= size.x / 2.0f && std::abs(p.y) <= size.y / 2.0f; }

void UiRect::onEnable() { UiRects::of(engine()).rects.push_back(this); }

void UiRect::onDisable() {
    UiRects& all = UiRects::of(engine());
    std::erase(all.rects, this);
}

// ---- UiScrollView ----

float UiScrollView::viewWidth() const {
    const auto* rect = gameObject().getComponent<UiRect>();
    return rect ? rect->size.x : 0.0f;
}

std::vector<Transform*> UiScrollView::cells() const {
    std::vector<Transform*> out;
    if (content)
        for (Transform* c : content->children())
            if (!c->gameObject().isDestroyed()) out.push_back(c);
    return out;
}

float UiScrollView::contentWidth() const {
    // Five cells of 30 with a padding of 10 make 170.
    return content ? 2.0f * padding + cellWidth * static_cast<float>(cells().size()) : 0.0f;
}

// The content's origin is its left edge; at normalised position 0 it stands at the window's left.
float UiScrollView::horizontalNormalizedPosition() const {
    // The distance the content can travel. With content 170 and a window of 100 it is 70: content
    // x runs from -50 (position 0) to -120 (position 1), and -85 gives 0.5. Content that fits
    // reports 0.
    const float room = contentWidth() - viewWidth();
    if (!content || room <= 0.0f) return 0.0f;
    return (-viewWidth() / 2.0f - content->localPosition().x) / room;
}

void UiScrollView::setHorizontalNormalizedPosition(float value) {
    const float room = std::max(0.0f, contentWidth() - viewWidth());
    moveTo(-viewWidth() / 2.0f - std::clamp(value, 0.0f, 1.0f) * room);
}

void UiScrollView::moveTo(float contentX) {
    if (!content) return;
    const float room = std::max(0.0f, contentWidth() - viewWidth());
    const float left = -viewWidth() / 2.0f;
    // Scrolling on moves the content left, so the far end is the lower bound. When everything
    // fits, both bounds coincide and the content is pinned to the left edge.
    const float x = std::clamp(contentX, left - room, left);
    glm::vec3 p = content->localPosition();
    if (x != contentX) velocity_ = 0.0f;  // an end stops the glide
    if (p.x == x) return;
    p.x = x;
    content->setLocalPosition(p);
}

void UiScrollView::relayout() {
    // No row has -1 cells, so this forces a new layout; layout() by itself notices a changed count
    // but not a changed order.
    laidOut_ = -1;
    layout();
}

void UiScrollView::layout() {
    if (!content) return;
    const std::vector<Transform*> row = cells();
    if (laidOut_ != static_cast<int>(row.size())) {
        for (size_t i = 0; i < row.size(); ++i) {
            glm::vec3 p = row[i]->localPosition();
            // Cells are placed by their middle: with padding 10 and width 30 they stand at 25, 55,
            // 85.
            p.x = padding + cellWidth * (static_cast<float>(i) + 0.5f);
            row[i]->setLocalPosition(p);
        }
        laidOut_ = static_cast<int>(row.size());
        // The cells have moved, so the choice of active ones is stale even if the content stays
        // where it is.
        shownValid_ = false;
        moveTo(content->localPosition().x);  // a shorter list may leave the content past its end
    }
    // Exact comparison works because shownAt_ is a copy of this same value, and it spares the pass
    // over the cells while nothing moves.
    if (shownValid_ && shownAt_ == content->localPosition().x) return;
    // Only the cells whose middle the window shows are active.
    const float half = viewWidth() / 2.0f;
    for (Transform* c : row) {
        // The sum is the cell's middle measured from the window's centre, which assumes that the
        // content is a direct child without rotation or scale. For a window of 100 and content at
        // -50, the cell at 25 gives -25 and shows; the one at 115 gives 65 and is hidden.
        const bool inside = std::abs(content->localPosition().x + c->localPosition().x) <= half;
        if (c->gameObject().activeSelf() != inside) c->gameObject().setActive(inside);
    }
    shownAt_ = content->localPosition().x;
    shownValid_ = true;
}

void UiScrollView::onBeginDrag(const UiPointerEvent&) {
    dragging_ = true;
    velocity_ = 0.0f;
}

void UiScrollView::onDrag(const UiPointerEvent& event) {
    if (!content || !dragging_) return;
    // Rebuilds the previous pointer position and projects both onto the list's plane, so pixels
    // become the list's own units whatever the camera or scale.
    UiPointerEvent before = event;
    before.position -= event.delta;
    const float dx = event.localPoint(gameObject()).x - before.localPoint(gameObject()).x;
    moveTo(content->localPosition().x + dx);
    // The lower limit avoids dividing by zero on a frame that took no time.
    const float dt = std::max(1e-3f, engine().time().unscaledDeltaTime);
    // The glide follows the finger's latest speed, smoothed over a few frames.
    velocity_ = 0.5f * velocity_ + 0.5f * dx / dt;
    layout();
}

void UiScrollView::onEndDrag(const UiPointerEvent&) {
    dragging_ = false;
    if (std::abs(velocity_) < stopSpeed) velocity_ = 0.0f;
}

void UiScrollView::onScroll(const UiPointerEvent& event) {
    velocity_ = 0.0f;
    // One notch up moves the content right by a cell, back towards the first one.
    moveTo((content ? content->localPosition().x : 0.0f) + event.scrollDelta.y * cellWidth);
    layout();
}

void UiScrollView::update() {
    if (!dragging_ && velocity_ != 0.0f && content) {
        const float dt = engine().time().unscaledDeltaTime;
        moveTo(content->localPosition().x + velocity_ * dt);
        // The power makes the slowdown independent of frame rate: at 0.135 a speed of 200 falls to
        // 27 after a second, whether in one step or sixty.
        velocity_ *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_) < stopSpeed) velocity_ = 0.0f;
    }
    layout();
}

void UiScrollView::onDisable() {
    dragging_ = false;
    velocity_ = 0.0f;
}

// ---- UiEventSystem ----

bool UiEventSystem::alive(const UiRect* rect) const {
    if (!rect) return false;
    const auto& rects = UiRects::of(engine()).rects;
    // Compares addresses without following the pointer, so it can be asked about a rectangle that
    // no longer exists.
    return std::find(rects.begin(), rects.end(), rect) != rects.end();
}

UiRect* UiEventSystem::rectAt(glm::vec2 screenPoint) const {
    if (!camera) return nullptr;
    const Ray ray = camera->screenPointToRay(screenPoint);
    UiRect* best = nullptr;
    float bestAlong = std::numeric_limits<float>::infinity();
    int bestDepth = -1;
    for (UiRect* r : UiRects::of(engine()).rects) {
        // A rectangle counts only if the camera draws its layer: layer 3 needs bit 8 of the mask.
        // The & 31 keeps the shift within the mask's width.
        if (!(camera->cullingMask & (1u << (r->gameObject().layer & 31)))) continue;
        const auto hit = meet(ray, r->transform());
        if (!hit || !r->contains(hit->second)) continue;
        // The nearest; at the same distance the one deeper in its tree (drawn over its parent).
        const int d = depth(r->transform());
        // Distances within 1e-6 count as equal, so a child in its parent's plane wins whichever
        // was enabled first. At equal depth too, the one found earlier stays.
        if (hit->first < bestAlong - 1e-6f || (hit->first < bestAlong + 1e-6f && d > bestDepth)) {
            best = r;
            bestAlong = hit->first;
            bestDepth = d;
        }
    }
    return best;
}

void UiEventSystem::beginDrag(Press& press, const UiPointerEvent& event) {
    // Set before looking for a handler, so a press that moved too far is not a click even when
    // nothing handles the drag.
    press.dragging = true;
    GameObject* object = handlerObject<UiDragHandler>(&press.target->gameObject());
    if (!object) return;
    press.dragged = object->getComponent<UiRect>();
    if (!alive(press.dragged)) {
        press.dragged = nullptr;  // a drag handler needs a running rectangle of its own
        return;
    }
    send<UiDragHandler>(object, [&](UiDragHandler& h) { h.onBeginDrag(event); });
}

void UiEventSystem::update() {
    // Repeated each frame until the named object provides a camera, so that object may appear
    // later than this one.
    if (!camera && !cameraName.empty())
        if (GameObject* o = engine().find(cameraName)) camera = o->getComponent<Camera>();
    if (!camera) return;
    const Input& input = Input::of(engine());
    for (const Touch& touch : input.touches()) {
        auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == touch.fingerId; });
        if (touch.phase == TouchPhase::Began) {
            // A finger that begins again replaces its old press, which ends without onEndDrag.
            if (it != presses_.end()) presses_.erase(it);
            UiRect* target = rectAt(touch.position);
            // A touch that begins outside the rectangles is not recorded, so sliding onto one
            // later neither clicks nor drags.
            if (target) presses_.push_back({touch.fingerId, target, nullptr, false, touch.position, touch.position});
            continue;
        }
        if (it == presses_.end()) continue;
        Press& press = *it;
        // Built before press.last is overwritten, since delta needs the old position.
        UiPointerEvent event{camera, touch.position, touch.position - press.last, press.start, glm::vec2(0.0f)};
        press.last = touch.position;
        // Handlers or other code may have disabled these rectangles since the last frame, so both
        // pointers are checked before use.
        if (!alive(press.target)) press.target = nullptr;
        if (!alive(press.dragged)) press.dragged = nullptr;
        // Compares the straight distance from the start, not the path travelled. On the frame that
        // crosses the threshold, onBeginDrag is followed at once by onDrag with that frame's
        // movement.
        if (!press.dragging && press.target && glm::length(touch.position - press.start) >= dragThreshold) beginDrag(press, event);
        if (press.dragging && press.dragged && event.delta != glm::vec2(0.0f))
            send<UiDragHandler>(&press.dragged->gameObject(), [&](UiDragHandler& h) { h.onDrag(event); });
        if (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled) continue;
        // Copied because erasing invalidates the reference; the press is already gone when the
        // final handlers run.
        const Press done = press;
        presses_.erase(it);
        if (done.dragging) {
            // Checked again, as an onDrag call just above may have disabled the rectangle.
            if (alive(done.dragged)) send<UiDragHandler>(&done.dragged->gameObject(), [&](UiDragHandler& h) { h.onEndDrag(event); });
        } else if (touch.phase == TouchPhase::Ended && done.target && rectAt(touch.position) == done.target) {
            send<UiClickHandler>(handlerObject<UiClickHandler>(&done.target->gameObject()),
                                 [&](UiClickHandler& h) { h.onPointerClick(event); });
        }
    }
    // A press whose touch is gone without ending (the engine's input was reset) is dropped.
    std::erase_if(presses_, [&](const Press& p) {
        return std::none_of(input.touches().begin(), input.touches().end(), [&](const Touch& t) { return t.fingerId == p.fingerId; });
    });
    const glm::vec2 wheel = input.mouseScrollDelta();
    if (wheel == glm::vec2(0.0f)) return;
    std::optional<glm::vec2> at = input.hoverPosition();
    // Without a hovering pointer the wheel acts at the first touch.
    if (!at && input.touchCount() > 0) at = input.getTouch(0).position;
    if (!at) return;
    if (UiRect* r = rectAt(*at)) {
        UiPointerEvent event{camera, *at, glm::vec2(0.0f), *at, wheel};
        send<UiScrollHandler>(handlerObject<UiScrollHandler>(&r->gameObject()), [&](UiScrollHandler& h) { h.onScroll(event); });
    }
}

// Forgets the presses without sending onEndDrag to the objects being dragged.
void UiEventSystem::onDisable() { presses_.clear(); }

}  // namespace engine
