/*
 * Switches its own object off on being enabled if the session's online flag matches a mode ruled
 * out for it.
 */
#include "game/ui/GameTypeObjectHider.h"

#include "engine/core/GameObject.h"
#include "game/setup/GameManager.h"

namespace tycoon {

void GameTypeObjectHider::onEnable() {
    const bool online = GameManager::instance().isOnline;
    if ((dontShowInOnlineMode && online) || (dontShowInSoloMode && !online)) gameObject().setActive(false);
}

}  // namespace tycoon
