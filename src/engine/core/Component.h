#pragma once
// Behaviour attached to a scene object. A component gets its frame callbacks only while it is
// enabled and its object is active in the hierarchy. It registers the methods and routines that
// others may call by name once, in its constructor, as member pointers:
//
//   PawnController() {
//       registerMethod("turnCompleted", &PawnController::turnCompleted);
//       registerRoutine("moveDoSteps", &PawnScript::moveDoSteps);
//   }
//
// A component is copied with its object when a template is copied; pointers it holds to other
// objects are copied as they are, so components look up their neighbours in awake() or start().
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Engine;
class Collider;

class Component {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Lifecycle callbacks, each called by the engine; override what you need.
    /// Once, when the object first becomes active in a live scene (or at creation if it is).
    virtual void awake() {}
    /// Each time the component becomes enabled and active in the hierarchy.
    virtual void onEnable() {}
    /// Each time it stops being enabled and active (also when its scene unloads or it is destroyed).
    virtual void onDisable() {}
    /// Once, just before its first frame or physics step.
    virtual void start() {}
    /// Every frame.
    virtual void update() {}
    /// Every physics step (0.02 game seconds), before the physics world steps.
    virtual void fixedUpdate() {}
    /// Every GUI pass, after rendering.
    virtual void onGUI() {}
    /// When a trigger collider of this object first touches another collider, or this object's
    /// collider first touches a trigger.
    virtual void onTriggerEnter(Collider& /*other*/) {}
    /// Every physics step while such a trigger contact lasts.
    virtual void onTriggerStay(Collider& /*other*/) {}
    /// When such a trigger contact ends.
    virtual void onTriggerExit(Collider& /*other*/) {}
    /// When a solid collider of this object starts touching another solid one; impulse is the
    /// strength of the impact (for impact sounds).
    virtual void onCollisionEnter(Collider& /*other*/, float /*impulse*/) {}
    /// Once, when the component or its object is destroyed (only if awake() ran).
    virtual void onDestroy() {}

    /// Per-frame callbacks run in ascending order, then in order of creation (default 0).
    virtual int updateOrder() const { return 0; }

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    /// Enabled and its object active in the hierarchy: the component is running.
    bool isActiveAndEnabled() const;

    // ---- Calls by name ----
    /// Calls the method registered under name with arg; false when none is registered.
    bool callMethod(std::string_view name, const std::any& arg = {});
    /// Whether a method of that name is registered.
    bool hasMethod(std::string_view name) const;
    /// Calls the method after delay game seconds (frozen at time scale 0; runs while hidden).
    void invoke(std::string_view method, float delay);
    /// Calls the method after delay, then every rate game seconds, until cancelled.
    void invokeRepeating(std::string_view method, float delay, float rate);
    /// Cancels this component's pending calls of that method.
    void cancelInvoke(std::string_view method);
    /// Cancels all of this component's pending calls.
    void cancelInvoke();
    bool isInvoking(std::string_view method) const;
    bool isInvoking() const;
    /// Calls name on the first component of this object that answers, then of its parent, and
    /// so on up the chain; false when nobody answers.
    bool sendMessageUpwards(std::string_view name, const std::any& arg = {});
    /// Calls name on every component of this object that answers; false when none does.
    bool sendMessage(std::string_view name, const std::any& arg = {});

    // ---- Routines ----
    /// Starts a routine owned by this component; it runs to its first wait at once. A component
    /// that is not running cannot start routines: the call is logged and the handle is done.
    RoutineHandle startCoroutine(Routine routine, std::string_view name = {});
    /// Starts the routine registered under name with arg.
    RoutineHandle startCoroutine(std::string_view name, const std::any& arg = {});
    /// Stops every routine of this component started under name.
    void stopCoroutine(std::string_view name);
    void stopCoroutine(const RoutineHandle& handle);
    void stopAllCoroutines();

protected:
    /// For components that only change what is drawn (shadows, label turns, spinning icons):
    /// while no renderer draws the engine (headless games), their update() and fixedUpdate()
    /// are not called. Each must catch up in its first call once one does. Call it in the
    /// constructor.
    void runOnlyWhenDrawn() { onlyWhenDrawn_ = true; }

    using MethodFn = std::function<void(Component&, const std::any&)>;
    using RoutineFn = std::function<Routine(Component&, const std::any&)>;

    template <class T>
    void registerMethod(std::string name, void (T::*method)()) {
        addMethod(std::move(name), [method](Component& c, const std::any&) { (static_cast<T&>(c).*method)(); });
    }
    template <class T, class A>
    void registerMethod(std::string name, void (T::*method)(A)) {
        using Arg = std::remove_cvref_t<A>;
        std::string label = name;
        addMethod(std::move(name), [method, label](Component& c, const std::any& a) {
            if (const Arg* v = std::any_cast<Arg>(&a)) (static_cast<T&>(c).*method)(*v);
            else badArgument(c, label);
        });
    }
    template <class T>
    void registerRoutine(std::string name, Routine (T::*routine)()) {
        addRoutine(std::move(name), [routine](Component& c, const std::any&) { return (static_cast<T&>(c).*routine)(); });
    }
    template <class T, class A>
    void registerRoutine(std::string name, Routine (T::*routine)(A)) {
        using Arg = std::remove_cvref_t<A>;
        std::string label = name;
        addRoutine(std::move(name), [routine, label](Component& c, const std::any& a) -> Routine {
            if (const Arg* v = std::any_cast<Arg>(&a)) return (static_cast<T&>(c).*routine)(*v);
            badArgument(c, label);
            return {};
        });
    }

private:
    friend class GameObject;
    friend class Engine;
    void addMethod(std::string name, MethodFn fn);
    void addRoutine(std::string name, RoutineFn fn);
    static void badArgument(const Component& c, std::string_view name);

    // Which callbacks the concrete type overrides, so the engine visits only those.
    enum : unsigned { kUpdate = 1, kFixedUpdate = 2, kGui = 4 };

    std::vector<std::pair<std::string, MethodFn>> methods_;
    std::vector<std::pair<std::string, RoutineFn>> routines_;
    bool enabled_ = true;
    bool onlyWhenDrawn_ = false;

    // Engine bookkeeping, never copied.
    GameObject* object_ = nullptr;
    unsigned callbacks_ = 0;
    std::uint64_t serial_ = 0;
    bool awoken_ = false;
    bool started_ = false;
    bool running_ = false;   // onEnable delivered and not yet onDisable
    bool destroyed_ = false;
    int liveRoutines_ = 0;
    std::function<std::unique_ptr<Component>(const Component&)> cloner_;
};

}  // namespace engine
