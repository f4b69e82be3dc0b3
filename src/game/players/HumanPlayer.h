#pragma once
// The seat of the local human: its choices come from the screens.
#include "game/players/AbstractPlayer.h"

namespace tycoon {

class HumanPlayer : public AbstractPlayer {};

}  // namespace tycoon
