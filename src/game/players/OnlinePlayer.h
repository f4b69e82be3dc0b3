#pragma once
// A seat driven by another device in an online game.
#include "game/players/RobotPlayer.h"

namespace tycoon {

class OnlinePlayer : public RobotPlayer {};

}  // namespace tycoon
