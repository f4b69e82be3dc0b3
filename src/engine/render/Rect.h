#pragma once
// An axis-aligned rectangle: a corner and a size.
#include <glm/glm.hpp>

namespace engine {

struct Rect {
    float x = 0;       ///< left edge
    float y = 0;       ///< bottom edge for screen rects, top edge for GUI rects (see the user)
    float width = 0;
    float height = 0;

    /// Whether the point lies inside (edges at x and y included, the far ones excluded).
    bool contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

}  // namespace engine
