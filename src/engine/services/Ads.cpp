#include "engine/services/Ads.h"

#include "engine/core/Engine.h"

namespace engine {

Ads::Ads(Engine& /*engine*/) : service_(std::make_unique<LocalAdService>()) {}

Ads& Ads::of(Engine& engine) { return engine.subsystem<Ads>(); }

Ads& Ads::current() { return of(Engine::current()); }

void Ads::install(std::unique_ptr<AdService> service) {
    service_ = service ? std::move(service) : std::make_unique<LocalAdService>();
}

}  // namespace engine
