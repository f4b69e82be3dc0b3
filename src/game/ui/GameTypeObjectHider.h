#pragma once
// Hides an object that does not belong to the kind of game being played (a solo-only or an
// online-only part of the interface), every time the object is shown.
#include "engine/core/Component.h"

namespace tycoon {

class GameTypeObjectHider : public engine::Component {
public:
    bool dontShowInOnlineMode = false;
    bool dontShowInSoloMode = false;

    void onEnable() override;
};

}  // namespace tycoon
