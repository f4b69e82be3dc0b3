/*
 * Looks up the notifications subsystem of a given engine, or of the current one.
 */
#include "engine/services/Notifications.h"

#include "engine/core/Engine.h"

namespace engine {

Notifications& Notifications::of(Engine& engine) { return engine.subsystem<Notifications>(); }

Notifications& Notifications::current() { return of(Engine::current()); }

}  // namespace engine
