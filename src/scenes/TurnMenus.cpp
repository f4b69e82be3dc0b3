// The human's turn on screen: the heads-up roll, end-turn and bankruptcy buttons at the foot of
// the board, and the popups of a turn (the buy offer, the card and square notice, the jail
// choice, the bankruptcy prompt). They lie on the interface layer in the look of the players'
// panels and of the auction card; z grows away from the interface camera, so backgrounds sit at
// larger z.
#include "scenes/TurnMenus.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/l10n/TextTranslaterScript.h"
#include "game/players/PawnScript.h"
#include "game/setup/StringFormatter.h"
#include "game/turn/PawnController.h"
#include "game/ui/ButtonKeyScript.h"
#include "game/ui/BuyMenuScript.h"
#include "game/ui/CardIconScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InfoMenuScript.h"
#include "game/ui/InfoPanelScript.h"
#include "game/ui/JailMenu.h"
#include "game/ui/PlayerBankruptPromtMenu.h"
#include "game/ui/PriceDetailsScript.h"
#include "scenes/AuctionMenu.h"
#include "scenes/CardKit.h"
#include "scenes/GameLook.h"
#include "scenes/Kit.h"
#include "scenes/Palette.h"

namespace scenes {
namespace {

using engine::GameObject;
using engine::TextMesh;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using namespace cards;

// The heads-up buttons stand on the lower part of the dice table, clear of the squares.
constexpr float kHudY = -0.2f;
constexpr vec2 kHudButton{0.30f, 0.085f};


// ---- The heads-up buttons ----

GameObject& hudButton(engine::Scene& scene, GameObject& parent, std::string name, Words label, Words keyName, std::string keys,
                      const vec4& fill) {
    GameObject& b = child(scene, parent, std::move(name), {0, kHudY, 0});
    b.setActive(false);
    b.addComponent<engine::BoxCollider>().setSize({kHudButton.x, kHudButton.y, 0.02f});
    shape(scene, b, "Shadow", {0.005f, -0.006f, 0.004f}, kHudButton + vec2(0.006f), 0.02f, {0, 0, 0, 0.45f});
    shape(scene, b, "Plate", {0, 0, 0.002f}, kHudButton, 0.018f, fill);
    shape(scene, b, "Edge", {0, 0, 0.001f}, kHudButton, 0.018f, palette::kPanelText, 0.002f);
    kit::pressable(kit::Builder(scene, kUiLayer), b, kHudButton, 0.018f);
    say(text(scene, b, "Label", {0, 0.011f, 0}, 0.033f), label);
    say(text(scene, b, "Key", {0, -0.024f, 0}, 0.021f, false), keyName);
    b.addComponent<tycoon::ButtonKeyScript>().keys = std::move(keys);
    return b;
}

void buildTurnButtons(engine::Scene& scene, GameObject& parent, tycoon::GameMenuController& menu) {
    GameObject& root = child(scene, parent, "TurnButtons");
    root.transform().setPosition({kUiOriginX, 0.0f, -0.05f});
    // Roll and end turn never show together, so both answer Space and Enter.
    const Words space{"[ Space ]", "[ Пробел ]"};
    menu.rollButton = &hudButton(scene, root, "RollButton", {"ROLL", "БРОСИТЬ"}, space, " \n", palette::kSeats[1]);
    menu.endTurnButton = &hudButton(scene, root, "EndTurnButton", {"END TURN", "КОНЕЦ ХОДА"}, space, " \n", palette::kChestInk);
    // D (declare): B belongs to the build mode, which shows beside it while the human is in debt.
    menu.bankruptButton = &hudButton(scene, root, "BankruptButton", {"BANKRUPTCY", "БАНКРОТСТВО"}, {"[ D ]", "[ D ]"}, "d",
                                     palette::kBankrupt);
}

// ---- The buy offer ----

constexpr float kBuyHeight = 0.84f;
constexpr float kBuyTop = kBuyHeight / 2.0f;

// The price of the square on offer. Its picture carries its colour band, and a transport's or
// company's name.
class BuyMenuLook : public engine::Component {
public:
    TextMesh* price = nullptr;

