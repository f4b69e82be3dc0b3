#pragma once
// The online game's connection and room, and the watchdog of the local human's turns.
#include "engine/core/Component.h"
#include "game/session/GameSession.h"

namespace tycoon {

class OnlineController : public engine::Component {
public:
    static OnlineController*& instance() { return GameSession::current().instance<OnlineController>(); }

    /// Turns of the local human in a row that ran out of time.
    int tooLongTurnsCountInRaw = 0;

    void awake() override { instance() = this; }
    void onDestroy() override {
        if (instance() == this) instance() = nullptr;
    }
    void resetLongTurnCounter() { tooLongTurnsCountInRaw = 0; }
};

}  // namespace tycoon
