// The board modes' panels stand in the gap between the two left player panels; the property
// popups are cards over the middle of the board like the buy offer.
#include "scenes/PropertyMenus.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/board/LandScript.h"
#include "game/ui/BuildMenuScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/LandInfoMenu.h"
#include "game/ui/MortgageMenuScript.h"
#include "game/ui/PriceDetailsScript.h"
#include "scenes/GameLook.h"
#include "scenes/Kit.h"
#include "scenes/Palette.h"
#include "scenes/CardKit.h"

namespace scenes {
namespace {

using namespace cards;
using engine::GameObject;
using engine::TextMesh;
using glm::vec2;
using glm::vec3;

// ---- The board modes ----

constexpr float kModeX = -0.694f;  // under the left player panels' middle (at 16:9; the layout moves it)
constexpr vec2 kModeButton{0.165f, 0.07f};  // the finish buttons are two of these wide

// Mode panels start hidden, so nothing of them shows until one is activated.
GameObject& modePanel(engine::Scene& scene, GameObject& parent, const char* name) {
    GameObject& panel = child(scene, parent, name);
    panel.setActive(false);
    return panel;
}

// Builds the three mode panels at the same spot under one root: the entry buttons, and a hint with
// a finish button for building and for mortgaging. They overlap, so at most one should be active
// at a time.
void buildModePanels(engine::Scene& scene, GameObject& parent, tycoon::GameMenuController& menu) {
    GameObject& root = child(scene, parent, "PositionPanels");
    // The position is set on the root alone and the panels' contents are placed relative to it, so
    // moving this one object moves all three.
    root.transform().setPosition({kUiOriginX + kModeX, 0.0f, -0.05f});
    GameObject& main = modePanel(scene, root, "MainButtonsPanel");
    // B and M enter a mode and leave it again, as the buttons do.
    const Words b{"[ B ]", "[ B ]"}, m{"[ M ]", "[ M ]"};
    // The finish buttons come out 0.33 wide and 0.056 high, a little lower than the entry buttons
    // to leave room for the hint above them.
    const vec2 buildSize{0.13f, kModeButton.y}, mortgageSize{0.2f, kModeButton.y}, doneSize{2 * kModeButton.x, kModeButton.y * 0.8f};
    withKey(scene, button(scene, main, "BuildButton", {-0.105f, 0, 0}, buildSize, {"BUILD", "СТРОИТЬ"}, palette::kChestInk), buildSize,
            b, "b");
    withKey(scene, button(scene, main, "MortgageButton", {0.07f, 0, 0}, mortgageSize, {"MORTGAGE", "ЗАЛОГ"}), mortgageSize, m, "m");
    GameObject& build = modePanel(scene, root, "BuildPanel");
    say(text(scene, build, "Hint", {0, 0.03f, 0}, 0.024f, false), {"Tap a square to build on", "Нажмите на поле для стройки"});
    withKey(scene, button(scene, build, "BuildFinishButton", {0, -0.025f, 0}, doneSize, {"DONE", "ГОТОВО"}, palette::kChestInk), doneSize,
            b, "b");
    GameObject& mortgage = modePanel(scene, root, "MortgagePanel");
    say(text(scene, mortgage, "Hint", {0, 0.03f, 0}, 0.024f, false), {"Tap a square to mortgage", "Нажмите на поле для залога"});
    withKey(scene, button(scene, mortgage, "MortgageFinishButton", {0, -0.025f, 0}, doneSize, {"DONE", "ГОТОВО"}), doneSize, m, "m");
    // The order is main, mortgage, build, which differs from the order they are created in above.
    // The list is positional, so keep it when adding or moving a panel.
    menu.positionPanels = {&main, &mortgage, &build};
}

// ---- The square's card ----

GameObject& buildLandInfoMenu(engine::Scene& scene, GameObject& parent) {
    // The card's origin is its middle, so top is 0.42 and bottom is -0.42. Contents are placed as
    // offsets from these two, and a change of height moves the upper and lower groups apart
    // without touching each line.
    constexpr float height = 0.84f, top = height / 2.0f;
    GameObject& root = card(scene, parent, "LandInfoMenu", height);
    auto& menu = root.addComponent<tycoon::LandInfoMenu>();
    menu.ownerLabel = &text(scene, root, "OwnerLabel", {-kInset, top - 0.045f, 0}, 0.03f, false, palette::kPanelText,
                            TextMesh::Anchor::MiddleLeft);
    // Right of the "Owner" label.
    menu.ownerName = &kit::fitted(text(scene, root, "OwnerName", {kInset, top - 0.045f, 0}, 0.034f, true, palette::kPanelText,
                                       TextMesh::Anchor::MiddleRight),
                                  2.0f * kInset - 0.16f);
    // The title shares the picture's height less kPictureBandShift, which brings it down from the
    // middle onto the plain part of the card, below the colour band painted across a country's
    // picture.
    menu.popupImageMeshRenderer = &picture(scene, root, top - 0.155f);
    menu.title = &paragraph(scene, root, "Title", top - 0.155f - kPictureBandShift, 0.046f, true, palette::kInk);
    // Strip and label hang under one object so that the menu can treat the whole notice through a
    // single pointer.
    GameObject& mortgaged = child(scene, root, "MortgagedLayer", {0, top - 0.2f, 0});
    // A backdrop takes a larger z than what lies on it: the strip is at 0.004 and its label at 0.
    shape(scene, mortgaged, "Strip", {0, 0, 0.004f}, {kCardWidth - 0.04f, 0.046f}, 0.012f, palette::kBankrupt);
    say(text(scene, mortgaged, "Label", vec3(0.0f), 0.03f), {"MORTGAGED", "В ЗАЛОГЕ"});
    menu.mortgagedLayer = &mortgaged;
    // One call makes the tables for all three kinds of square, and the menu receives each of them
    // because this card serves every kind.
    const PriceTables tables = priceTables(scene, root, top - 0.27f);
    menu.landPriceDetails = tables.land;
    menu.transportPriceDetails = tables.transport;
    menu.companyPriceDetails = tables.company;

    const float bottom = -top;
    // Trading is offered only for another's square, mortgaging and building only for one's own,
    // so the trade button shares the mortgage button's place.
    const vec2 half{0.245f, kButtonHeight};
    menu.tradeButton = &button(scene, root, "LandInfoMenu_TradeButton", {-0.1325f, bottom + 0.145f, 0}, half, {"TRADE", "ОБМЕН"},
                               palette::kSeats[1]);
    menu.mortgageButton = &button(scene, root, "LandInfoMenu_MortgageButton", {-0.1325f, bottom + 0.145f, 0}, half, {"MORTGAGE", nullptr});
    menu.buildButton = &button(scene, root, "LandInfoMenu_BuildButton", {0.1325f, bottom + 0.145f, 0}, half, {"BUILD", "СТРОИТЬ"},
                               palette::kChestInk);
    // No pointer to this button is kept, which leaves its object name as the handle to it; the
    // name is therefore more than a label.
    button(scene, root, "LandInfoMenu_CloseButton", {0, bottom + 0.065f, 0}, {kCardWidth - 0.06f, kButtonHeight}, {"CLOSE", "ЗАКРЫТЬ"});
    return root;
}

// ---- The house builder ----

GameObject& buildBuildMenu(engine::Scene& scene, GameObject& parent) {
    // Here top is 0.46. The rows go down from it as picture, prices, planned buildings and total,
    // while the two button rows are measured up from the bottom at 0.145 and 0.065.
    constexpr float height = 0.92f, top = height / 2.0f;
    GameObject& root = card(scene, parent, "BuildMenu", height);
    auto& menu = root.addComponent<tycoon::BuildMenuScript>();
    menu.popupImageMeshRenderer = &picture(scene, root, top - 0.1f);
    menu.title = &paragraph(scene, root, "Title", top - 0.1f - kPictureBandShift, 0.046f, true, palette::kInk);
    // Building concerns countries only, so just the land table is kept from the three that
    // priceTables makes.
    menu.priceDetails = priceTables(scene, root, top - 0.225f).land;
    // The two tables not wanted are hidden by name. Only direct children of the card are searched,
    // and the names must match those priceTables gives, or a table would stay visible over the
    // land prices.
    for (const char* other : {"TransportPriceDetails", "CompanyPriceDetails"})
        for (engine::Transform* c : root.transform().children())
            if (c->gameObject().name == other) c->gameObject().setActive(false);

    // The planned buildings: four houses, or the hotel in their place.
    const float row = top - 0.585f;
    shape(scene, root, "HouseStrip", {0, row, 0.006f}, {kCardWidth - 0.04f, 0.07f}, 0.012f, kStrip);
    // Centres fall at -0.09, -0.03, 0.03 and 0.09. With houses 0.04 wide the row spans -0.11 to
    // 0.11, the same 0.22 as the hotel that takes its place.
    for (size_t i = 0; i < 4; ++i) {
        GameObject& house = shape(scene, root, "House" + std::to_string(i), {-0.09f + 0.06f * static_cast<float>(i), row, 0.004f},
                                  {0.04f, 0.04f}, 0.008f, palette::kChestInk);
        // Houses and hotel all start hidden, since the strip shows a plan that depends on the
        // square being built on.
        house.setActive(false);
        menu.houses[i] = &house;
    }
    GameObject& hotel = shape(scene, root, "Hotel", {0, row, 0.004f}, {0.22f, 0.044f}, 0.01f, palette::kBankrupt);
    // The label's z is relative to the hotel, and the negative value puts it on the side of the
    // text, away from the strip.
    say(text(scene, hotel, "Label", {0, 0, -0.002f}, 0.026f), {"HOTEL", "ОТЕЛЬ"});
    hotel.setActive(false);
    menu.hotel = &hotel;

    const float total = row - 0.07f;
    menu.totalLabel = &text(scene, root, "TotalLabel", {-kInset, total, 0}, 0.034f, false, palette::kPanelDim, TextMesh::Anchor::MiddleLeft);
    menu.totalValue = &text(scene, root, "TotalValue", {kInset, total, 0}, 0.044f, true, palette::kPanelText, TextMesh::Anchor::MiddleRight);

    const float bottom = -top;
    const vec2 half{0.245f, kButtonHeight};
    // The house and hotel buttons occupy the same place, so only one of them should be visible at
    // once.
    menu.buyHouseButton = &button(scene, root, "BuildMenu_BuyHouseButton", {-0.1325f, bottom + 0.145f, 0}, half,
                                  {"+ HOUSE", "+ ДОМ"}, palette::kChestInk);
    menu.buyHotelButton = &button(scene, root, "BuildMenu_BuyHotelButton", {-0.1325f, bottom + 0.145f, 0}, half,
                                  {"+ HOTEL", "+ ОТЕЛЬ"}, palette::kChestInk);
    menu.sellButton = &button(scene, root, "BuildMenu_SellButton", {0.1325f, bottom + 0.145f, 0}, half, {"- SELL", "- ПРОДАТЬ"});
    menu.closeButton = &button(scene, root, "BuildMenu_CloseButton", {-0.1325f, bottom + 0.065f, 0}, half, {"PAY", nullptr},
                               palette::kSeats[1]);
    // Takes the last child of the button as its label, which relies on button() adding the text
    // last. If another child came after it, this would pick that one's TextMesh, or null if it had
    // none.
    menu.closeButtonText = menu.closeButton->transform().children().back()->gameObject().getComponent<TextMesh>();
    // Like the other cards' close buttons, this one is not stored in the menu and is known by its
    // object name.
    button(scene, root, "BuildMenu_CancelButton", {0.1325f, bottom + 0.065f, 0}, half, {"CANCEL", "ОТМЕНА"});
    return root;
}

// ---- The mortgage ----

GameObject& buildMortgageMenu(engine::Scene& scene, GameObject& parent) {
    // A shorter card with top at 0.25: the price strip lies at 0.02 and the buttons at -0.105 and
    // -0.185.
    constexpr float height = 0.5f, top = height / 2.0f;
    GameObject& root = card(scene, parent, "MortgageMenu", height);
    auto& menu = root.addComponent<tycoon::MortgageMenuScript>();
    menu.popupImageMeshRenderer = &picture(scene, root, top - 0.1f);
    menu.title = &paragraph(scene, root, "Title", top - 0.1f - kPictureBandShift, 0.046f, true, palette::kInk);
    shape(scene, root, "PriceStrip", {0, top - 0.23f, 0.006f}, {kCardWidth - 0.04f, 0.064f}, 0.012f, kStrip);
    say(text(scene, root, "PriceLabel", {-kInset, top - 0.23f, 0}, 0.034f, false, palette::kPanelDim, TextMesh::Anchor::MiddleLeft),
        {"Amount", "Сумма"});
    menu.mortgagePrice = &text(scene, root, "MortgagePrice", {kInset, top - 0.23f, 0}, 0.046f, true, palette::kPanelText,
                               TextMesh::Anchor::MiddleRight);
    const float bottom = -top;
    const vec2 wide{kCardWidth - 0.06f, kButtonHeight};
    // Mortgaging and lifting the mortgage are opposite actions on one square, so their full-width
    // buttons share a place and only one should show.
    menu.mortgageButton = &button(scene, root, "MortgageMenu_MortgageButton", {0, bottom + 0.145f, 0}, wide,
                                  {"MORTGAGE", "В ЗАЛОГ"}, palette::kSeats[1]);
    menu.unmortageButton = &button(scene, root, "MortgageMenu_UnmortgageButton", {0, bottom + 0.145f, 0}, wide,
                                   {"UNMORTGAGE", "СНЯТЬ С ЗАЛОГА"}, palette::kSeats[1]);
    button(scene, root, "MortgageMenu_CloseButton", {0, bottom + 0.065f, 0}, wide, {"CLOSE", "ЗАКРЫТЬ"});
    return root;
}

}  // namespace

// The mode panels are entered in menu.positionPanels and the three cards in menu.popups. The
// controller gets plain pointers to objects created in the scene, so they must not be used after
// those objects are gone.
void buildPropertyMenus(engine::Scene& scene, engine::GameObject& parent, tycoon::GameMenuController& menu) {
    buildModePanels(scene, parent, menu);
    tycoon::GameMenuController::Popups& p = menu.popups;
    p.landInfoMenu = &buildLandInfoMenu(scene, parent);
    p.buildMenu = &buildBuildMenu(scene, parent);
    p.mortgageMenu = &buildMortgageMenu(scene, parent);
}

}  // namespace scenes
