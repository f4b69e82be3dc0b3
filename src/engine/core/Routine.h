#pragma once
// Resumable routines as C++20 coroutines. A routine is a member function returning `Routine`;
// it runs until its first wait when started, and the engine resumes it when the wait is over.
// Routines belong to the component that started them and stop when it is disabled, deactivated
// or destroyed.
//
//   engine::Routine PawnScript::hop() {
//       co_await engine::WaitForSeconds{0.5f};   // game seconds, frozen at time scale 0
//       co_await walk(3);                         // a nested routine: resumes when it ends
//       co_await engine::NextFrame{};
//   }
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class Engine;

/// Waits this many seconds of scaled game time (a wait of 0.001 lasts one frame).
struct WaitForSeconds { float seconds; };
/// Waits this many unscaled seconds; time scale 0 does not freeze it.
struct WaitForSecondsRealtime { float seconds; };
/// Waits until the next frame.
struct NextFrame {};
/// Waits until the next physics step has run.
struct WaitForFixedUpdate {};
/// Waits until the end of this frame, after rendering.
struct WaitForEndOfFrame {};
/// Waits until the condition holds, checked once a frame.
struct WaitUntil { std::function<bool()> condition; };

namespace detail {
enum class WaitKind { None, Frame, Seconds, RealSeconds, FixedStep, EndOfFrame, Until, Routine };
struct RoutineState;
}  // namespace detail

/// A started routine: tells whether it ended, and can be awaited by another routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<detail::RoutineState> state) : state_(std::move(state)) {}
    /// True once the routine ended, was stopped, or never started.
    bool done() const;
    /// The name it was started under ("" for one started without a name).
    const std::string& name() const;
    const std::shared_ptr<detail::RoutineState>& state() const { return state_; }

private:
    std::shared_ptr<detail::RoutineState> state_;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    /// Suspends the routine with a wait recorded in its shared state.
    struct WaitAwaiter {
        detail::RoutineState* state;
        bool ready;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>) noexcept {}
        void await_resume() const noexcept {}
    };

    /// Runs a nested routine inside the awaiting one and resumes the awaiting one when it ends.
    struct NestedAwaiter {
        Handle child;
        ~NestedAwaiter();
        NestedAwaiter(Handle c) : child(c) {}
        NestedAwaiter(const NestedAwaiter&) = delete;
        NestedAwaiter& operator=(const NestedAwaiter&) = delete;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception();

        WaitAwaiter await_transform(WaitForSeconds w);
        WaitAwaiter await_transform(WaitForSecondsRealtime w);
        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(WaitForFixedUpdate);
        WaitAwaiter await_transform(WaitForEndOfFrame);
        WaitAwaiter await_transform(WaitUntil w);
        WaitAwaiter await_transform(const RoutineHandle& h);
        NestedAwaiter await_transform(Routine&& r) { return NestedAwaiter(r.release()); }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.release()) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// True when this object holds a coroutine that has not been started yet.
    bool valid() const { return static_cast<bool>(h_); }
    Handle release() noexcept { Handle h = h_; h_ = {}; return h; }
    Handle handle() const { return h_; }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_{};
};

namespace detail {
/// What the engine keeps for one started routine.
struct RoutineState : std::enable_shared_from_this<RoutineState> {
    Component* owner = nullptr;
    std::string name;
    Routine top;                              ///< owns the outermost coroutine frame
    std::coroutine_handle<> current;          ///< the innermost frame, resumed when the wait ends
    WaitKind wait = WaitKind::None;
    double until = 0;                         ///< end of a timed wait
    std::int64_t stamp = 0;                   ///< frame or step counter when the wait began
    std::function<bool()> condition;
    std::shared_ptr<RoutineState> awaited;    ///< the routine being awaited
    std::vector<std::weak_ptr<RoutineState>> waiters;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
    Engine* engine = nullptr;
};
}  // namespace detail

}  // namespace engine
