#pragma once
// A list that scrolls its own object within a box: dragged by a finger held on its touch area
// (the object named "Scroller"), gliding on after the finger lifts, and turned by the mouse wheel.
// The box runs from the object's place on its first frame to that place plus maxDistance.
//
// A list of items (a long list, a carousel) may also snap: once nothing moves it, it eases until
// its current item stands where the first item stood at the start, and stops there. The item
// nearest that place becomes current when a drag ends; setCurrent chooses one by name.
//
// Every motion settles: the glide, the wheel and the snap each end within a tolerance and then
// leave the object alone, so a list at rest asks for no new picture.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class Transform;
}

namespace tycoon {

class ScrollableScript : public engine::Component {
public:
    float scrollSpeed = 2.0f;       ///< the wheel's strength
    float touchScrollSpeed = 2.0f;  ///< how much of a drag becomes glide
    float inertionSpeed = 2.5f;     ///< how far the glide carries
    glm::vec2 maxDistance{0.0f};    ///< the box's extent from the start (either sign); 0: that way it never moves
    glm::vec2 inertion{0.0f};       ///< the glide now
    std::string scrollerName = "Scroller";  ///< the touch area's object

    std::vector<engine::Transform*> items;  ///< the list's items, in order, for snapping
    bool snapToItems = false;
    float snapTolerance = 0.0005f;          ///< how close counts as there (world units)

    void start() override;
    /// One step of the list per physics step...
    void fixedUpdate() override;
    /// ... and per frame while the game is paused (no physics steps then).
    void update() override;

    /// The item of that object name becomes current and the list eases to it. False when there
    /// is no such item: then the current item stays as it was.
    bool setCurrent(const std::string& itemName);
    /// The current item's index, or -1 when there is none.
    int getCurrent() const { return current_; }
    /// The list is at rest: no glide, no wheel, no snap under way.
    bool settled() const;

private:
    void step(float dt);
    glm::vec3 clampToBox(glm::vec3 p) const;
    // Where the list stands when item i is where the first item stood at the start.
    glm::vec3 placeFor(size_t i) const;
    int nearestItem() const;

    glm::vec3 startPosition_{0.0f};
    bool dragging_ = false;
    bool wheeling_ = false;
    float wheelTarget_ = 0.0f;  // y the wheel is taking the list to
    bool snapping_ = false;
    int current_ = -1;
};

}  // namespace tycoon
