// The auction popup: page 1 asks the human to take part, page 2 shows the bidding, the keypad
// and the outcome.
#include "scenes/AuctionMenu.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/ui/AuctionMenuScript.h"
#include "game/ui/MoneyInputScript.h"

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

}  // namespace

tycoon::AuctionMenuScript& buildAuctionMenu(engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject& root = scene.createObject("AuctionMenu", parent);
    // Hidden before anything is added, so the script first wakes when the popup is shown.
    root.setActive(false);
    auto& auction = root.addComponent<tycoon::AuctionMenuScript>();

    engine::GameObject& page1 = child(scene, root, "Page1");
    auction.page1 = &page1;
    auction.popupImages.push_back(&picture(scene, page1, "PopupImage"));
    auction.landNames.push_back(&text(scene, page1, "LandName"));
    auction.landIcon = &picture(scene, page1, "LandIcon");
    auction.priceText = &text(scene, page1, "Price");
    child(scene, page1, "AuctionMenu_SubmitButton");
    child(scene, page1, "AuctionMenu_DeclineButton");

    engine::GameObject& page2 = child(scene, root, "Page2");
    auction.page2 = &page2;
    auction.popupImages.push_back(&picture(scene, page2, "PopupImage"));
    auction.landNames.push_back(&text(scene, page2, "LandName"));
    auction.page2LandTitle = &text(scene, page2, "LandTitle");
    auction.currentBidPlayerName = &text(scene, page2, "CurrentBidPlayerName");
    auction.currentBidPrice = &text(scene, page2, "CurrentBidPrice");
    auction.currentBidColorTexts = {auction.currentBidPlayerName, auction.currentBidPrice};
    auction.winnerName = &text(scene, page2, "WinnerName");
    auction.finishButton = &child(scene, page2, "AuctionMenu_FinishButton");
    auction.closeButton = &child(scene, page2, "AuctionMenu_CloseButton");

    engine::GameObject& keypad = child(scene, page2, "InputPanel");
    auction.inputPanel = &keypad;
    auto& money = keypad.addComponent<tycoon::MoneyInputScript>();
    money.inputField = &text(scene, keypad, "InputField");
    auction.moneyInput = &money;
    for (int digit = 0; digit <= 9; ++digit) child(scene, keypad, "MoneyInput_" + std::to_string(digit) + "Button");
    child(scene, keypad, "MoneyInput_DotButton");
    child(scene, keypad, "MoneyInput_DeleteButton");
    child(scene, keypad, "AuctionMenu_BidButton");
    child(scene, keypad, "AuctionMenu_DeclinePage2Button");

    return auction;
}

}  // namespace scenes
