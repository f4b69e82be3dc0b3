#pragma once
// The turn timer. In an online game it rolls for a human who hesitates and reports a turn that
// takes too long.
#include "engine/core/Component.h"
#include "game/session/GameSession.h"

namespace tycoon {

class TimeController : public engine::Component {
public:
    static TimeController*& instance() { return GameSession::current().instance<TimeController>(); }

    float turnMaxTime = 30;
    float currentTurnRemainingTime = -100;
    bool isTicking = false;
    bool isTimeAdjusted = false;

    void awake() override;
    void onDestroy() override;
    void fixedUpdate() override;

    /// A new turn: full time, ticking, not yet extended.
    void nextTurnStarted();
    /// Once per turn: 30 s more, and the timer ticks.
    void adjustTime();
};

}  // namespace tycoon
