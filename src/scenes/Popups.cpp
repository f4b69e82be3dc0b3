// The popups of the game scene that the robots open.
#include "scenes/Popups.h"

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/board/LandScript.h"
#include "game/ui/AuctionMenuScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/MoneyInputScript.h"
#include "game/ui/TradeInfoMenu.h"
#include "game/ui/TradeMenuScript.h"
#include "scenes/AuctionMenu.h"
#include "scenes/EndMenus.h"
#include "scenes/Kit.h"
#include "scenes/PropertyMenus.h"
#include "scenes/SetupMenus.h"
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

engine::GameObject& buildTradeInfoMenu(const kit::Builder& objects, engine::GameObject& parent) {
    engine::GameObject& root = popup(objects, parent, "TradeInfoMenu");
    auto& menu = root.addComponent<tycoon::TradeInfoMenu>();
    menu.aTitle = &objects.text(root, "ATitle");
    menu.bTitle = &objects.text(root, "BTitle");
    menu.aCash = &objects.text(root, "ACash");
    menu.bCash = &objects.text(root, "BCash");
    objects.child(root, "TradeInfoMenu_OKButton");
    return root;
}

// A hidden mark template under the composer, copied onto the card slots.
engine::GameObject& markTemplate(engine::Scene& scene, std::string name) {
    engine::GameObject& mark = scene.createTemplate(std::move(name));
    mark.addComponent<engine::MeshRenderer>();
    mark.setActive(false);
    return mark;
}

engine::GameObject& buildTradeMenu(const kit::Builder& objects, engine::GameObject& parent) {
    engine::GameObject& root = popup(objects, parent, "TradeMenu");
    auto& menu = root.addComponent<tycoon::TradeMenuScript>();
    menu.title = &objects.text(root, "Title");
    menu.opponentNames.push_back(&objects.text(root, "OpponentName"));
    menu.giveCash = &objects.text(root, "GiveCash");
    menu.getCash = &objects.text(root, "GetCash");
    menu.giveValue = &objects.text(root, "GiveValue");
    menu.getValue = &objects.text(root, "GetValue");
    menu.leftPanel = &objects.child(root, "LeftPanel");
    menu.rightPanel = &objects.child(root, "RightPanel");
    // A slot on each side for every square that can change hands.
    if (engine::GameObject* board = objects.scene().find("Board", true))
        for (engine::Transform* square : board->transform().children()) {
            const auto* land = square->gameObject().getComponent<tycoon::LandScript>();
            if (!land || !(land->type == tycoon::LandType::Land || land->type == tycoon::LandType::Transport ||
                           land->type == tycoon::LandType::Company))
                continue;
            const std::string& id = square->gameObject().name;
            objects.child(*menu.leftPanel, "TradeMenu_L_" + id);
            objects.child(*menu.rightPanel, "TradeMenu_R_" + id);
        }
    menu.cardCheckRightTemplate = &markTemplate(objects.scene(), "CardCheckRight");
    menu.cardCheckLeftTemplate = &markTemplate(objects.scene(), "CardCheckLeft");
    menu.mortgagedTemplate = &markTemplate(objects.scene(), "MortgagedMark");
    menu.housedTemplate = &markTemplate(objects.scene(), "HousedMark");

    engine::GameObject& keypad = objects.child(root, "MoneyInput");
    auto& money = keypad.addComponent<tycoon::MoneyInputScript>();
    money.inputField = &objects.text(keypad, "InputField");
    for (int digit = 0; digit <= 9; ++digit) objects.child(keypad, "MoneyInput_" + std::to_string(digit) + "Button");
    objects.child(keypad, "MoneyInput_DotButton");
    objects.child(keypad, "MoneyInput_DeleteButton");
    objects.child(keypad, "TradeMenu_MoneyInputOKButton");
    menu.moneyInput = &money;

    engine::GameObject& negative = objects.child(root, "NegativeResultPopup");
    objects.child(negative, "TradeMenu_NegativeReultOKButton");
    menu.negativeResultPopup = &negative;
    objects.child(root, "TradeMenu_ChangeGiveButton");
    objects.child(root, "TradeMenu_ChangeGetButton");
    objects.child(root, "TradeMenu_SubmitButton");
    menu.cancelButton = &objects.child(root, "TradeMenu_CancelButton");
    menu.declineButton = &objects.child(root, "TradeMenu_DeclineButton");
    return root;
}

}  // namespace

tycoon::GameMenuController& buildPopups(engine::Scene& scene) {
    const kit::Builder objects(scene);
    tycoon::GameMenuController& menu = findOrMakeController(scene);
    engine::GameObject& root = objects.child(menu.gameObject(), "Popups");
    tycoon::GameMenuController::Popups& p = menu.popups;
    p.auctionMenu = &buildAuctionMenu(scene, &root.transform()).gameObject();
    p.tradeMenu = &buildTradeMenu(objects, root);
    p.tradeInfoMenu = &buildTradeInfoMenu(objects, root);
    buildTurnMenus(scene, root, menu);
    buildEndMenus(scene, root, menu);
    buildSetupMenus(scene, root, menu);
    buildPropertyMenus(scene, root, menu);
    return menu;
}

}  // namespace scenes
