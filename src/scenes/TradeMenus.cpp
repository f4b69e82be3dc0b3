// The trade screens. The composer is a wide card over the board: the human's side on the left,
// the opponent's on the right, each with the squares its player owns (two to a row, in the
// panels' order: the colour groups, the transports, the companies), the cash it pays and the
// total it hands over; the buttons at the foot. Every square that can be traded has a slot on
// each side, so a side shows all of its owner's squares without scrolling (28 at most: 14
// rows). The keypad and the refusal notice lie over the middle. z grows away from the
// interface camera, so backgrounds sit at larger z.
#include "scenes/TradeMenus.h"

#include <algorithm>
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
#include "game/l10n/TranslatorUtil.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/setup/StringFormatter.h"
#include "game/turn/PawnController.h"
#include "game/ui/CardIconScript.h"
#include "game/ui/InfoPanelScript.h"
#include "game/ui/MoneyInputScript.h"
#include "game/ui/TradeInfoMenu.h"
#include "game/ui/TradeMenuScript.h"
#include "scenes/CardKit.h"
#include "scenes/GameLook.h"
#include "scenes/Kit.h"
#include "scenes/Palette.h"

namespace scenes {
namespace {

using namespace cards;
using engine::GameObject;
using engine::MeshRenderer;
using engine::TextMesh;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using tycoon::LandScript;
using tycoon::LandsController;
using tycoon::LandType;
using tycoon::PawnController;
using tycoon::TranslatorUtil;

constexpr float kWidth = 1.0f, kHeight = 0.94f, kTop = kHeight / 2.0f;
constexpr float kSideX = 0.25f;  // the middle of each side
// A slot is drawn in its own units, one slot high (the marks are placed in those units).
constexpr float kSlotH = 0.034f, kSlotW = 0.222f, kSlotStep = 0.038f, kSlotGap = 0.011f;
constexpr float kSlotLength = kSlotW / kSlotH;
constexpr float kColumnX = (kSlotW + kSlotGap) / 2.0f;  // the two columns of a side, from its middle
constexpr float kListTop = kTop - 0.165f;                // the first row's middle
constexpr float kSideLeft = -kColumnX - kSlotW / 2.0f;   // the left edge of a side, from its middle
constexpr float kSideWidth = 2.0f * kColumnX + kSlotW;
constexpr float kCashY = kListTop - 13.0f * kSlotStep - 0.066f;
constexpr vec4 kChosen{0.0f, 0.447f, 0.698f, 1.0f};  // a square in the offer: the blue of the go buttons

bool isTradeable(LandType type) { return type == LandType::Land || type == LandType::Transport || type == LandType::Company; }

// The panels' order of squares: the colour groups, the transports, the companies; ids within.
int listOrder(const LandScript& land) {
    const int column = land.type == LandType::Land ? land.group : land.type == LandType::Transport ? 8 : 9;
    return column * 100 + land.id;
}

// Shrinks a text to width (never grows it past its authored size).
void fit(TextMesh& t, float size, float width) {
    t.characterSize = size;
    const float w = t.layoutLocal().width;
    if (w > width) t.characterSize = size * width / w;
}

void setText(TextMesh* t, const std::string& text) {
    if (t && t->text != text) t->text = text;
}
void setColor(TextMesh* t, const vec4& color) {
    if (t && t->color != color) t->color = color;
}

std::string nameOf(int seat) {
    const tycoon::PawnScript* pawn = PawnController::getPlayer(seat);
    return pawn && pawn->getModel() ? pawn->getModel()->playerName : "";
}

// ---- The composer ----

struct Slot {
    GameObject* object = nullptr;
    int landId = 0;
    MeshRenderer* band = nullptr;
    TextMesh* title = nullptr;
    TextMesh* price = nullptr;
};

// Lays the shown slots out, names the squares in the language of the day and dims what cannot be
// traded; keeps the captions in step with the offer: ACCEPT while a proposal stands unchanged,
// an amount in red while its payer has less, the keypad's and the refusal's titles.
class TradeMenuLook : public engine::Component {
public:
    tycoon::TradeMenuScript* menu = nullptr;
    std::array<std::vector<Slot>, 2> slots;  // left, right
    std::array<TextMesh*, 2> empty{};        // "no squares", per side
    TextMesh* giveHeader = nullptr;
    TextMesh* getVerb = nullptr;  // after the opponent's name
    TextMesh* submitLabel = nullptr;
    TextMesh* keypadTitle = nullptr;
    TextMesh* refusal = nullptr;

