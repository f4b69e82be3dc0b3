#pragma once
// The human's turn begins in jail: pay the fee, use a get-out card, or roll for a double.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace tycoon {

class JailMenu : public engine::Component {
public:
    /// Offered from this much cash on, whatever the fee itself is.
    static constexpr int kPayThreshold = 500;

    engine::GameObject* payButton = nullptr;
    engine::GameObject* useCardButton = nullptr;

    /// Shown: pay with enough cash, the card when the human holds one; rolling is always offered.
    void onEnable() override;
    /// "JailMenu_PayButton", "JailMenu_UseCardButton", "JailMenu_RollButton".
    void update() override;
};

}  // namespace tycoon
