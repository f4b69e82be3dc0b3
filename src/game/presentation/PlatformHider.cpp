/*
 * Deactivates its object as early as awake, unless showInAndroid is set.
 */
#include "game/presentation/PlatformHider.h"

#include "engine/core/GameObject.h"

namespace tycoon {

void PlatformHider::awake() {
    if (!showInAndroid) gameObject().setActive(false);
}

}  // namespace tycoon
