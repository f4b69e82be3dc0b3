#pragma once
// A robot character. Trades freely: gives its own squares away most cheaply.
#include "game/robot/AbstractBehaviour.h"

namespace tycoon {

class ExchangerBehaviour : public AbstractBehaviour {
public:
    Plan plan() const override;
    float getOwnBehaviourEstimationParamMultipier() const override { return 0.7f; }
    const char* getName() const override { return "ExchangerBehaviour"; }
};

}  // namespace tycoon
