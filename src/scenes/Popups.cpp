// The popups of the game scene that the robots open.
#include "scenes/Popups.h"

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/TextMesh.h"
#include "game/ui/AuctionMenuScript.h"
#include "game/ui/GameMenuController.h"
#include "scenes/AuctionMenu.h"
#include "scenes/EndMenus.h"
#include "scenes/MessagesMenu.h"
#include "scenes/Kit.h"
#include "scenes/PropertyMenus.h"
#include "scenes/SetupMenus.h"
#include "scenes/TradeMenus.h"
#include "scenes/TurnMenus.h"

namespace scenes {
namespace {

// Returns the first controller in the scene's object order, so a scene that already has one keeps
// it and its popups are added there.
tycoon::GameMenuController& findOrMakeController(engine::Scene& scene) {
    for (const auto& object : scene.objects())
        if (auto* menu = object->getComponent<tycoon::GameMenuController>()) return *menu;
    return scene.createObject("GameMenu").addComponent<tycoon::GameMenuController>();
}

}  // namespace

// Fills the controller's popups in place through a reference. The first three builders return what
// is stored here; the others receive the controller itself and, as buildPropertyMenus does, enter
// their own objects.
tycoon::GameMenuController& buildPopups(engine::Scene& scene) {
    const kit::Builder objects(scene);
    tycoon::GameMenuController& menu = findOrMakeController(scene);
    engine::GameObject& root = objects.child(menu.gameObject(), "Popups");
    tycoon::GameMenuController::Popups& p = menu.popups;
    // This builder takes the parent's transform and returns a component, so the object it sits on
    // is what gets stored.
    p.auctionMenu = &buildAuctionMenu(scene, &root.transform()).gameObject();
    p.tradeMenu = &buildTradeMenu(scene, root);
    p.tradeInfoMenu = &buildTradeInfoMenu(scene, root);
    buildTurnMenus(scene, root, menu);
    buildEndMenus(scene, root, menu);
    buildSetupMenus(scene, root, menu);
    buildPropertyMenus(scene, root, menu);
    buildMessagesMenu(scene, root, menu);
    return menu;
}

}  // namespace scenes
