#pragma once
// The flat interface: rectangles in their objects' planes that the pointer meets by shape (no
// collider, no physics ray), buttons with a click handler, a horizontally scrolling list, and the
// event system that turns this engine's touches and wheel into clicks, drags and scrolls on them.
// Images and texts are SpriteRenderer (with its size) and TextMesh.
//
// The event system reads the engine's Input directly, once a frame before other updates, so the
// flat interface works whatever else is done with the touches (a screen that ignores them all
// while a flat popup is open, for instance).
//
// Events go to handler components (a Component also deriving from UiClickHandler, UiDragHandler
// or UiScrollHandler): the topmost rectangle under the pointer is found, and the event goes to
// every running handler of its kind on the nearest object, from that rectangle's up through its
// parents, that has one. A press becomes a drag once it moves dragThreshold pixels; a press that
// lifts without dragging is a click.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Camera;
class Transform;
class GameObject;

/// One pointer event of the flat interface.
struct UiPointerEvent {
    Camera* camera = nullptr;          ///< the camera the interface is seen through
    glm::vec2 position{0.0f};          ///< screen pixels, bottom-left origin
    glm::vec2 delta{0.0f};             ///< movement since the previous event of the same press
    glm::vec2 pressPosition{0.0f};     ///< where the press began
    glm::vec2 scrollDelta{0.0f};       ///< wheel notches (scroll events)
    /// Where the pointer meets the plane of an object, in that object's own coordinates.
    glm::vec3 localPoint(const GameObject& object) const;
};

class UiClickHandler {
public:
    virtual ~UiClickHandler() = default;
    virtual void onPointerClick(const UiPointerEvent& event) = 0;
};

class UiDragHandler {
public:
    virtual ~UiDragHandler() = default;
    virtual void onBeginDrag(const UiPointerEvent& /*event*/) {}
    virtual void onDrag(const UiPointerEvent& /*event*/) {}
    virtual void onEndDrag(const UiPointerEvent& /*event*/) {}
};

class UiScrollHandler {
public:
    virtual ~UiScrollHandler() = default;
    virtual void onScroll(const UiPointerEvent& event) = 0;
};

/// A rectangle of the flat interface in its object's xy plane, centred on the object.
class UiRect : public Component {
public:
    glm::vec2 size{0.0f};  ///< in the object's own units

    void setSize(glm::vec2 s) { size = s; }
    /// The world x of its centre.
    float x() const;
    /// Whether a point in the object's own coordinates lies within (edges included).
    bool contains(glm::vec3 localPoint) const;

    void onEnable() override;
    void onDisable() override;
};

/// A button of the flat interface: calls onClick when clicked.
class UiButton : public Component, public UiClickHandler {
public:
    std::function<void()> onClick;
    void onPointerClick(const UiPointerEvent&) override {
        if (onClick) onClick();
    }
};

/// A horizontally scrolling list: its object's UiRect is the window onto the content, whose
/// children stand in a row of cells (each cellWidth wide, padding before the first and after
/// the last), in their order. The content is dragged, glides on after the finger lifts, slowing
/// by decelerationRate a second, and turns a cell per wheel notch; it stays within its ends. Only
/// the children whose middle is inside the window are active, so a long list draws only what
/// shows.
class UiScrollView : public Component, public UiDragHandler, public UiScrollHandler {
public:
    Transform* content = nullptr;
    float cellWidth = 30.0f;
    float padding = 0.0f;
    float decelerationRate = 0.135f;  ///< the share of the glide's speed left after a second
    float stopSpeed = 1.0f;           ///< below this speed (units a second) the glide ends

    /// 0 with the first cell at the window's left edge, 1 with the last at its right edge.
    float horizontalNormalizedPosition() const;
    void setHorizontalNormalizedPosition(float value);
    /// The content's width: both paddings and every cell.
    float contentWidth() const;
    /// Whether it is being dragged or still gliding.
    bool moving() const { return dragging_ || velocity_ != 0.0f; }
    /// Ends the glide where the content stands.
    void stopMovement() { velocity_ = 0.0f; }
    /// Lays the cells out again now (after the content's children changed order), and shows
    /// only those the window shows.
    void relayout();

    void onBeginDrag(const UiPointerEvent& event) override;
    void onDrag(const UiPointerEvent& event) override;
    void onEndDrag(const UiPointerEvent& event) override;
    void onScroll(const UiPointerEvent& event) override;
    void update() override;
    void onDisable() override;

private:
    float viewWidth() const;
    std::vector<Transform*> cells() const;  // the content's children that are not destroyed
    void moveTo(float contentX);
    void layout();

    bool dragging_ = false;
    float velocity_ = 0.0f;
    int laidOut_ = -1;              // children laid out so far
    float shownAt_ = 0.0f;          // content x the active children were chosen for
    bool shownValid_ = false;
};

/// Turns this engine's touches and wheel into the flat interface's events, seen through camera
/// (or, until it is set, the camera of the object named cameraName). One per scene.
class UiEventSystem : public Component {
public:
    Camera* camera = nullptr;
    std::string cameraName;
    float dragThreshold = 10.0f;  ///< pixels a press moves before it is a drag

    /// Before every other update, so the events of a frame are handled in that frame.
    int updateOrder() const override { return -2000; }
    void update() override;
    void onDisable() override;

    /// The topmost running rectangle under a screen point, or null.
    UiRect* rectAt(glm::vec2 screenPoint) const;

private:
    struct Press {
        int fingerId = 0;
        UiRect* target = nullptr;       // pressed first
        UiRect* dragged = nullptr;      // the rectangle whose object's drag handlers follow it
        bool dragging = false;
        glm::vec2 start{0.0f}, last{0.0f};
    };
    bool alive(const UiRect* rect) const;
    void beginDrag(Press& press, const UiPointerEvent& event);
    std::vector<Press> presses_;
};

}  // namespace engine
