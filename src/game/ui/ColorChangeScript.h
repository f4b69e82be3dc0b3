#pragma once
// Pulses the colour of the text on its object: darker by changeValue each physics step until red
// falls range below where it started (or to 0), then lighter until range above it (or to 1), and
// so on. Alpha is kept. It only changes the picture.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class TextMesh;
}

namespace tycoon {

class ColorChangeScript : public engine::Component {
public:
    float range = 0.15f;
    float changeValue = 0.01f;

    ColorChangeScript() { runOnlyWhenDrawn(); }
    void start() override;
    void fixedUpdate() override;

private:
    engine::TextMesh* text = nullptr;
    glm::vec4 startColor{1.0f};
    bool goingDown = true;
};

}  // namespace tycoon
