#pragma once
// A robot character. Holds on: values its own squares most, never buys companies and wants
// two transports before it buys more.
#include "game/robot/AbstractBehaviour.h"

namespace tycoon {

class PassiveBehaviour : public AbstractBehaviour {
public:
    Plan plan() const override;
    float getOwnBehaviourEstimationParamMultipier() const override { return 1.4f; }
    const char* getName() const override { return "PassiveBehaviour"; }
};

}  // namespace tycoon