    void onEnable() override {
        const tycoon::LandScript* land = tycoon::LandsController::getCurrentLand();
        if (land && price) price->text = tycoon::StringFormatter::formatMoney(land->price);
    }
};

GameObject& buildBuyMenu(engine::Scene& scene, GameObject& parent) {
    GameObject& root = card(scene, parent, "BuyMenu", kBuyHeight);
    auto& look = root.addComponent<BuyMenuLook>();
    auto& menu = root.addComponent<tycoon::BuyMenuScript>();
    const float pictureY = kBuyTop - 0.11f;
    menu.popupImageMeshRenderer = &picture(scene, root, pictureY);
    menu.title = &paragraph(scene, root, "Title", pictureY - kPictureBandShift, 0.046f, true, palette::kInk);

    // The price on a darker strip.
    const float priceY = kBuyTop - 0.235f;
    shape(scene, root, "PriceStrip", {0, priceY, 0.006f}, {kCardWidth - 0.04f, 0.064f}, 0.012f, kStrip);
    say(text(scene, root, "PriceLabel", {-kInset, priceY, 0}, 0.034f, false, palette::kPanelDim, TextMesh::Anchor::MiddleLeft),
        {"Price", "Цена"});
    look.price = &text(scene, root, "Price", {kInset, priceY, 0}, 0.046f, true, palette::kPanelText, TextMesh::Anchor::MiddleRight);

    const PriceTables tables = priceTables(scene, root, kBuyTop - 0.3f);
    menu.landPriceDetails = tables.land;
    menu.transportPriceDetails = tables.transport;
    menu.companyPriceDetails = tables.company;

    const float bottom = -kBuyTop;
    // BUY, and beside it the square for a rewarded video (while the service has one), over the
    // two buttons below.
    button(scene, root, "BuyMenu_BuyButton", {-0.1325f, bottom + 0.145f, 0}, {0.245f, kButtonHeight}, {"BUY", "КУПИТЬ"},
           palette::kSeats[1]);
    menu.rewardedVideoButton = &button(scene, root, "BuyMenu_VideoBuyButton", {0.1325f, bottom + 0.145f, 0}, {0.245f, kButtonHeight},
                                       {"VIDEO: FREE", "ВИДЕО: ДАРОМ"}, palette::kChestInk);
    button(scene, root, "BuyMenu_AuctionButton", {-0.1325f, bottom + 0.065f, 0}, {0.245f, kButtonHeight}, {"AUCTION", "АУКЦИОН"});
    button(scene, root, "BuyMenu_DontBuyButton", {0.1325f, bottom + 0.065f, 0}, {0.245f, kButtonHeight}, {"DON'T BUY", "НЕ ПОКУПАТЬ"});
    return root;
}

// ---- The card and square notice ----

// What a tax takes or the parking gives, where a card would show its text.
class InfoMenuLook : public engine::Component {
public:
    TextMesh* amount = nullptr;

    void onEnable() override {
        const tycoon::LandScript* land = tycoon::LandsController::getCurrentLand();
        if (!amount || !land) return;
        const bool tax = land->type == tycoon::LandType::Tax, parking = land->type == tycoon::LandType::Parking;
        amount->text = tax       ? "-" + tycoon::StringFormatter::formatMoney(land->tax)
                       : parking ? "+" + tycoon::StringFormatter::formatMoney(land->bonus)
                                 : "";
        amount->color = tax ? palette::kBankrupt : palette::kChestInk;
    }
};

GameObject& buildInfoMenu(engine::Scene& scene, GameObject& parent) {
    constexpr float height = 0.66f, top = height / 2.0f;
    GameObject& root = card(scene, parent, "InfoMenu", height);
    shape(scene, root, "Band", {0, top - 0.03f, 0.008f}, {kCardWidth - 0.04f, 0.036f}, 0.01f, palette::kChanceInk);
    auto& menu = root.addComponent<tycoon::InfoMenuScript>();
    menu.playerName = &kit::fitted(paragraph(scene, root, "PlayerName", top - 0.085f, 0.03f, true), kCardWidth - 0.07f);
    menu.title = &paragraph(scene, root, "Title", top - 0.135f, 0.05f, true);
    menu.popupImage = &picture(scene, root, top - 0.26f);
    const float texts = top - 0.39f;
    menu.message = &paragraph(scene, root, "Message", texts, 0.036f, true);
    menu.message2 = &paragraph(scene, root, "Message2", texts - 0.085f, 0.03f, false);
    root.addComponent<InfoMenuLook>().amount = &paragraph(scene, root, "Amount", texts - 0.01f, 0.06f, true);
    button(scene, root, "ChanceMenu_OKButton", {0, -top + 0.065f, 0}, {0.24f, kButtonHeight}, {"OK", "OK"}, palette::kSeats[1]);
    return root;
}

// ---- The jail choice ----

// The fee, and the offered buttons stacked from the bottom with no gap where one is hidden.
class JailMenuLook : public engine::Component {
public:
    TextMesh* fee = nullptr;
    std::vector<GameObject*> stack;  ///< bottom first
    float bottom = 0.0f, step = 0.0f;

