#pragma once
// A line of text that shows for a moment and then hides itself: the quick message on a player's
// panel. Each show replaces the line at once and starts its time again. Until the first show the
// object keeps out of sight.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class TextMesh;
}

namespace tycoon {

class PlayerUIMessageScript : public engine::Component {
public:
    /// How long a line shows unless told otherwise, in seconds of game time.
    static constexpr float kShowTime = 2.0f;

    engine::TextMesh* text = nullptr;  ///< the line; the object's own text when not set

    PlayerUIMessageScript();
    /// Hides the object on its first frame, unless a line was shown before it.
    void start() override;

    void show(const std::string& message);
    void show(const std::string& message, float showingTime);
    /// Also writes the line in colour.
    void show(const std::string& message, const glm::vec4& colour);
    void hide();

private:
    void showFor(const std::string& message, float showingTime);
    bool shownOnce = false;
};

}  // namespace tycoon
