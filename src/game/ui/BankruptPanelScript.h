#pragma once
// Beside the human's bankruptcy button: the offer of a rewarded video that clears the debt (the
// human's cash becomes 0 as soon as the video starts). The offer shows only in a solo game and
// only while the advertising service has a video; a press without one is refused.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace tycoon {

class BankruptPanelScript : public engine::Component {
public:
    engine::GameObject* rewardedVideoButton = nullptr;  ///< "VideoPayDebtButton"

    void onEnable() override;
    /// "VideoPayDebtButton": the video, and the debt gone.
    void update() override;
};

}  // namespace tycoon
