#pragma once
// The game's dice table on its own, in a bare engine: the scene's die template, throw places
// and force bounds, with a stand-in for the turn controller that keeps every finished roll.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "game/dice/Dice.h"
#include "game/dice/DiceController.h"
#include "scenes/DiceTable.h"

namespace testing_support {

/// Every log line written on this thread while it lives.
struct LogLines {
    std::vector<std::string> lines;
    LogLines() {
        engine::log::setSink([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogLines() { engine::log::setSink(nullptr); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    int count(std::string_view text) const {
        int n = 0;
        for (const std::string& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
};

/// Answers "RollCompleteMessageFromRealDices" the way the turn controller does, and keeps it.
struct RollReceiver : engine::Component {
    std::vector<std::pair<int, int>> rolls;
    RollReceiver() {
        registerMethod("RollCompleteMessageFromRealDices", &RollReceiver::RollCompleteMessageFromRealDices);
    }
    void RollCompleteMessageFromRealDices(tycoon::DiceResult result) {
        rolls.emplace_back(engine::roundToInt(result.first), engine::roundToInt(result.second));
    }
};

/// Answers "Report" the way the dice controller does, for a die thrown without one.
struct ReportReceiver : engine::Component {
    std::vector<tycoon::DiceController::DiceRoll> reports;
    ReportReceiver() { registerMethod("Report", &ReportReceiver::Report); }
    void Report(tycoon::DiceController::DiceRoll r) { reports.push_back(r); }
};

struct DiceTableWorld {
    LogLines log;  // before the engine: its shutdown may still log
    engine::Engine e;
    engine::HeadlessBackend hb;
    RollReceiver* receiver = nullptr;
    scenes::DiceTable table;

    /// frameStep: virtual seconds per frame; the physics steps are the same whatever it is.
    explicit DiceTableWorld(std::uint64_t seed = 11, float frameStep = 1.0f / 30.0f) : e(seed), hb(e, frameStep) {
        receiver = &e.createObject("PawnController").addComponent<RollReceiver>();
        table = scenes::buildDiceTable(e.activeScene(), receiver->gameObject());
        hb.runFrames(1);
    }

    tycoon::DiceController& dice() { return *table.dice; }

    /// Throws the two dice as the turn controller does; true when the roll completed within
    /// maxSeconds. seconds gets the game time it took.
    bool throwDice(double* seconds = nullptr, double maxSeconds = 10.0) {
        const size_t before = receiver->rolls.size();
        const double start = e.time().time;
        dice().Reset();
        dice().AddDices();
        dice().Roll();
        const bool done = hb.runUntil([&] { return receiver->rolls.size() > before; }, maxSeconds);
        if (seconds) *seconds = e.time().time - start;
        return done;
    }

    /// The thrown dice now under the controller (not those Reset has just destroyed).
    std::vector<tycoon::Dice*> thrown() {
        std::vector<tycoon::Dice*> out;
        for (tycoon::Dice* d : dice().gameObject().getComponentsInChildren<tycoon::Dice>())
            if (!d->gameObject().isDestroyed()) out.push_back(d);
        return out;
    }
};

}  // namespace testing_support
