/*
 * Assembles the parts of a popup from objects that kit::Builder makes on kUiLayer. The small
 * helpers child, shape and text wrap the builder, and buttons, cards, bands and price rows are put
 * together from them. Parts meet by name and by pointer: withKey looks for the "Label" child that
 * button makes, so it has to come after button, and priceTables stores the texts returned by row
 * in the price scripts. PawnDisc is the one piece that keeps working after it is built, copying a
 * colour at each update.
 */
#include "scenes/CardKit.h"

#include <array>

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/l10n/TextTranslaterScript.h"
#include "game/ui/ButtonKeyScript.h"
#include "scenes/GameLook.h"
#include "scenes/Kit.h"
#include "game/ui/PriceDetailsScript.h"

namespace scenes::cards {

using engine::GameObject;
using engine::TextMesh;
using glm::vec2;
using glm::vec3;
using glm::vec4;

// English goes straight into the mesh, while Russian waits in a TextTranslaterScript on the same
// object. Each call adds another such component, so call it once per text.
TextMesh& say(TextMesh& t, Words words) {
    t.text = words.english;
    t.gameObject().addComponent<tycoon::TextTranslaterScript>().text = words.russian;
    return t;
}

GameObject& child(engine::Scene& scene, GameObject& parent, std::string name, vec3 at) {
    return kit::Builder(scene, kUiLayer).child(parent, std::move(name), at);
}

GameObject& shape(engine::Scene& scene, GameObject& parent, std::string name, vec3 at, vec2 size, float radius, const vec4& color,
                  float thickness) {
    return kit::Builder(scene, kUiLayer).shape(parent, std::move(name), at, kit::roundedRect(size, radius, thickness), color);
}

TextMesh& text(engine::Scene& scene, GameObject& parent, std::string name, vec3 at, float height, bool bold, const vec4& color,
               TextMesh::Anchor anchor) {
    return kit::Builder(scene, kUiLayer).text(parent, std::move(name), at, {height, bold, color, anchor});
}

TextMesh& paragraph(engine::Scene& scene, GameObject& parent, std::string name, float y, float height, bool bold, const vec4& color,
                    float width) {
    TextMesh& t = text(scene, parent, std::move(name), {0, y, 0}, height, bold, color);
    // Leaves 0.035 free on either side of the centred text: on the default card, 0.56 wide, lines
    // wrap at 0.49.
    t.maxWidth = width - 0.07f;
    t.alignment = engine::TextAlignment::Center;
    return t;
}

GameObject& button(engine::Scene& scene, GameObject& parent, std::string name, vec3 at, vec2 size, Words label, const vec4& fill) {
    GameObject& b = child(scene, parent, std::move(name), at);
    b.addComponent<engine::BoxCollider>().setSize({size.x, size.y, 0.02f});
    // The label stands at z 0, so 0.002 puts the plate just behind it.
    shape(scene, b, "Plate", {0, 0, 0.002f}, size, 0.012f, fill);
    kit::pressable(kit::Builder(scene, kUiLayer), b, size, 0.012f);
    // A word longer in one language than the other still sits inside its button.
    TextMesh& caption = kit::fitted(text(scene, b, "Label", vec3(0.0f), kButtonHeight * 0.5f), size.x - 0.016f);
    // Without Russian words no translator is attached, so nothing added here competes with the
    // caption the screen writes.
    if (label.russian) say(caption, label);
    else caption.text = label.english;
    return b;
}

GameObject& withKey(engine::Scene& scene, GameObject& button, vec2 size, Words keyName, std::string keys) {
    // A button 0.24 by 0.062 counts as wide, since 3 * 0.062 = 0.186; one 0.15 wide with the same
    // height gets its key underneath.
    const bool beside = size.x >= 3.0f * size.y;
    TextMesh* label = nullptr;
    // The label is found by its object name among the direct children, so the name must stay the
    // same as in button. If there is none, the key is still added and just the label's shift is
    // skipped.
    for (engine::Transform* c : button.transform().children())
        if (c->gameObject().name == "Label") label = c->gameObject().getComponent<TextMesh>();
    TextMesh& key = text(scene, button, "Key", vec3(0.0f), size.y * 0.3f, false);
    say(key, keyName);
    if (beside) {
        // On the 0.24 by 0.062 button the label moves 0.031 to the left and the key ends at x =
        // 0.12 - 0.0155 = 0.1045. The MiddleRight anchor makes that point the key's right end, so
        // a longer key name grows towards the label and not over the edge.
        if (label) label->gameObject().transform().setLocalPosition({-size.y * 0.5f, 0, 0});
        key.gameObject().transform().setLocalPosition({size.x / 2.0f - size.y * 0.25f, 0, 0});
        key.anchor = TextMesh::Anchor::MiddleRight;
    } else {
        if (label) label->gameObject().transform().setLocalPosition({0, size.y * 0.14f, 0});
        key.gameObject().transform().setLocalPosition({0, -size.y * 0.28f, 0});
    }
    button.addComponent<tycoon::ButtonKeyScript>().keys = std::move(keys);
    return button;
}

GameObject& card(engine::Scene& scene, GameObject& parent, std::string name, float height, float width) {
    GameObject& root = child(scene, parent, std::move(name));
    root.setActive(false);
    root.transform().setPosition({kUiOriginX, 0.0f, -0.1f});
    // Each layer needs its own depth: shadow 0.012, face 0.010, edge 0.009, then band 0.008 and
    // picture 0.006 in front of them. The shadow is 0.005 larger on each side but shifted, so it
    // shows 0.013 at the right and 0.015 below, and nothing at the left or top.
    shape(scene, root, "Shadow", {0.008f, -0.01f, 0.012f}, {width + 0.01f, height + 0.01f}, kCorner + 0.005f, {0, 0, 0, 0.45f});
    shape(scene, root, "Background", {0, 0, 0.010f}, {width, height}, kCorner, palette::kPanel);
    shape(scene, root, "Edge", {0, 0, 0.009f}, {width, height}, kCorner, palette::kPanelEdge, 0.0025f);
    return root;
}

GameObject& band(engine::Scene& scene, GameObject& root, float top, float width, const vec4& color) {
    // The band covers the stretch from 0.012 to 0.048 below the card's top edge and stops 0.02
    // short of each side.
    return shape(scene, root, "Band", {0, top - 0.03f, 0.008f}, {width - 0.04f, 0.036f}, 0.01f, color);
}

engine::MeshRenderer& picture(engine::Scene& scene, GameObject& parent, float y) {
    engine::MeshRenderer& r = kit::Builder(scene, kUiLayer).picture(parent, "PopupImage", {0, y, 0.006f});
    fitPopupImage(r, kPictureWidth);
    return r;
}

void PawnDisc::update() {
    // The pointers are filled in by pawnSlot after the component is added, so they are checked
    // before use.
    if (!slot || !disc || !disc->sharedMaterial()) return;
    const engine::Material* m = slot->sharedMaterial();
    // Copied at every update, so a slot given another material is followed without a call; a slot
    // with no material shows the panel edge colour. The colour is written into the material
    // itself, so whatever else uses that material changes too.
    disc->sharedMaterial()->color = m ? m->color : palette::kPanelEdge;
}

engine::MeshRenderer& pawnSlot(engine::Scene& scene, GameObject& parent, std::string name, vec3 at, float diameter) {
    engine::MeshRenderer& slot = kit::Builder(scene, kUiLayer).picture(parent, std::move(name), at);
    auto& look = slot.gameObject().addComponent<PawnDisc>();
    look.slot = &slot;
    // A square whose corner radius is half its side is a circle: 0.042 across gives a radius of
    // 0.021. As a child of the slot, the disc moves with it.
    look.disc = shape(scene, slot.gameObject(), "Disc", {0, 0, 0.004f}, {diameter, diameter}, diameter / 2.0f, palette::kPanelEdge)
                    .getComponent<engine::MeshRenderer>();
    return slot;
}

// A row of a price table: the label at the left, the amount at the right.
TextMesh& row(engine::Scene& scene, GameObject& table, Words label, float y, float height) {
    // The English label also names both objects, as in "Label_Rent" and "Value_Rent", so it must
    // not be null.
    const std::string name = label.english;
    say(text(scene, table, "Label_" + name, {-kInset, y, 0}, height, false, palette::kPanelDim, TextMesh::Anchor::MiddleLeft), label);
    return text(scene, table, "Value_" + name, {kInset, y, 0}, height, true, palette::kPanelText, TextMesh::Anchor::MiddleRight);
}

namespace {
tycoon::PriceDetailsScript& priceTable(engine::Scene& scene, GameObject& root, const char* name, float top) {
    return child(scene, root, name, {0, top, 0}).addComponent<tycoon::PriceDetailsScript>();
}
}  // namespace

PriceTables priceTables(engine::Scene& scene, GameObject& root, float top) {
    PriceTables out;
    const float step = 0.037f;
    tycoon::PriceDetailsScript& land = priceTable(scene, root, "LandPriceDetails", top);
    GameObject& lt = land.gameObject();
    land.normalRent = &row(scene, lt, {"Rent", "Рента"}, 0);
    land.karvonyRent = &row(scene, lt, {"Whole group", "Вся группа"}, -step);
    const std::array<Words, 4> houses = {{{"1 house", "1 дом"}, {"2 houses", "2 дома"}, {"3 houses", "3 дома"}, {"4 houses", "4 дома"}}};
    // Rents without houses take rows 0 and 1, so i houses past the first land on row i + 2: one
    // house at -0.074, four at -0.185, and the hotel follows on row 6.
    for (size_t i = 0; i < 4; ++i) land.houseRents[i] = &row(scene, lt, houses[i], -step * static_cast<float>(i + 2));
    // Must agree with the number of houseRents entries filled by the loop above.
    land.houseRentCount = 4;
    land.hotelRent = &row(scene, lt, {"Hotel", "Отель"}, -step * 6);
    land.housePrice = &row(scene, lt, {"House price", "Цена дома"}, -step * 7);
    land.mortgageValue = &row(scene, lt, {"Mortgage value", "Залог"}, -step * 8);
    out.land = &land;

    // Both tables start at the same top as the land's and none is hidden here, so the user of the
    // result has to show one at a time.
    for (bool transport : {true, false}) {
        tycoon::PriceDetailsScript& t = priceTable(scene, root, transport ? "TransportPriceDetails" : "CompanyPriceDetails", top);
        GameObject& o = t.gameObject();
        t.normalRent = &row(scene, o, transport ? Words{"Rent", "Рента"} : Words{"Rent per dice point", "Рента за очко"}, 0);
        t.mortgageValue = &row(scene, o, {"Mortgage value", "Залог"}, -step);
        // Row 2 is left empty because this text is centred on its position and, when it wraps,
        // grows upwards as well as down.
        say(paragraph(scene, o, "Rule", -step * 3, 0.03f, false, palette::kPanelDim),
            transport ? Words{"Rent doubles with each transport owned", "Рента удваивается с каждым транспортом"} : Words{"Rent doubles with both companies", "С обеими компаниями рента вдвое"});
        (transport ? out.transport : out.company) = &t;
    }
    return out;
}

}  // namespace scenes::cards