    // After the composer's own onEnable (added after it), which shows the slots of the day.
    void onEnable() override {
        for (size_t side = 0; side < 2; ++side) layoutSide(side);
        if (menu && menu->title) fit(*menu->title, 0.042f, kWidth - 0.08f);  // one line, however long the name
        if (giveHeader) {
            giveHeader->text = TranslatorUtil::translate("YOU GIVE");
            fit(*giveHeader, 0.03f, kSideWidth);
        }
        if (getVerb && menu && !menu->opponentNames.empty() && menu->opponentNames[0]) {
            TextMesh& name = *menu->opponentNames[0];
            getVerb->text = TranslatorUtil::translate("GIVES");
            fit(*getVerb, 0.03f, kSideWidth / 2.0f);
            fit(name, 0.03f, kSideWidth - getVerb->layoutLocal().width - 0.012f);
            const vec3 at = name.transform().localPosition();
            getVerb->transform().setLocalPosition({at.x + name.layoutLocal().width + 0.012f, at.y, at.z});
        }
        update();
    }

    void update() override {
        const auto& offer = tycoon::TradeMenuScript::offer();
        if (!menu || !offer) return;
        const int human = PawnController::humanId(), opponent = tycoon::TradeMenuScript::opponentId();
        const auto& first = tycoon::TradeMenuScript::initialOffer();
        const bool standing = first && first->getBigUniqueKey() == offer->getBigUniqueKey() &&
                              tycoon::TradeMenuScript::initiatorId() == opponent;
        setText(submitLabel, TranslatorUtil::translate(standing ? "ACCEPT" : "OFFER"));
        // What a side pays beyond its cash stands out: the offer cannot go so.
        const auto payable = [&](int seat) {
            const tycoon::PawnScript* pawn = PawnController::getPlayer(seat);
            return !pawn || !pawn->getModel() || offer->getCash(seat) <= pawn->getModel()->getCash();
        };
        setColor(menu->giveCash, payable(human) ? palette::kPanelText : palette::kBankrupt);
        setColor(menu->getCash, payable(opponent) ? palette::kPanelText : palette::kBankrupt);
        if (keypadTitle && menu->moneyInput && menu->moneyInput->gameObject().activeSelf())
            setText(keypadTitle, menu->getChangeMode() == "ChangeGiveButton"
                                     ? TranslatorUtil::translate("YOU GIVE")
                                     : nameOf(opponent) + " " + TranslatorUtil::translate("GIVES"));
        if (refusal && menu->negativeResultPopup && menu->negativeResultPopup->activeSelf())
            setText(refusal, nameOf(opponent) + " " + TranslatorUtil::translate("declined the offer"));
    }

private:
    // The colour of a square's card on the panels.
    static const vec4* bandColor(int landId) {
        const PawnController* pc = PawnController::instance();
        const tycoon::InfoPanelScript* panel = pc ? pc->infoPanels[0] : nullptr;
        if (!panel || landId < 0 || landId >= static_cast<int>(panel->landIcons.size())) return nullptr;
        const tycoon::CardIconScript* icon = panel->landIcons[static_cast<size_t>(landId)];
        const auto* look = icon ? dynamic_cast<const MeshRenderer*>(icon->meshRenderer) : nullptr;
        const engine::Material* material = look ? look->sharedMaterial() : nullptr;
        return material ? &material->color : nullptr;
    }

