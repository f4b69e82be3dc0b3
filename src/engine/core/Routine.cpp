/*
 * Moves control between nested coroutine frames and records what a suspended routine waits for.
 * Awaiting a wait type fills the shared state with its kind and a stamp, then suspends; awaiting a
 * nested routine jumps into the child, whose final awaiter jumps back to the parent. All frames of
 * one routine share that state, and its current handle follows the innermost frame.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

bool RoutineHandle::done() const { return !state_ || state_->done; }

const std::string& RoutineHandle::name() const {
    static const std::string empty;
    return state_ ? state_->name : empty;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        // Release empties the source, so a frame never has two owners.
        h_ = o.release();
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        // Must point back at the parent before it continues, since the child's frame is destroyed
        // with its awaiter.
        if (p.state) p.state->current = p.continuation;
        return p.continuation;
    }
    if (p.state) p.state->done = true;
    // The outermost frame has nothing to continue, so control returns to whoever resumed it.
    return std::noop_coroutine();
}

Routine::NestedAwaiter::~NestedAwaiter() {
    // The handle was released by its Routine, so this is its owner. Destroying a suspended parent
    // destroys this awaiter too, and so the whole chain below.
    if (child) child.destroy();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& cp = child.promise();
    // The child's own waits are recorded through this pointer, so it is set before the child first
    // runs.
    cp.state = parent.promise().state;
    cp.continuation = parent;
    if (cp.state) cp.state->current = child;
    return child;
}

void Routine::promise_type::unhandled_exception() {
    // A routine that throws is a programming error; say where and stop the process.
    try {
        throw;
    } catch (const std::exception& e) {
        log::error(std::string("routine ") + (state ? state->name : "") + " threw: " + e.what());
    } catch (...) {
        log::error(std::string("routine ") + (state ? state->name : "") + " threw");
    }
    std::terminate();
}

namespace {
Routine::WaitAwaiter suspendWith(detail::RoutineState* st, detail::WaitKind kind, std::int64_t stamp, double until = 0) {
    if (!st) return {st, true};
    st->wait = kind;
    st->stamp = stamp;
    st->until = until;
    return {st, false};
}
}  // namespace

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    const Time& t = state->engine->time();
    // At game time 10, a wait of 0.5 stores 10.5 as its end.
    return suspendWith(state, detail::WaitKind::Seconds, t.frameCount, t.time + w.seconds);
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    const Time& t = state->engine->time();
    return suspendWith(state, detail::WaitKind::RealSeconds, t.frameCount, t.unscaledTime + w.seconds);
}

Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    return suspendWith(state, detail::WaitKind::Frame, state->engine->time().frameCount);
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForFixedUpdate) {
    // This stamp counts physics steps, not frames, so it means something only together with the
    // wait kind.
    return suspendWith(state, detail::WaitKind::FixedStep, state->engine->stepCounter_);
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForEndOfFrame) {
    return suspendWith(state, detail::WaitKind::EndOfFrame, state->engine->endOfFrameCounter_);
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
    // A condition that already holds costs no frame.
    if (w.condition && w.condition()) return {state, true};
    state->condition = std::move(w.condition);
    return suspendWith(state, detail::WaitKind::Until, state->engine->time().frameCount);
}

Routine::WaitAwaiter Routine::promise_type::await_transform(const RoutineHandle& h) {
    // A routine awaiting itself could never end, so it carries on instead.
    if (h.done() || h.state().get() == state) return {state, true};
    state->awaited = h.state();
    // The waiter holds the awaited state strongly and is held back weakly, so the pair cannot keep
    // each other alive.
    h.state()->waiters.push_back(state->weak_from_this());
    return suspendWith(state, detail::WaitKind::Routine, 0);
}

}  // namespace engine