    void update() override {
        if (fee) {
            const tycoon::LandScript* jail = tycoon::LandsController::getLand(10);
            fee->text = jail ? tycoon::StringFormatter::formatMoney(jail->tax) : "";
        }
        float y = bottom;
        for (GameObject* b : stack) {
            if (!b->activeSelf()) continue;
            const vec3 at = b->transform().localPosition();
            if (at.y != y) b->transform().setLocalPosition({at.x, y, at.z});
            y += step;
        }
    }
};

GameObject& buildJailMenu(engine::Scene& scene, GameObject& parent) {
    constexpr float height = 0.56f, top = height / 2.0f;
    GameObject& root = card(scene, parent, "JailMenu", height);
    shape(scene, root, "Band", {0, top - 0.03f, 0.008f}, {kCardWidth - 0.04f, 0.036f}, 0.01f, palette::kPanelEdge);
    auto& menu = root.addComponent<tycoon::JailMenu>();
    auto& look = root.addComponent<JailMenuLook>();
    say(paragraph(scene, root, "Title", top - 0.1f, 0.05f, true), {"Jail", "Тюрьма"});
    say(paragraph(scene, root, "Rules", top - 0.165f, 0.03f, false, palette::kPanelDim),
        {"Pay the fee, use a card, or roll for a double.", "Заплатите, используйте карту или выбросьте дубль."});
    shape(scene, root, "FeeStrip", {0, top - 0.245f, 0.006f}, {kCardWidth - 0.04f, 0.056f}, 0.012f, kStrip);
    say(text(scene, root, "FeeLabel", {-kInset, top - 0.245f, 0}, 0.032f, false, palette::kPanelDim, TextMesh::Anchor::MiddleLeft),
        {"Fee", "Плата"});
    look.fee = &text(scene, root, "Fee", {kInset, top - 0.245f, 0}, 0.04f, true, palette::kPanelText, TextMesh::Anchor::MiddleRight);
    const vec2 size{kCardWidth - 0.12f, kButtonHeight};
    look.bottom = -top + 0.065f;
    look.step = 0.075f;
    GameObject& roll = button(scene, root, "JailMenu_RollButton", {0, look.bottom, 0}, size, {"ROLL", "БРОСИТЬ"}, palette::kSeats[1]);
    menu.useCardButton = &button(scene, root, "JailMenu_UseCardButton", {0, look.bottom + look.step, 0}, size, {"USE CARD", "КАРТА"});
    menu.payButton = &button(scene, root, "JailMenu_PayButton", {0, look.bottom + 2 * look.step, 0}, size, {"PAY", "ПЛАТИТЬ"});
    look.stack = {&roll, menu.useCardButton, menu.payButton};
    return root;
}

// ---- The bankruptcy prompt ----

GameObject& buildBankruptPrompt(engine::Scene& scene, GameObject& parent) {
    constexpr float height = 0.40f, top = height / 2.0f;
    GameObject& root = card(scene, parent, "PlayerBankruptPromtMenu", height);
    root.addComponent<tycoon::PlayerBankruptPromtMenu>();
    say(paragraph(scene, root, "Question", top - 0.09f, 0.044f, true), {"Declare bankruptcy?", "Объявить банкротство?"});
    say(paragraph(scene, root, "Consequence", top - 0.2f, 0.03f, false, palette::kPanelDim),
        {"Your squares go back to the bank and your game ends.", "Ваши поля вернутся банку, и игра для вас окончится."});
    button(scene, root, "PlayerBankruptPromtMenu_YesButton", {-0.1325f, -top + 0.065f, 0}, {0.245f, kButtonHeight}, {"YES", "ДА"},
           palette::kBankrupt);
    button(scene, root, "PlayerBankruptPromtMenu_CancelButton", {0.1325f, -top + 0.065f, 0}, {0.245f, kButtonHeight}, {"CANCEL", "ОТМЕНА"});
    return root;
}

}  // namespace

void buildTurnMenus(engine::Scene& scene, engine::GameObject& parent, tycoon::GameMenuController& menu) {
    buildTurnButtons(scene, parent, menu);
    tycoon::GameMenuController::Popups& p = menu.popups;
    p.buyMenu = &buildBuyMenu(scene, parent);
    p.infoMenu = &buildInfoMenu(scene, parent);
    p.jailMenu = &buildJailMenu(scene, parent);
    p.playerBankruptPromtMenu = &buildBankruptPrompt(scene, parent);
}

}  // namespace scenes
