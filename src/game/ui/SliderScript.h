#pragma once
// A horizontal slider worked by touch: the knob follows a finger held on the track (or jumps to
// a tap on it) and the value is the knob's place on the track, in whole steps of the range.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class TextMesh;
class Transform;
}  // namespace engine

namespace tycoon {

class SliderScript : public engine::Component {
public:
    engine::Transform* sliderBackground = nullptr;  ///< the track, the touched object
    engine::Transform* sliderKnob = nullptr;        ///< placed at the track's middle by the scene
    engine::TextMesh* valueText = nullptr;
    glm::vec2 range{0.0f, 1.0f};  ///< the lowest and highest value
    int defaultValue = 0;
    float sliderLenght = 1.0f;  ///< the track's length before the track's scale
    std::vector<std::string> valueNames;  ///< a caption per value, or none for the value itself
    std::string valueFormat;              ///< "money" shows the value as money
    int multiplyBy = 1;

    /// The knob at the default value, the track measured from the knob's place.
    void setup();
    /// The value under a knob at world x.
    void setValue(float knobXPosition);
    /// The value times multiplyBy.
    int getValue() const { return multiplyBy * sliderValue; }
    std::string getValueString() const;
    /// x kept on the track.
    float filterKnobXPosition(float inputX) const;
    void setKnobXPosition(float x);
    void update() override;

private:
    int sliderValue = 0;
    std::string backgroundName;
    float sliderStartPositionX = 0.0f;
};

}  // namespace tycoon
