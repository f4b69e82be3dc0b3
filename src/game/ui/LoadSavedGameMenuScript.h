#pragma once
// The continue popup of a solo game: the saved game is seated behind it (pawns and panels as
// they were left), and its button brings the squares back and starts the saved seat's turn.
#include "engine/core/Component.h"

namespace tycoon {

class LoadSavedGameMenuScript : public engine::Component {
public:
    LoadSavedGameMenuScript();
    /// Shown: the saved game is seated a tenth of a second later.
    void onEnable() override;
    void onDisable() override;
    /// Seats the saved game; a save that cannot be loaded gives way to the new-game popup.
    void setup();
    /// "LoadSavedGameMenu_ContinueButton", once the game is seated.
    void update() override;

private:
    bool loaded = false;
};

}  // namespace tycoon
