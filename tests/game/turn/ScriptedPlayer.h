#pragma once
// A seat that plays a script: the dice it throws, what it does in jail. It ends its turns the
// way every seat does, through the turn controller, so the tests see the real turn loop.
#include <deque>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "game/players/AbstractPlayer.h"
#include "game/setup/Registry.h"
#include "game/turn/PawnController.h"

namespace testing_support {

struct ScriptedPlayer : tycoon::AbstractPlayer {
    enum class Jail { Roll, Pay, Card };
    std::deque<std::pair<int, int>> rolls;
    std::vector<int> landed;
    std::vector<int> rollsMade;
    Jail inJail = Jail::Roll;
    int jailActions = 0;

    void throwNext() {
        auto* pc = tycoon::PawnController::instance();
        if (rolls.empty() || !pc) return;  // the script is over: the game stands still
        const auto [a, b] = rolls.front();
        rolls.pop_front();
        rollsMade.push_back(a + b);
        pc->startCoroutine(pc->RollComplete(getId(), {static_cast<float>(a), static_cast<float>(b)}));
    }
    void doRoll() override { throwNext(); }
    void doJailAction() override {
        ++jailActions;
        auto* pc = tycoon::PawnController::instance();
        if (inJail == Jail::Pay) {
            payJail();
            pc->doNextRoll();
        } else if (inJail == Jail::Card && hasJailCard()) {
            useJailCard();
            pc->doNextRoll();
        } else {
            throwNext();
        }
    }
    void doLandAction(int landId) override {
        landed.push_back(landId);
        tycoon::PawnController::instance()->invoke("turnCompleted", 0.2f);
    }
    void finishTurn(int doublesCount) override {
        auto* pc = tycoon::PawnController::instance();
        if (doublesCount > 0 && doublesCount <= 2 && tycoon::Registry::getInt("isDouble") > 0) {
            pc->doNextRoll();
        } else {
            pc->setNextPlayer();
            pc->doNextRoll();
        }
    }
};

}  // namespace testing_support
