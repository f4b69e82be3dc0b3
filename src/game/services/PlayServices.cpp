/*
 * Keeps one raw pointer per game session; install replaces the previous one without deleting it.
 */
#include "game/services/PlayServices.h"

#include "game/session/GameSession.h"

namespace tycoon {

PlayServices* PlayServices::instance() { return GameSession::current().instance<PlayServices>(); }

void PlayServices::install(PlayServices* services) { GameSession::current().instance<PlayServices>() = services; }

}  // namespace tycoon
