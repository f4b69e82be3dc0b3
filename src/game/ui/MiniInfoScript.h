#pragma once
// A short message that shows at full strength, stays a moment and fades out; a new message
// replaces the current one at once.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class TextMesh;
}

namespace tycoon {

class MiniInfoScript : public engine::Component {
public:
    MiniInfoScript();

    static constexpr glm::vec4 GREEN{0.0f, 0.7f, 0.1f, 1.0f};
    static constexpr glm::vec4 RED{0.95f, 0.09f, 0.0f, 1.0f};
    static constexpr glm::vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};

    engine::TextMesh* textMesh = nullptr;  ///< the text of this object, found at the first frame
    float stepChangeValue = 0.05f;         ///< alpha change per step
    float stepDeltaTime = 0.05f;           ///< seconds between steps
    float defautShowTime = 1.0f;           ///< seconds at full opacity

    void start() override;

    void showInfo(const std::string& text, const glm::vec4& color, float time);
    void showInfo(const std::string& text);
    void showInfo(const std::string& text, const glm::vec4& color);
    void showInfo(const std::string& text, float time);
    void increaseAlpha();
    void decreaseAlpha();
    void changeAlpha(float newValue);

private:
    float showTime = 0;
};

}  // namespace tycoon
