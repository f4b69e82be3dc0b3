/*
 * Connects a component to its object and engine. Methods and routines are kept as name and
 * function pairs and found by a linear search; timed calls and routines are handed to the engine,
 * which comes back through callMethod() when a call falls due. What needs the object, such as
 * name() or invoke(), requires the component to be attached first, because object_ is null until
 * then and is not checked.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// Leaves the engine bookkeeping at its defaults, so the copy is unattached and goes through its
// own awake() and start(). The registered wrappers receive the component as a parameter, so the
// copied ones act on the copy.
Component::Component(const Component& other)
    : methods_(other.methods_), routines_(other.routines_), enabled_(other.enabled_),
      onlyWhenDrawn_(other.onlyWhenDrawn_), callbacks_(other.callbacks_),
      cloner_(other.cloner_) {}

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }
const std::string& Component::name() const { return object_->name; }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before attachment only the flag is stored; attaching evaluates it through
    // refreshComponent().
    if (object_) engine().refreshComponent(*this);
}

// Reads what the engine has delivered, not enabled_, so it is still false inside awake().
bool Component::isActiveAndEnabled() const { return running_ && !destroyed_; }

void Component::addMethod(std::string name, MethodFn fn) {
    for (auto& [n, f] : methods_)
        if (n == name) {
            // Replacing in place keeps names unique, so the first match of a lookup is the latest
            // registration.
            f = std::move(fn);
            return;
        }
    methods_.emplace_back(std::move(name), std::move(fn));
}

void Component::addRoutine(std::string name, RoutineFn fn) {
    for (auto& [n, f] : routines_)
        if (n == name) {
            f = std::move(fn);
            return;
        }
    routines_.emplace_back(std::move(name), std::move(fn));
}

void Component::badArgument(const Component& c, std::string_view name) {
    log::error("method " + std::string(name) + " of " + c.name() + " called with an argument of the wrong type");
}

bool Component::hasMethod(std::string_view name) const {
    return std::any_of(methods_.begin(), methods_.end(), [&](const auto& m) { return m.first == name; });
}

bool Component::callMethod(std::string_view name, const std::any& arg) {
    for (auto& [n, f] : methods_)
        if (n == name) {
            MethodFn fn = f;  // the call may register or replace methods
            fn(*this, arg);
            return true;
        }
    return false;
}

void Component::invoke(std::string_view method, float delay) { engine().addInvoke(*this, std::string(method), delay, 0, false); }

void Component::invokeRepeating(std::string_view method, float delay, float rate) {
    engine().addInvoke(*this, std::string(method), delay, rate, true);
}

void Component::cancelInvoke(std::string_view method) { engine().cancelInvokes(*this, method, false); }
void Component::cancelInvoke() { engine().cancelInvokes(*this, {}, true); }
bool Component::isInvoking(std::string_view method) const { return engine().isInvoking(*this, method, false); }
bool Component::isInvoking() const { return engine().isInvoking(*this, {}, true); }

bool Component::sendMessage(std::string_view name, const std::any& arg) {
    bool answered = false;
    // Copy the list: a handler may add components.
    std::vector<Component*> comps;
    for (auto& c : object_->components()) comps.push_back(c.get());
    // The flag is read on each turn, as an earlier handler may have destroyed a later component.
    for (Component* c : comps)
        if (!c->destroyed_ && c->callMethod(name, arg)) answered = true;
    return answered;
}

bool Component::sendMessageUpwards(std::string_view name, const std::any& arg) {
    for (Transform* t = &transform(); t; t = t->parent()) {
        // Returns straight after the call, so a handler that changes the component list does not
        // disturb this loop.
        for (auto& c : t->gameObject().components())
            if (!c->destroyed_ && c->hasMethod(name)) return c->callMethod(name, arg);
    }
    return false;
}

RoutineHandle Component::startCoroutine(Routine routine, std::string_view name) {
    return engine().startRoutine(*this, std::move(routine), std::string(name));
}

RoutineHandle Component::startCoroutine(std::string_view name, const std::any& arg) {
    for (auto& [n, f] : routines_)
        if (n == name) {
            RoutineFn fn = f;
            return engine().startRoutine(*this, fn(*this, arg), std::string(name));
        }
    log::error("no routine named " + std::string(name) + " on " + this->name());
    // An empty routine gives a handle that is already done, so a caller waiting on it goes on.
    return engine().startRoutine(*this, Routine{}, std::string(name));
}

void Component::stopCoroutine(std::string_view name) { engine().stopRoutines(*this, name); }
void Component::stopCoroutine(const RoutineHandle& handle) { engine().stopRoutine(handle); }
void Component::stopAllCoroutines() { engine().stopAllRoutines(*this); }

}  // namespace engine
