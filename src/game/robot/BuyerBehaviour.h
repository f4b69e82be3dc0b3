#pragma once
// A robot character. Buys eagerly: raises cash early and starts completing groups soonest.
#include "game/robot/AbstractBehaviour.h"

namespace tycoon {

class BuyerBehaviour : public AbstractBehaviour {
public:
    Plan plan() const override;
    float getOwnBehaviourEstimationParamMultipier() const override { return 1.2f; }
    const char* getName() const override { return "BuyerBehaviour"; }
};

}  // namespace tycoon
