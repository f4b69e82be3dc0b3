#pragma once
// A seat played by the computer.
#include <memory>

#include "game/players/AbstractPlayer.h"
#include "game/robot/BusinessConsultant.h"

namespace tycoon {

class RobotPlayer : public AbstractPlayer {
public:
    /// The robot's business mind, bound to the seat id the robot has when first asked for it.
    BusinessConsultant& businessConsultant() {
        if (!_businessConsultant) _businessConsultant = std::make_unique<BusinessConsultant>(id);
        return *_businessConsultant;
    }

private:
    std::unique_ptr<BusinessConsultant> _businessConsultant;
};

}  // namespace tycoon
