/*
 * Runs a coroutine that sleeps from one event to the next in time order, sends each method name to
 * the object, then waits out the remaining length.
 */
#include "engine/core/Timeline.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void Timeline::onEnable() { handle_ = startCoroutine(play(), "play"); }

void Timeline::onDisable() { handle_ = RoutineHandle(); }

Routine Timeline::play() {
    std::vector<Event> ordered = events;
    // Stable, so events sharing a time fire in list order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
    const double start = engine().time().time;
    for (const Event& e : ordered) {
        // Measured from the start, so late wakeups don't add up: waking at 1.1 for an event at 1
        // leaves 0.9 before one at 2.
        const double wait = start + e.time - engine().time().time;
        if (wait > 0) co_await WaitForSeconds{static_cast<float>(wait)};
        if (!sendMessage(e.method)) log::warning("timeline event " + e.method + " on " + name() + " found no receiver");
    }
    const double rest = start + length - engine().time().time;
    if (rest > 0) co_await WaitForSeconds{static_cast<float>(rest)};
}

}  // namespace engine
