#pragma once
// Keeps labels that lie flat on a level surface readable: each label is turned in quarter turns
// about its parent's up axis so that its text's up points as nearly as it can to the top of the
// screen of the camera that draws it, measured where the label is. Switching to a camera that looks at the board from
// another side turns every label at once; the labels do not move while the camera stays.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Camera;
class Transform;

class UprightLabels : public Component {
public:
    /// The labels: objects whose local +y is the text's up when not turned; their local
    /// rotation is set to tilt (below) followed by a quarter turn about the parent's up.
    std::vector<Transform*> labels;
    /// The local Euler angles of a label before its turn (90 about x: lying face up).
    glm::vec3 tilt{90.0f, 0.0f, 0.0f};

    /// After the scripts of the frame, so a camera switched this frame is already the one used.
    int updateOrder() const override { return 900; }
    UprightLabels() { runOnlyWhenDrawn(); }
    void start() override;
    void update() override;

    /// The quarter turn (0..3, each 90 degrees about the parent's up) that reads best for a
    /// camera whose screen-up direction, in the label's parent space, is up.
    static int bestQuarter(const glm::vec3& textUp, const glm::vec3& screenUp);
    /// Turns every label for this camera now.
    void turnFor(const Camera& camera);

private:
    const Camera* lastCamera_ = nullptr;
    glm::vec3 lastUp_{0.0f};
};

}  // namespace engine
