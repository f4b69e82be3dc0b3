// The popups of the game scene that the robots open.
#include "scenes/Popups.h"

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/TextMesh.h"
#include "game/ui/AuctionMenuScript.h"
#include "game/ui/BankruptMenuScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/WinLooseMenuScript.h"
#include "scenes/AuctionMenu.h"
#include "scenes/Kit.h"
#include "scenes/PropertyMenus.h"
#include "scenes/SetupMenus.h"
#include "scenes/TradeMenus.h"
#include "scenes/TurnMenus.h"

namespace scenes {
namespace {

// A popup root: hidden before its component is added, so the component first wakes when the
// popup is shown.
engine::GameObject& popup(const kit::Builder& objects, engine::GameObject& parent, std::string name) {
    engine::GameObject& root = objects.child(parent, std::move(name));
    root.setActive(false);
    return root;
}

tycoon::GameMenuController& findOrMakeController(engine::Scene& scene) {
    for (const auto& object : scene.objects())
        if (auto* menu = object->getComponent<tycoon::GameMenuController>()) return *menu;
    return scene.createObject("GameMenu").addComponent<tycoon::GameMenuController>();
}

engine::GameObject& buildBankruptMenu(const kit::Builder& objects, engine::GameObject& parent) {
    engine::GameObject& root = popup(objects, parent, "BankruptMenu");
    auto& menu = root.addComponent<tycoon::BankruptMenuScript>();
    menu.playerName = &objects.text(root, "PlayerName");
    menu.pawn = &objects.picture(root, "Pawn");
    objects.child(root, "BankruptMenu_OKButton");
    return root;
}

engine::GameObject& buildWinLooseMenu(const kit::Builder& objects, engine::GameObject& parent) {
    engine::GameObject& root = popup(objects, parent, "WinLooseMenu");
    auto& menu = root.addComponent<tycoon::WinLooseMenuScript>();
    menu.title = &objects.text(root, "Title");
    menu.points = &objects.text(root, "Points");
    for (size_t i = 0; i < 4; ++i) {
        engine::GameObject& row = objects.child(root, "Row" + std::to_string(i));
        engine::TextMesh& number = objects.text(row, "Number");
        number.text = std::to_string(i + 1);
        menu.numbers[i] = &number;
        menu.pawns[i] = &objects.picture(row, "Pawn");
        menu.playerNames[i] = &objects.text(row, "Name");
        menu.netWorths[i] = &objects.text(row, "NetWorth");
    }
    objects.child(root, "WinLooseMenu_MenuButton");
    return root;
}

}  // namespace

tycoon::GameMenuController& buildPopups(engine::Scene& scene) {
    const kit::Builder objects(scene);
    tycoon::GameMenuController& menu = findOrMakeController(scene);
    engine::GameObject& root = objects.child(menu.gameObject(), "Popups");
    tycoon::GameMenuController::Popups& p = menu.popups;
    p.auctionMenu = &buildAuctionMenu(scene, &root.transform()).gameObject();
    p.bankruptMenu = &buildBankruptMenu(objects, root);
    p.winLooseMenu = &buildWinLooseMenu(objects, root);
    p.tradeMenu = &buildTradeMenu(scene, root);
    p.tradeInfoMenu = &buildTradeInfoMenu(scene, root);
    buildTurnMenus(scene, root, menu);
    buildSetupMenus(scene, root, menu);
    buildPropertyMenus(scene, root, menu);
    return menu;
}

}  // namespace scenes
