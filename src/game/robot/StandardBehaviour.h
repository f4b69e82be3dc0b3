#pragma once
// A robot character. The middle way between the others.
#include "game/robot/AbstractBehaviour.h"

namespace tycoon {

class StandardBehaviour : public AbstractBehaviour {
public:
    Plan plan() const override;
    float getOwnBehaviourEstimationParamMultipier() const override { return 1.0f; }
    const char* getName() const override { return "StandardBehaviour"; }
};

}  // namespace tycoon