    void layoutSide(size_t side) {
        std::vector<std::pair<int, Slot*>> shown;
        for (Slot& s : slots[side])
            if (s.object->activeSelf())
                if (const LandScript* land = LandsController::getLand(s.landId)) shown.emplace_back(listOrder(*land), &s);
        std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < shown.size(); ++i) {
            Slot& s = *shown[i].second;
            const vec3 at{i % 2 == 0 ? -kColumnX : kColumnX, kListTop - kSlotStep * static_cast<float>(i / 2), 0.0f};
            if (s.object->transform().localPosition() != at) s.object->transform().setLocalPosition(at);
            const LandScript& land = *LandsController::getLand(s.landId);
            const bool built = land.type == LandType::Land && LandsController::getHouseCountsByGroup(land.group) > 0;
            // No price where it would mislead: a square of a built group cannot be traded, and a
            // mortgaged one carries its mark in that place.
            s.price->text = built || land.isMortgaged ? "" : tycoon::StringFormatter::formatMoney(land.price);
            s.title->text = land.title();
            const float priceWidth = s.price->text.empty() ? 0.0f : s.price->layoutLocal().width + 0.3f;
            fit(*s.title, 0.6f, kSlotLength - 0.4f - 0.22f - 0.1f - priceWidth);
            s.title->color = built ? palette::kPanelDim : palette::kPanelText;
            if (const vec4* color = bandColor(s.landId); color && s.band->material().color != *color)
                s.band->material().color = *color;
        }
        if (empty[side]) empty[side]->gameObject().setActive(shown.empty());
    }
};

// A card's own collider, so the touches that miss its buttons stop there: behind the buttons and
// slots on it by more than a thin box's margin (Bullet rounds boxes out by up to 0.01).
void touchStop(GameObject& card, vec2 size) {
    auto& stop = card.addComponent<engine::BoxCollider>();
    stop.setCenter({0, 0, 0.02f});
    stop.setSize({size.x, size.y, 0.004f});
}

// A mark template: a hidden root on the interface layer, tagged so the composer knows its copies.
GameObject& markTemplate(engine::Scene& scene, std::string name) {
    GameObject& mark = scene.createTemplate(std::move(name));
    mark.layer = kUiLayer;
    mark.tag = tycoon::TradeMenuScript::kMarkTag;
    return mark;
}

// The marks are placed in a slot's units at the composer's own offsets and scales; each is drawn
// so that, placed there, it lies where it should on the slot.
void buildMarks(engine::Scene& scene, tycoon::TradeMenuScript& menu) {
    const kit::Builder ui(scene, kUiLayer);
    // In the offer: the slot glows in blue with a bright edge. Placed at (0, -0.23) scaled
    // (0.65, 0.45): the whole slot is (L / 0.65, 1 / 0.45) around (0, 0.23 / 0.45).
    for (bool left : {true, false}) {
        GameObject& check = markTemplate(scene, left ? "CardCheckRight" : "CardCheckLeft");
        const vec2 size{kSlotLength / 0.65f, 1.0f / 0.45f};
        const vec3 centre{0.0f, 0.23f / 0.45f, 0.0f};
        vec4 glow = kChosen;
        glow.a = 0.35f;
        ui.shape(check, "Glow", centre + vec3(0, 0, 0.001f), kit::roundedRect(size, 0.3f), glow);
        ui.shape(check, "Edge", centre, kit::roundedRect(size, 0.3f, 0.17f), palette::kPanelText);
        (left ? menu.cardCheckRightTemplate : menu.cardCheckLeftTemplate) = &check;
    }
    // Mortgaged, placed at (0, 0) unscaled: a grey tag over the price.
    GameObject& mortgaged = markTemplate(scene, "MortgagedMark");
    ui.shape(mortgaged, "Tag", {kSlotLength / 2.0f - 1.25f, 0, 0.001f}, kit::roundedRect({2.3f, 0.7f}, 0.15f), palette::kMortgage);
    say(ui.text(mortgaged, "Text", {kSlotLength / 2.0f - 1.25f, 0, 0}, {0.36f, true, palette::kMortgageHatch}),
        {"mortgaged", "в залоге"});
    menu.mortgagedTemplate = &mortgaged;
    // Houses on the square, placed at (0, -0.24) scaled (0.7, 0.5): a house at the slot's end.
    GameObject& housed = markTemplate(scene, "HousedMark");
    const vec2 house{kSlotLength / 2.0f - 0.5f, 0.0f};
    const vec3 at{house.x / 0.7f, (house.y + 0.24f) / 0.5f, 0.0f};
    ui.shape(housed, "Body", at + vec3(0, -0.16f / 0.5f, 0), kit::roundedRect({0.42f / 0.7f, 0.34f / 0.5f}, 0.02f), palette::kHouse);
    const float rw = 0.3f / 0.7f, rh = 0.3f / 0.5f, ry = 0.01f / 0.5f;
    auto roof = engine::Mesh::fromArrays({{-rw, ry, 0}, {rw, ry, 0}, {0, ry + rh, 0}}, {0, 2, 1}, std::vector<vec3>(3, vec3(0, 0, -1)));
    ui.shape(housed, "Roof", at, roof, palette::kHouse);
    menu.housedTemplate = &housed;
}

Slot buildSlot(const kit::Builder& ui, GameObject& panel, const std::string& name, int landId) {
    Slot s;
    s.landId = landId;
    GameObject& slot = ui.child(panel, name);
    slot.transform().setLocalScale(vec3(kSlotH));
    slot.addComponent<engine::BoxCollider>().setSize({kSlotLength, 1.0f, 0.5f});
    ui.shape(slot, "Plate", {0, 0, 0.03f}, kit::roundedRect({kSlotLength, 1.0f}, 0.2f), kStrip);
    s.band = ui.shape(slot, "Band", {-kSlotLength / 2.0f + 0.17f, 0, 0.02f}, kit::roundedRect({0.16f, 0.7f}, 0.06f), palette::kPanelEdge)
                 .getComponent<MeshRenderer>();
    s.title = &ui.text(slot, "Title", {-kSlotLength / 2.0f + 0.4f, 0, 0}, {0.6f, false, palette::kPanelText, TextMesh::Anchor::MiddleLeft});
    s.price = &ui.text(slot, "Price", {kSlotLength / 2.0f - 0.22f, 0, 0}, {0.5f, false, palette::kPanelDim, TextMesh::Anchor::MiddleRight});
    s.object = &slot;
    return s;
}

// The keypad over the middle: which amount it types, the amount, the keys and OK.
tycoon::MoneyInputScript& buildKeypad(engine::Scene& scene, GameObject& root, TradeMenuLook& look) {
    constexpr vec2 size{0.3f, 0.58f};
    GameObject& keypad = child(scene, root, "MoneyInput", {0, -0.02f, -0.03f});
    keypad.setActive(false);
    // Its card takes the touches that miss its keys, so none reaches a slot underneath.
    touchStop(keypad, size);
    shape(scene, keypad, "Shadow", {0.006f, -0.008f, 0.012f}, size + vec2(0.01f), kCorner + 0.005f, {0, 0, 0, 0.5f});
    shape(scene, keypad, "Background", {0, 0, 0.010f}, size, kCorner, palette::kPanel);
    shape(scene, keypad, "Edge", {0, 0, 0.009f}, size, kCorner, palette::kPanelText, 0.0025f);
    look.keypadTitle = &text(scene, keypad, "Title", {0, 0.25f, 0}, 0.028f, true, palette::kPanelDim);
    look.keypadTitle->maxWidth = size.x - 0.03f;
    look.keypadTitle->alignment = engine::TextAlignment::Center;
    shape(scene, keypad, "FieldBack", {0, 0.19f, 0.006f}, {0.25f, 0.06f}, 0.01f, kStrip);
    auto& money = keypad.addComponent<tycoon::MoneyInputScript>();
    money.inputField = &text(scene, keypad, "InputField", {0.088f, 0.19f, 0}, 0.04f, true, palette::kPanelText, TextMesh::Anchor::MiddleRight);
    text(scene, keypad, "Unit", {0.094f, 0.19f, 0}, 0.03f, true, palette::kPanelDim, TextMesh::Anchor::MiddleLeft).text = "M";
    const vec2 key{0.075f, 0.058f};
    const auto keyAt = [](int column, int row) {
        return vec3(-0.085f + 0.085f * static_cast<float>(column), 0.115f - 0.066f * static_cast<float>(row), 0.0f);
    };
    for (int digit = 1; digit <= 9; ++digit)
        button(scene, keypad, "MoneyInput_" + std::to_string(digit) + "Button", keyAt((digit - 1) % 3, (digit - 1) / 3), key,
               {std::to_string(digit).c_str(), nullptr});
    button(scene, keypad, "MoneyInput_DotButton", keyAt(0, 3), key, {".", nullptr});
    button(scene, keypad, "MoneyInput_0Button", keyAt(1, 3), key, {"0", nullptr});
    button(scene, keypad, "MoneyInput_DeleteButton", keyAt(2, 3), key, {"<", nullptr});
    button(scene, keypad, "TradeMenu_MoneyInputOKButton", {0, -0.22f, 0}, {0.245f, key.y}, {"OK", nullptr}, palette::kSeats[1]);
    return money;
}

// One side's column: its heading, its slots, the cash it pays (a button: tap to type it) and
// the total it hands over.
GameObject& buildSide(engine::Scene& scene, GameObject& root, bool left, tycoon::TradeMenuScript& menu, TradeMenuLook& look) {
    const kit::Builder ui(scene, kUiLayer);
    const float x = left ? -kSideX : kSideX;
    GameObject& panel = child(scene, root, left ? "LeftPanel" : "RightPanel", {x, 0, 0});
    const size_t side = left ? 0 : 1;
    // A slot on this side for every square that can change hands.
    if (GameObject* board = scene.find("Board", true))
        for (engine::Transform* square : board->transform().children()) {
            const auto* land = square->gameObject().getComponent<LandScript>();
            if (!land || !isTradeable(land->type)) continue;
            const std::string& id = square->gameObject().name;
            look.slots[side].push_back(buildSlot(ui, panel, (left ? "TradeMenu_L_" : "TradeMenu_R_") + id, std::stoi(id)));
        }
    TextMesh& none = text(scene, root, left ? "LeftEmpty" : "RightEmpty", {x, kListTop - 3.0f * kSlotStep, 0}, 0.028f, false,
                          palette::kPanelDim);
    say(none, {"no squares", "нет полей"});
    look.empty[side] = &none;

    const float headY = kTop - 0.115f, edge = x + kSideLeft;
    if (left) {
        look.giveHeader = &text(scene, root, "GiveHeader", {edge, headY, 0}, 0.03f, true, palette::kPanelText, TextMesh::Anchor::MiddleLeft);
    } else {
        menu.opponentNames.push_back(&text(scene, root, "OpponentName", {edge, headY, 0}, 0.03f, true, palette::kPanelText,
                                           TextMesh::Anchor::MiddleLeft));
        look.getVerb = &text(scene, root, "GetHeader", {edge, headY, 0}, 0.03f, true, palette::kPanelText, TextMesh::Anchor::MiddleLeft);
    }

    const vec2 cashSize{kSideWidth, 0.056f};
    GameObject& cash = child(scene, root, left ? "TradeMenu_ChangeGiveButton" : "TradeMenu_ChangeGetButton", {x, kCashY, 0});
    cash.addComponent<engine::BoxCollider>().setSize({cashSize.x, cashSize.y, 0.02f});
    shape(scene, cash, "Plate", {0, 0, 0.003f}, cashSize, 0.012f, kStrip);
    shape(scene, cash, "Edge", {0, 0, 0.002f}, cashSize, 0.012f, palette::kPanelEdge, 0.0025f);
    say(text(scene, cash, "Label", {kSideLeft + 0.02f, 0, 0}, 0.028f, false, palette::kPanelDim, TextMesh::Anchor::MiddleLeft),
        {"Cash", "Деньги"});
    TextMesh& amount = text(scene, cash, "Amount", {-kSideLeft - 0.05f, 0, 0}, 0.036f, true, palette::kPanelText,
                            TextMesh::Anchor::MiddleRight);
    (left ? menu.giveCash : menu.getCash) = &amount;
    // A pencil: the amount is typed here.
    GameObject& pencil = child(scene, cash, "Pencil", {-kSideLeft - 0.025f, 0, 0});
    pencil.transform().setLocalRotation(engine::Transform::euler({0, 0, 45.0f}));
    shape(scene, pencil, "Body", {0, 0, 0}, {0.006f, 0.026f}, 0.001f, palette::kPanelDim);
    (left ? menu.giveValue : menu.getValue) =
        &text(scene, root, left ? "GiveValue" : "GetValue", {edge, kCashY - 0.058f, 0}, 0.026f, false, palette::kPanelDim,
              TextMesh::Anchor::MiddleLeft);
    return panel;
}

// The notice that the opponent will not have the offer as it stands.
GameObject& buildRefusal(engine::Scene& scene, GameObject& root, TradeMenuLook& look) {
    constexpr vec2 size{0.5f, 0.22f};
    GameObject& notice = child(scene, root, "NegativeResultPopup", {0, 0.02f, -0.04f});
    touchStop(notice, size);
    shape(scene, notice, "Shadow", {0.006f, -0.008f, 0.012f}, size + vec2(0.01f), kCorner + 0.005f, {0, 0, 0, 0.5f});
    shape(scene, notice, "Background", {0, 0, 0.010f}, size, kCorner, palette::kPanel);
    shape(scene, notice, "Edge", {0, 0, 0.009f}, size, kCorner, palette::kBankrupt, 0.0025f);
    look.refusal = &paragraph(scene, notice, "Text", 0.045f, 0.034f, true, palette::kPanelText, size.x);
    button(scene, notice, "TradeMenu_NegativeReultOKButton", {0, -0.055f, 0}, {0.2f, kButtonHeight}, {"OK", nullptr});
    notice.setActive(false);
    return notice;
}

// ---- The announcement ----

// Fits each side's list into its box and says "nothing" for a side that hands nothing over.
class TradeInfoLook : public engine::Component {
public:
    tycoon::TradeInfoMenu* menu = nullptr;
    std::array<TextMesh*, 2> nothing{};
    vec2 box{0.0f};

