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
#include "game/ui/BankruptMenuScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/MoneyInputScript.h"
#include "game/ui/TradeInfoMenu.h"
#include "game/ui/TradeMenuScript.h"
#include "game/ui/WinLooseMenuScript.h"
#include "scenes/AuctionMenu.h"
#include "scenes/TurnMenus.h"

namespace scenes {
namespace {

engine::GameObject& child(engine::Scene& scene, engine::GameObject& parent, std::string name) {
    return scene.createObject(std::move(name), &parent.transform());
}

engine::TextMesh& text(engine::Scene& scene, engine::GameObject& parent, std::string name) {
    return child(scene, parent, std::move(name)).addComponent<engine::TextMesh>();
}

engine::MeshRenderer& picture(engine::Scene& scene, engine::GameObject& parent, std::string name) {
    return child(scene, parent, std::move(name)).addComponent<engine::MeshRenderer>();
}

// A popup root: hidden before its component is added, so the component first wakes when the
// popup is shown.
engine::GameObject& popup(engine::Scene& scene, engine::GameObject& parent, std::string name) {
    engine::GameObject& root = child(scene, parent, std::move(name));
    root.setActive(false);
    return root;
}

tycoon::GameMenuController& findOrMakeController(engine::Scene& scene) {
    for (const auto& object : scene.objects())
        if (auto* menu = object->getComponent<tycoon::GameMenuController>()) return *menu;
    return scene.createObject("GameMenu").addComponent<tycoon::GameMenuController>();
}

engine::GameObject& buildBankruptMenu(engine::Scene& scene, engine::GameObject& parent) {
    engine::GameObject& root = popup(scene, parent, "BankruptMenu");
    auto& menu = root.addComponent<tycoon::BankruptMenuScript>();
    menu.playerName = &text(scene, root, "PlayerName");
    menu.pawn = &picture(scene, root, "Pawn");
    child(scene, root, "BankruptMenu_OKButton");
    return root;
}

engine::GameObject& buildWinLooseMenu(engine::Scene& scene, engine::GameObject& parent) {
    engine::GameObject& root = popup(scene, parent, "WinLooseMenu");
    auto& menu = root.addComponent<tycoon::WinLooseMenuScript>();
    menu.title = &text(scene, root, "Title");
    menu.points = &text(scene, root, "Points");
    for (size_t i = 0; i < 4; ++i) {
        engine::GameObject& row = child(scene, root, "Row" + std::to_string(i));
        engine::TextMesh& number = text(scene, row, "Number");
        number.text = std::to_string(i + 1);
        menu.numbers[i] = &number;
        menu.pawns[i] = &picture(scene, row, "Pawn");
        menu.playerNames[i] = &text(scene, row, "Name");
        menu.netWorths[i] = &text(scene, row, "NetWorth");
    }
    child(scene, root, "WinLooseMenu_MenuButton");
    return root;
}

engine::GameObject& buildTradeInfoMenu(engine::Scene& scene, engine::GameObject& parent) {
    engine::GameObject& root = popup(scene, parent, "TradeInfoMenu");
    auto& menu = root.addComponent<tycoon::TradeInfoMenu>();
    menu.aTitle = &text(scene, root, "ATitle");
    menu.bTitle = &text(scene, root, "BTitle");
    menu.aCash = &text(scene, root, "ACash");
    menu.bCash = &text(scene, root, "BCash");
    child(scene, root, "TradeInfoMenu_OKButton");
    return root;
}

// A hidden mark template under the composer, copied onto the card slots.
engine::GameObject& markTemplate(engine::Scene& scene, std::string name) {
    engine::GameObject& mark = scene.createTemplate(std::move(name));
    mark.addComponent<engine::MeshRenderer>();
    mark.setActive(false);
    return mark;
}

engine::GameObject& buildTradeMenu(engine::Scene& scene, engine::GameObject& parent) {
    engine::GameObject& root = popup(scene, parent, "TradeMenu");
    auto& menu = root.addComponent<tycoon::TradeMenuScript>();
    menu.title = &text(scene, root, "Title");
    menu.opponentNames.push_back(&text(scene, root, "OpponentName"));
    menu.giveCash = &text(scene, root, "GiveCash");
    menu.getCash = &text(scene, root, "GetCash");
    menu.giveValue = &text(scene, root, "GiveValue");
    menu.getValue = &text(scene, root, "GetValue");
    menu.leftPanel = &child(scene, root, "LeftPanel");
    menu.rightPanel = &child(scene, root, "RightPanel");
    // A slot on each side for every square that can change hands.
    if (engine::GameObject* board = scene.find("Board", true))
        for (engine::Transform* square : board->transform().children()) {
            const auto* land = square->gameObject().getComponent<tycoon::LandScript>();
            if (!land || !(land->type == tycoon::LandType::Land || land->type == tycoon::LandType::Transport ||
                           land->type == tycoon::LandType::Company))
                continue;
            const std::string& id = square->gameObject().name;
            child(scene, *menu.leftPanel, "TradeMenu_L_" + id);
            child(scene, *menu.rightPanel, "TradeMenu_R_" + id);
        }
    menu.cardCheckRightTemplate = &markTemplate(scene, "CardCheckRight");
    menu.cardCheckLeftTemplate = &markTemplate(scene, "CardCheckLeft");
    menu.mortgagedTemplate = &markTemplate(scene, "MortgagedMark");
    menu.housedTemplate = &markTemplate(scene, "HousedMark");

    engine::GameObject& keypad = child(scene, root, "MoneyInput");
    auto& money = keypad.addComponent<tycoon::MoneyInputScript>();
    money.inputField = &text(scene, keypad, "InputField");
    for (int digit = 0; digit <= 9; ++digit) child(scene, keypad, "MoneyInput_" + std::to_string(digit) + "Button");
    child(scene, keypad, "MoneyInput_DotButton");
    child(scene, keypad, "MoneyInput_DeleteButton");
    child(scene, keypad, "TradeMenu_MoneyInputOKButton");
    menu.moneyInput = &money;

    engine::GameObject& negative = child(scene, root, "NegativeResultPopup");
    child(scene, negative, "TradeMenu_NegativeReultOKButton");
    menu.negativeResultPopup = &negative;
    child(scene, root, "TradeMenu_ChangeGiveButton");
    child(scene, root, "TradeMenu_ChangeGetButton");
    child(scene, root, "TradeMenu_SubmitButton");
    menu.cancelButton = &child(scene, root, "TradeMenu_CancelButton");
    menu.declineButton = &child(scene, root, "TradeMenu_DeclineButton");
    return root;
}

}  // namespace

tycoon::GameMenuController& buildPopups(engine::Scene& scene) {
    tycoon::GameMenuController& menu = findOrMakeController(scene);
    engine::GameObject& root = child(scene, menu.gameObject(), "Popups");
    tycoon::GameMenuController::Popups& p = menu.popups;
    p.auctionMenu = &buildAuctionMenu(scene, &root.transform()).gameObject();
    p.bankruptMenu = &buildBankruptMenu(scene, root);
    p.winLooseMenu = &buildWinLooseMenu(scene, root);
    p.tradeMenu = &buildTradeMenu(scene, root);
    p.tradeInfoMenu = &buildTradeInfoMenu(scene, root);
    buildTurnMenus(scene, root, menu);
    return menu;
}

}  // namespace scenes
