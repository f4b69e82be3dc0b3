/*
 * Keeps one registered screens pointer per game session and hands out either that or a base-class
 * object whose methods do nothing, so callers of current() need no null check.
 */
#include "game/services/ServiceScreens.h"

#include "game/session/GameSession.h"

namespace tycoon {
namespace {
struct Installed {
    ServiceScreens silent;
    ServiceScreens* screens = nullptr;
};
Installed& held() { return GameSession::current().part<Installed>(); }
}  // namespace

ServiceScreens& ServiceScreens::current() {
    Installed& i = held();
    return i.screens ? *i.screens : i.silent;
}

// The pointer is not owned; null brings the silent object back.
void ServiceScreens::install(ServiceScreens* screens) { held().screens = screens; }

bool ServiceScreens::installed() { return held().screens != nullptr; }

}  // namespace tycoon