    // After the announcement's own onEnable (added after it), which writes the lists.
    void onEnable() override {
        if (!menu) return;
        const std::array<TextMesh*, 2> lists{menu->aCash, menu->bCash};
        const std::array<TextMesh*, 2> names{menu->aTitle, menu->bTitle};
        for (size_t i = 0; i < 2; ++i) {
            if (names[i]) fit(*names[i], 0.034f, box.x);
            TextMesh* list = lists[i];
            if (!list) continue;
            // Measured without the blank lines each entry ends in.
            TextMesh probe;
            probe.text = list->text;
            while (!probe.text.empty() && probe.text.back() == '\n') probe.text.pop_back();
            probe.bold = list->bold;
            probe.lineSpacing = list->lineSpacing;
            fit(probe, 0.03f, box.x);
            if (const float h = probe.layoutLocal().height(); h > box.y) probe.characterSize *= box.y / h;
            list->characterSize = probe.characterSize;
            if (nothing[i]) nothing[i]->gameObject().setActive(probe.text.empty());
        }
    }
};

}  // namespace

GameObject& buildTradeMenu(engine::Scene& scene, GameObject& parent) {
    GameObject& root = card(scene, parent, "TradeMenu", kHeight, kWidth);
    // The card takes the touches that miss its buttons, so none reaches what lies behind it.
    touchStop(root, {kWidth, kHeight});
    auto& menu = root.addComponent<tycoon::TradeMenuScript>();
    auto& look = root.addComponent<TradeMenuLook>();
    look.menu = &menu;
    menu.title = &text(scene, root, "Title", {0, kTop - 0.05f, 0}, 0.042f);
    shape(scene, root, "Divider", {0, kListTop - 6.5f * kSlotStep, 0.008f}, {0.003f, 14.0f * kSlotStep}, 0.001f, palette::kPanelEdge);
    menu.leftPanel = &buildSide(scene, root, true, menu, look);
    menu.rightPanel = &buildSide(scene, root, false, menu, look);
    buildMarks(scene, menu);

    const float buttonsY = -kTop + 0.065f;
    GameObject& submit = button(scene, root, "TradeMenu_SubmitButton", {-0.165f, buttonsY, 0}, {0.3f, kButtonHeight}, {"", nullptr},
                                palette::kSeats[1]);
    for (engine::Transform* c : submit.transform().children())
        if (auto* label = c->gameObject().getComponent<TextMesh>()) look.submitLabel = label;
    menu.cancelButton =
        &button(scene, root, "TradeMenu_CancelButton", {0.165f, buttonsY, 0}, {0.3f, kButtonHeight}, {"CANCEL", "ОТМЕНА"});
    menu.declineButton =
        &button(scene, root, "TradeMenu_DeclineButton", {0.165f, buttonsY, 0}, {0.3f, kButtonHeight}, {"DECLINE", "ОТКЛОНИТЬ"});

    menu.moneyInput = &buildKeypad(scene, root, look);
    menu.negativeResultPopup = &buildRefusal(scene, root, look);
    return root;
}

