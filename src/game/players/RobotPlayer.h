#pragma once
// A seat played by the computer.
#include "game/players/AbstractPlayer.h"

namespace tycoon {

class RobotPlayer : public AbstractPlayer {};

}  // namespace tycoon
