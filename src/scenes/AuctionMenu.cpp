// The auction popup: page 1 asks the human to take part, page 2 shows the bidding, the keypad
// and the outcome. Everything lies on the interface layer, in front of the panels, centred over
// the board; z grows away from the interface camera, so backgrounds sit at larger z.
#include "scenes/AuctionMenu.h"

#include <array>
#include <string>
#include <utility>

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
#include "game/l10n/TranslatorUtil.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/setup/GameManager.h"
#include "game/setup/StringFormatter.h"
#include "game/turn/PawnController.h"
#include "game/ui/AuctionMenuScript.h"
#include "game/ui/ButtonKeyScript.h"
#include "game/ui/MoneyInputScript.h"
#include "game/ui/PriceDetailsScript.h"
#include "game/ui/TimerScript.h"
#include "scenes/GameLook.h"
#include "scenes/CardKit.h"
#include "scenes/Kit.h"
#include "scenes/PopupImages.h"
#include "scenes/Palette.h"

namespace scenes {
namespace {

using engine::GameObject;
using kit::roundedRect;
using engine::TextMesh;
using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr float kCardWidth = 0.56f;
constexpr float kCardHeight = 0.64f;
constexpr float kTop = kCardHeight / 2.0f;
constexpr float kCorner = 0.018f;
constexpr float kButtonHeight = 0.062f;
constexpr float kKeypadWidth = 0.29f;
constexpr float kKeypadHeight = 0.58f;
constexpr float kPage1Height = 0.9f;
constexpr float kPage1Top = kPage1Height / 2.0f;
// The countdowns: the first page's question, and the keypad while the human is asked.
constexpr float kPage1Seconds = 10.0f;
constexpr float kKeypadSeconds = 15.0f;
constexpr float kKeypadShift = (kKeypadWidth + 0.02f) / 2.0f;

// A touchable button: a rounded plate with its label, named as InputManager reports it.
GameObject& button(const kit::Builder& ui, GameObject& parent, std::string name, vec3 at, vec2 size, const std::string& label,
                   const vec4& fill = palette::kPanelEdge) {
    GameObject& b = ui.child(parent, std::move(name), at);
    b.addComponent<engine::BoxCollider>().setSize({size.x, size.y, 0.02f});
    ui.shape(b, "Plate", {0, 0, 0.002f}, roundedRect(size, 0.012f), fill);
    kit::pressable(ui, b, size, 0.012f);
    ui.text(b, "Label", vec3(0.0f), {size.y * 0.5f}, label);
    return b;
}

// The card a page lies on: a soft shadow, the panel-coloured card and its edge.
void card(const kit::Builder& ui, GameObject& page, float height) {
    ui.shape(page, "Shadow", {0.008f, -0.01f, 0.012f}, roundedRect({kCardWidth + 0.01f, height + 0.01f}, kCorner + 0.005f),
             {0.0f, 0.0f, 0.0f, 0.45f});
    ui.shape(page, "Background", {0, 0, 0.010f}, roundedRect({kCardWidth, height}, kCorner), palette::kPanel);
    ui.shape(page, "Edge", {0, 0, 0.009f}, roundedRect({kCardWidth, height}, kCorner, 0.0025f), palette::kPanelEdge);
}

// A countdown text that tells the auction by name when it runs out.
tycoon::TimerScript& countdown(const kit::Builder& ui, GameObject& parent, vec3 at, float seconds,
                               tycoon::AuctionMenuScript& auction, std::string method) {
    TextMesh& t = ui.text(parent, "Countdown", at, {0.03f, true, palette::kPanelDim});
    auto& timer = t.gameObject().addComponent<tycoon::TimerScript>();
    timer.maxTime = seconds;
    timer.notifyObject = &auction;
    timer.notifyMethod = std::move(method);
    return timer;
}

// The bidders: one row per seat, kept in step with the auction's state while the popup shows.
class AuctionBiddersLook : public engine::Component {
public:
    struct Row {
        GameObject* row = nullptr;
        engine::MeshRenderer* dot = nullptr;
        TextMesh* name = nullptr;
        TextMesh* bid = nullptr;
        GameObject* strike = nullptr;  ///< the seat is out
        GameObject* asked = nullptr;   ///< the seat is being asked
    };
    tycoon::AuctionMenuScript* auction = nullptr;
    std::array<Row, 4> rows{};
    GameObject* outcome = nullptr;  ///< the winner line, shown with the outcome's buttons
    TextMesh* listPrice = nullptr;  ///< the square's price, under its title


