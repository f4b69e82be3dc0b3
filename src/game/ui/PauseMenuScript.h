#pragma once
// The pause page. In a solo game it stops game time while it shows (the robots, the dice, the
// turn timer and every timed wait hold) and shows an interstitial as it opens; online the game
// goes on behind it. Hidden, game time runs again.
#include "engine/core/Component.h"

namespace tycoon {

class PauseMenuScript : public engine::Component {
public:
    void onEnable() override;
    void onDisable() override;
    /// "PauseMenu_ResumeButton": back to the game.
    void update() override;
};

}  // namespace tycoon
