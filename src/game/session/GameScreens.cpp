/*
 * Gives the rules the session's registered screens, or a base-class object that shows nothing and
 * answers false, so they can call current() unchecked.
 */
#include "game/session/GameScreens.h"

#include "game/session/GameSession.h"

namespace tycoon {
namespace {
struct Installed {
    GameScreens silent;
    GameScreens* screens = nullptr;
};
Installed& installed() { return GameSession::current().part<Installed>(); }
}  // namespace

GameScreens& GameScreens::current() {
    Installed& i = installed();
    return i.screens ? *i.screens : i.silent;
}

void GameScreens::install(GameScreens* screens) { installed().screens = screens; }

}  // namespace tycoon