GameObject& buildTradeInfoMenu(engine::Scene& scene, GameObject& parent) {
    constexpr float width = 0.72f, height = 0.6f, top = height / 2.0f, columnX = 0.18f;
    GameObject& root = card(scene, parent, "TradeInfoMenu", height, width);
    auto& menu = root.addComponent<tycoon::TradeInfoMenu>();
    auto& look = root.addComponent<TradeInfoLook>();
    look.menu = &menu;
    look.box = {width / 2.0f - 0.05f, 0.29f};
    say(text(scene, root, "Title", {0, top - 0.05f, 0}, 0.044f), {"TRADE", "СДЕЛКА"});
    shape(scene, root, "Divider", {0, top - 0.27f, 0.008f}, {0.003f, 0.36f}, 0.001f, palette::kPanelEdge);
    for (size_t i = 0; i < 2; ++i) {
        const float x = i == 0 ? -columnX : columnX;
        const std::string side = i == 0 ? "A" : "B";
        (i == 0 ? menu.aTitle : menu.bTitle) = &text(scene, root, side + "Title", {x, top - 0.115f, 0}, 0.034f);
        say(text(scene, root, side + "Gives", {x, top - 0.15f, 0}, 0.024f, false, palette::kPanelDim), {"gives", "отдаёт"});
        TextMesh& list = text(scene, root, side + "Cash", {x, top - 0.185f, 0}, 0.03f, true, palette::kPanelText,
                              TextMesh::Anchor::UpperCenter);
        list.alignment = engine::TextAlignment::Center;
        list.lineSpacing = 0.62f;
        (i == 0 ? menu.aCash : menu.bCash) = &list;
        look.nothing[i] = &say(text(scene, root, side + "Nothing", {x, top - 0.2f, 0}, 0.028f, false, palette::kPanelDim),
                               {"nothing", "ничего"});
    }
    button(scene, root, "TradeInfoMenu_OKButton", {0, -top + 0.065f, 0}, {0.3f, kButtonHeight}, {"OK", nullptr}, palette::kSeats[1]);
    return root;
}

}  // namespace scenes