    void update() override {
        if (!auction) return;
        const int seats = tycoon::GameManager::instance().numberOfPlayers;
        const bool over = (auction->finishButton && auction->finishButton->activeSelf()) ||
                          (auction->closeButton && auction->closeButton->activeSelf());
        if (outcome) outcome->setActive(over);
        // With the keypad beside it the card steps left, so the two stay over the board.
        const bool keypad = auction->inputPanel && auction->inputPanel->activeSelf();
        engine::Transform& t = auction->transform();
        const float x = kUiOriginX + (keypad ? -kKeypadShift : 0.0f);
        if (t.position().x != x) t.setPosition({x, t.position().y, t.position().z});
        if (listPrice) {
            const tycoon::LandScript* land = tycoon::LandsController::getLand(auction->currentLandId);
            listPrice->text = land ? tycoon::StringFormatter::formatMoney(land->price) : "";
        }
        const auto& bids = auction->getMaxBids();
        for (int i = 0; i < 4; ++i) {
            Row& r = rows[static_cast<size_t>(i)];
            tycoon::PawnScript* pawn = tycoon::PawnController::getPlayer(i);
            const tycoon::AbstractPlayer* player = pawn ? pawn->getModel() : nullptr;
            const bool shown = i < seats && player;
            r.row->setActive(shown);
            if (!shown) continue;
            const int bid = bids[static_cast<size_t>(i)];
            const bool out = bid < 0;
            vec4 color = tycoon::PawnController::instance() ? tycoon::PawnController::instance()->colors[static_cast<size_t>(i)]
                                                          : palette::kSeats[static_cast<size_t>(i)];
            r.name->text = player->playerName;
            r.name->color = out ? palette::kPanelDim : palette::kPanelText;
            r.bid->text = player->getIsBankrupt() ? tycoon::TranslatorUtil::translate("Bankrupt")
                          : bid > 0              ? tycoon::StringFormatter::formatMoney(bid)
                                                 : "-";
            r.bid->color = out ? palette::kPanelDim : palette::kPanelText;
            if (out) color = glm::mix(color, palette::kPanel, 0.6f);
            if (r.dot->material().color != color) r.dot->material().color = color;
            r.strike->setActive(out && !player->getIsBankrupt());
            r.asked->setActive(!over && !out && auction->getActivePlayerId() == i);
        }
    }
};

}  // namespace

tycoon::AuctionMenuScript& buildAuctionMenu(engine::Scene& scene, engine::Transform* parent) {
    const kit::Builder ui(scene, kUiLayer);
    GameObject& root = ui.child(parent, "AuctionMenu");
    // Hidden before anything is added, so the script first wakes when the popup is shown.
    root.setActive(false);
    // In front of the interface's panels, over the middle of the board.
    root.transform().setPosition({kUiOriginX, 0.0f, -0.1f});
    auto& auction = root.addComponent<tycoon::AuctionMenuScript>();
    const std::string no = tycoon::TranslatorUtil::translate("NO");

    // Page 1: the square (its picture, name, price and price table), the question, the
    // countdown and the two answers.
    GameObject& page1 = ui.child(root, "Page1");
    auction.page1 = &page1;
    card(ui, page1, kPage1Height);
    cards::say(ui.text(page1, "Heading", {0, kPage1Top - 0.04f, 0}, {0.026f, true, palette::kPanelDim}), {"AUCTION", "АУКЦИОН"});
    auction.popupImages.push_back(&cards::picture(scene, page1, kPage1Top - 0.15f));
    // A country's name lies on its picture, under the colour band.
    TextMesh& name1 = ui.text(page1, "LandName", {0, kPage1Top - 0.15f - cards::kPictureBandShift, 0.004f}, {0.046f, true, palette::kInk});
    name1.maxWidth = cards::kPictureWidth - 0.04f;
    name1.alignment = engine::TextAlignment::Center;
    auction.landNames.push_back(&name1);
    TextMesh& question = ui.text(page1, "Question", {0, kPage1Top - 0.27f, 0}, {0.032f});
    question.maxWidth = kCardWidth - 0.08f;
    question.alignment = engine::TextAlignment::Center;
    cards::say(question, {"Take part in the auction?", "Участвовать в аукционе?"});
    ui.shape(page1, "PriceStrip", {0, kPage1Top - 0.335f, 0.006f}, roundedRect({kCardWidth - 0.04f, 0.06f}, 0.012f), cards::kStrip);
    cards::say(ui.text(page1, "PriceLabel", {-cards::kInset, kPage1Top - 0.335f, 0}, {0.032f, false, palette::kPanelDim, TextMesh::Anchor::MiddleLeft}),
               {"Price", "Цена"});
    auction.priceText = &ui.text(page1, "Price", {cards::kInset, kPage1Top - 0.335f, 0},
                                 {0.044f, true, palette::kPanelText, TextMesh::Anchor::MiddleRight});
    const cards::PriceTables tables = cards::priceTables(scene, page1, kPage1Top - 0.395f);
    auction.priceDetails = tables.land;
    auction.transportPriceDetails = tables.transport;
    auction.companyPriceDetails = tables.company;
    countdown(ui, page1, {0, -kPage1Top + 0.125f, 0}, kPage1Seconds, auction, "page1TimerFinished");
    button(ui, page1, "AuctionMenu_SubmitButton", {-0.13f, -kPage1Top + 0.065f, 0}, {0.22f, kButtonHeight}, "OK", palette::kSeats[1]);
    button(ui, page1, "AuctionMenu_DeclineButton", {0.13f, -kPage1Top + 0.065f, 0}, {0.22f, kButtonHeight}, no);

    // Page 2: the bidding, with the square's colour band and title.
    GameObject& page2 = ui.child(root, "Page2");
    auction.page2 = &page2;
    card(ui, page2, kCardHeight);
    // The colour band of a title card: the square's colour, taken from its card on the panels.
    GameObject& band = ui.shape(page2, "LandIcon", {0, kTop - 0.03f, 0.008f}, roundedRect({kCardWidth - 0.04f, 0.036f}, 0.01f),
                                palette::kPanelEdge);
    auction.landIcon = band.getComponent<engine::MeshRenderer>();
    // The title of a colour square is on page2LandTitle as well, so this one is not drawn twice.
    TextMesh& name2 = ui.text(page2, "LandName", vec3(0.0f), {0.036f});
    name2.gameObject().setActive(false);
    auction.landNames.push_back(&name2);
    TextMesh& title = ui.text(page2, "LandTitle", {0, kTop - 0.085f, 0}, {0.046f});
    title.maxWidth = kCardWidth - 0.06f;
    title.alignment = engine::TextAlignment::Center;
    auction.page2LandTitle = &title;

    // The best bid so far, in the bidder's colour, on a darker strip.
    ui.shape(page2, "BidStrip", {0, kTop - 0.185f, 0.006f}, roundedRect({kCardWidth - 0.04f, 0.068f}, 0.012f),
          {0.043f, 0.055f, 0.078f, 1.0f});
    // Names keep clear of the amounts beside them.
    auction.currentBidPlayerName = &kit::fitted(ui.text(page2, "CurrentBidPlayerName", {-kCardWidth / 2.0f + 0.04f, kTop - 0.185f, 0},
                                                        {0.04f, true, palette::kPanelText, TextMesh::Anchor::MiddleLeft}),
                                                kCardWidth - 0.08f - 0.2f);
    auction.currentBidPrice = &ui.text(page2, "CurrentBidPrice", {kCardWidth / 2.0f - 0.04f, kTop - 0.185f, 0},
                                       {0.05f, true, palette::kPanelText, TextMesh::Anchor::MiddleRight});
    auction.currentBidColorTexts = {auction.currentBidPlayerName, auction.currentBidPrice};

    // A row per seat.
    auto& bidders = page2.addComponent<AuctionBiddersLook>();
    bidders.auction = &auction;
    bidders.listPrice = &ui.text(page2, "ListPrice", {0, kTop - 0.122f, 0}, {0.026f, false, palette::kPanelDim});
    const float rowTop = kTop - 0.265f, rowStep = 0.054f, left = -kCardWidth / 2.0f + 0.04f, right = kCardWidth / 2.0f - 0.04f;
    for (int i = 0; i < 4; ++i) {
        auto& r = bidders.rows[static_cast<size_t>(i)];
        r.row = &ui.child(page2, "Bidder" + std::to_string(i), {0, rowTop - rowStep * static_cast<float>(i), 0});
        r.asked = &ui.shape(*r.row, "Asked", {0, 0, 0.004f}, roundedRect({kCardWidth - 0.04f, rowStep - 0.008f}, 0.01f, 0.0025f),
                         palette::kPanelText);
        r.dot = ui.shape(*r.row, "SeatDot", {left + 0.012f, 0, -0.001f}, roundedRect({0.022f, 0.022f}, 0.011f),
                      palette::kSeats[static_cast<size_t>(i)])
                    .getComponent<engine::MeshRenderer>();
        r.name = &kit::fitted(
            ui.text(*r.row, "Name", {left + 0.036f, 0, 0}, {0.032f, false, palette::kPanelText, TextMesh::Anchor::MiddleLeft}),
            right - left - 0.036f - 0.13f);
        r.bid =
            &ui.text(*r.row, "Bid", {right - 0.01f, 0, 0}, {0.032f, true, palette::kPanelText, TextMesh::Anchor::MiddleRight});
        r.strike =
            &ui.shape(*r.row, "Out", {0, 0, -0.001f}, roundedRect({kCardWidth - 0.1f, 0.004f}, 0.002f), palette::kPanelDim);
    }

    // The outcome: the buyer (or " - ") and the button that ends the auction here.
    GameObject& outcome = ui.child(page2, "Outcome", {0, -kTop + 0.145f, 0});
    bidders.outcome = &outcome;
    auction.winnerName = &kit::fitted(ui.text(outcome, "WinnerName", vec3(0.0f), {0.05f}), kCardWidth - 0.08f);
    auction.finishButton = &button(ui, page2, "AuctionMenu_FinishButton", {0, -kTop + 0.06f, 0}, {0.24f, kButtonHeight}, "OK",
                                   palette::kSeats[1]);
    auction.closeButton = &button(ui, page2, "AuctionMenu_CloseButton", {0, -kTop + 0.06f, 0}, {0.24f, kButtonHeight}, "OK");

    // The keypad beside the card while the human is asked: its countdown, the amount, the
    // digits, bid and pass. The keyboard's digits, point, Backspace and Enter press its buttons.
    GameObject& keypad = ui.child(page2, "InputPanel", {(kCardWidth + kKeypadWidth) / 2.0f + 0.02f, 0.0f, 0.0f});
    auction.inputPanel = &keypad;
    constexpr float keypadTop = kKeypadHeight / 2.0f;
    ui.shape(keypad, "Background", {0, 0, 0.010f}, roundedRect({kKeypadWidth, kKeypadHeight}, kCorner), palette::kPanel);
    ui.shape(keypad, "Edge", {0, 0, 0.009f}, roundedRect({kKeypadWidth, kKeypadHeight}, kCorner, 0.0025f), palette::kPanelEdge);
    countdown(ui, keypad, {0, keypadTop - 0.04f, 0}, kKeypadSeconds, auction, "page2TimerFinished");
    ui.shape(keypad, "FieldBack", {0, keypadTop - 0.105f, 0.006f}, roundedRect({0.25f, 0.06f}, 0.01f), cards::kStrip);
    auto& money = keypad.addComponent<tycoon::MoneyInputScript>();
    money.inputField = &ui.text(keypad, "InputField", {0.11f, keypadTop - 0.105f, 0},
                                {0.04f, true, palette::kPanelText, TextMesh::Anchor::MiddleRight});
    ui.text(keypad, "Unit", {-0.11f, keypadTop - 0.105f, 0}, {0.03f, false, palette::kPanelDim, TextMesh::Anchor::MiddleLeft}, "M");
    auction.moneyInput = &money;
    const vec2 key{0.075f, 0.058f};
    const float keysTop = keypadTop - 0.18f;
    const auto keyAt = [&](int column, int row) {
        return vec3(-0.085f + 0.085f * static_cast<float>(column), keysTop - 0.066f * static_cast<float>(row), 0.0f);
    };
    const auto keyed = [](GameObject& b, std::string keys) { b.addComponent<tycoon::ButtonKeyScript>().keys = std::move(keys); };
    for (int digit = 1; digit <= 9; ++digit)
        keyed(button(ui, keypad, "MoneyInput_" + std::to_string(digit) + "Button", keyAt((digit - 1) % 3, (digit - 1) / 3), key,
                     std::to_string(digit)),
              std::to_string(digit));
    keyed(button(ui, keypad, "MoneyInput_DotButton", keyAt(0, 3), key, "."), ".");
    keyed(button(ui, keypad, "MoneyInput_0Button", keyAt(1, 3), key, "0"), "0");
    keyed(button(ui, keypad, "MoneyInput_DeleteButton", keyAt(2, 3), key, "<"), "\b");
    keyed(button(ui, keypad, "AuctionMenu_BidButton", {-0.0625f, -keypadTop + 0.05f, 0}, {0.12f, key.y}, "OK", palette::kSeats[1]),
          "\n");
    button(ui, keypad, "AuctionMenu_DeclinePage2Button", {0.0625f, -keypadTop + 0.05f, 0}, {0.12f, key.y}, no);

    return auction;
}

}  // namespace scenes
