#pragma once
// The same player starting the game again: a new engine, so a new game session, on the store the
// earlier engine used. The store goes back to the earlier engine when the scope ends.
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/store/PrefsStore.h"

namespace testsupport {

class NextRun {
public:
    explicit NextRun(engine::Engine& earlier, std::uint64_t seed = 1)
        : earlier_(earlier), engine_(seed), scope_(engine_) {
        engine_.setPrefs(earlier_.takePrefs());
    }
    ~NextRun() { earlier_.setPrefs(engine_.takePrefs()); }
    NextRun(const NextRun&) = delete;
    NextRun& operator=(const NextRun&) = delete;

    engine::Engine& engine() { return engine_; }

private:
    engine::Engine& earlier_;
    engine::Engine engine_;
    engine::EngineScope scope_;  // the new game is the one running until the scope ends
};

}  // namespace testsupport
