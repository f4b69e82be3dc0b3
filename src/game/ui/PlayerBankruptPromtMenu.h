#pragma once
// Asks the human to confirm going bankrupt. Confirming ends the human's game; cancelling
// changes nothing, and the human may still raise the money.
#include "engine/core/Component.h"

namespace tycoon {

class PlayerBankruptPromtMenu : public engine::Component {
public:
    /// "PlayerBankruptPromtMenu_YesButton", "PlayerBankruptPromtMenu_CancelButton"; neither
    /// consumes the click.
    void update() override;
};

}  // namespace tycoon
