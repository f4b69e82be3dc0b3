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
#include "scenes/CardKit.h"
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

// Another seat's bankruptcy, which pauses a solo game until OK: a card like the turn's popups, so
// its button can be touched.
engine::GameObject& buildBankruptMenu(engine::Scene& scene, engine::GameObject& parent) {
    using namespace cards;
    constexpr float height = 0.3f, top = height / 2.0f;
    engine::GameObject& root = card(scene, parent, "BankruptMenu", height);
    auto& menu = root.addComponent<tycoon::BankruptMenuScript>();
    shape(scene, root, "Band", {0, top - 0.03f, 0.008f}, {kCardWidth - 0.04f, 0.036f}, 0.01f, palette::kBankrupt);
    // The seat is told by its name in its colour (the pawn's lit material needs the board's light).
    menu.playerName = &paragraph(scene, root, "PlayerName", top - 0.095f, 0.046f, true);
    say(paragraph(scene, root, "Message", top - 0.15f, 0.032f, false, palette::kPanelDim), {"is bankrupt", "обанкротился"});
    button(scene, root, "BankruptMenu_OKButton", {0, -top + 0.065f, 0}, {0.24f, kButtonHeight}, {"OK", "OK"}, palette::kSeats[1]);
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
    p.bankruptMenu = &buildBankruptMenu(scene, root);
    p.winLooseMenu = &buildWinLooseMenu(objects, root);
    p.tradeMenu = &buildTradeMenu(scene, root);
    p.tradeInfoMenu = &buildTradeInfoMenu(scene, root);
    buildTurnMenus(scene, root, menu);
    buildSetupMenus(scene, root, menu);
    buildPropertyMenus(scene, root, menu);
    return menu;
}

}  // namespace scenes
