// The board as players see it: a wooden frame on a dark table, the ring of cream cards with the
// colour bands of their groups, titles in the current language and prices that turn to read
// upright from the camera in use, printed icons for the squares that are not countries, the
// models of the pieces the squares place (owner chips, mortgage plaques, houses and hotels) and
// the four pawns, each of its own shape in its seat's colour.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TextMesh.h"
#include "engine/render/UprightLabels.h"
#include "game/board/BoardData.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/dice/DiceController.h"
#include "game/players/PawnScript.h"
#include "game/setup/GameManager.h"
#include "game/setup/StringFormatter.h"
#include "game/turn/PawnController.h"
#include "scenes/GameLook.h"
#include "scenes/Kit.h"
#include "scenes/Palette.h"
#include "scenes/PopupImages.h"
#include "scenes/SquareIcons.h"

namespace scenes {
namespace {

using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::MeshRenderer;
using engine::TextMesh;
using glm::vec2;
using glm::vec3;
using glm::vec4;

// A square's card, in the square's own frame (x along the side, z towards the middle of the
// board, origin where the pawns stand): 0.5 inwards to the ring's inner edge, kOutward out to its
// outer edge. Corners are as deep both ways.
constexpr float kInward = 0.5f;
constexpr float kOutward = 1.2f;
constexpr float kGap = 0.04f;         // the frame showing between cards
constexpr float kCardHeight = 0.06f;  // cards' tops lie in the board's plane, y = 0
constexpr float kBandDepth = 0.3f;    // the colour band along the inner edge, under the houses
constexpr float kRingOuter = 5.0f + kOutward;
constexpr float kFrameHalf = kRingOuter + 0.3f;
constexpr float kFrameTop = -0.01f;
constexpr float kFeltTop = 0.021f;  // the dice table's cloth

// Label boxes, square and centred in the part of the card nothing stands on, so a turned label
// keeps its room.
constexpr float kLabelBox = 0.9f;
constexpr float kCornerLabelBox = 1.3f;
constexpr float kLabelLift = 0.003f;  // above the card, below the pieces
constexpr float kPawnScale = 1.3f;     // the pawn models are drawn for 1 and stand 0.65 high

bool isCorner(int id) { return id % 10 == 0; }

// The card's centre and size in the square's frame.
void cardShape(int id, vec3& centre, vec3& size) {
    const float depth = kInward + kOutward;
    if (isCorner(id)) {
        centre = {(kOutward - kInward) / 2.0f, -kCardHeight / 2.0f, (kInward - kOutward) / 2.0f};
        size = {depth - kGap, kCardHeight, depth - kGap};
    } else {
        centre = {0.0f, -kCardHeight / 2.0f, (kInward - kOutward) / 2.0f};
        size = {1.0f - kGap, kCardHeight, depth - kGap};
    }
}

// Where the label sits in the square's frame.
vec3 labelCentre(const tycoon::SquareData& s) {
    if (s.type == tycoon::LandType::Start) return {0.75f, kLabelLift, -0.22f};
    if (isCorner(s.id)) return {(kOutward - kInward) / 2.0f, kLabelLift, (kInward - kOutward) / 2.0f};
    // Out of the way of the owner's chip and the pawns, which stand around the square's origin.
    return {0.0f, kLabelLift, -kOutward + 0.02f + kLabelBox / 2.0f};
}

glm::mat4 trs(const vec3& t, const glm::quat& r = glm::quat(1, 0, 0, 0), const vec3& s = vec3(1.0f)) {
    return glm::translate(glm::mat4(1.0f), t) * glm::mat4_cast(r) * glm::scale(glm::mat4(1.0f), s);
}

std::shared_ptr<Material> lit(const vec4& color, float specular = 0.0f, float shininess = 32.0f) {
    auto m = Material::create(color, true);
    m->specular = specular;
    m->shininess = shininess;
    return m;
}

// ---- labels ----

// A text child of a label at y, fitted into width (shrunk, never grown).
TextMesh& addText(const kit::Builder& objects, engine::Transform& label, const kit::TextStyle& style, const std::string& content,
                  float y, float width) {
    TextMesh& t = objects.text(label, "Text", {0.0f, y, 0.0f}, style, content);
    t.alignment = engine::TextAlignment::Center;
    const float w = t.layoutLocal().width;
    if (w > width) t.characterSize *= width / w;
    return t;
}

// A title in one line, or two when that lets it be larger: split at the space that leaves the
// longer half shortest.
std::string wrapTitle(const std::string& title, float height, bool bold, float width) {
    TextMesh probe;
    probe.characterSize = height;
    probe.bold = bold;
    probe.text = title;
    const float whole = probe.layoutLocal().width;
    if (whole <= width) return title;
    std::string best = title;
    float bestWidth = whole;
    for (size_t i = title.find(' '); i != std::string::npos; i = title.find(' ', i + 1)) {
        probe.text = title.substr(0, i);
        const float a = probe.layoutLocal().width;
        probe.text = title.substr(i + 1);
        const float b = probe.layoutLocal().width;
        if (std::max(a, b) < bestWidth) {
            bestWidth = std::max(a, b);
            best = title.substr(0, i) + "\n" + title.substr(i + 1);
        }
    }
    return best;
}

// The printing inks of the drawn pictures, shared by every card.
struct Inks {
    std::shared_ptr<Material> chest, tax, transport, dark;
    const std::shared_ptr<Material>& of(icons::Ink ink) const {
        switch (ink) {
            case icons::Ink::Chest: return chest;
            case icons::Ink::Tax: return tax;
            case icons::Ink::Transport: return transport;
            default: return dark;
        }
    }
};

// The printed picture of a square without a glyph of its own, in a label's plane, size s.
void flatIcon(const kit::Builder& objects, engine::Transform& label, const tycoon::SquareData& s, vec2 at, float size,
              const Inks& inks) {
    const icons::Drawing d = icons::drawing(s, at, size);
    if (d.shape.empty()) return;
    objects.shape(label, "Icon", {0.0f, 0.0f, -0.0005f}, d.shape.mesh(), inks.of(d.ink));
    if (!d.detail.empty()) {
        // Details are cut out of the picture: drawn in the card's colour just above it.
        objects.shape(label, "IconDetail", {0.0f, 0.0f, -0.001f}, d.detail.mesh(), palette::kTile);
    }
}

// The label of one square: a flat object whose children are its lines and picture, in a box of
// box x box units centred on it.
GameObject& buildLabel(const kit::Builder& objects, engine::Transform& root, const tycoon::SquareData& s,
                       const std::string& title, const Inks& inks) {
    GameObject& label = objects.child(root, "Label" + std::to_string(s.id));
    engine::Transform& t = label.transform();
    const bool corner = isCorner(s.id);
    const float box = corner ? (s.type == tycoon::LandType::Start ? 0.8f : kCornerLabelBox) : kLabelBox;
    const float w = box * 0.96f, top = box / 2.0f, bottom = -box / 2.0f;
    using A = TextMesh::Anchor;
    const bool hasPrice = tycoon::isOwnable(s.type);
    int amount = hasPrice ? s.price : 0;
    if (s.type == tycoon::LandType::Tax) amount = s.tax;
    if (s.type == tycoon::LandType::Jail) amount = s.tax;
    if (s.type == tycoon::LandType::Parking) amount = s.bonus;
    if (s.type == tycoon::LandType::Start) amount = tycoon::GameManager::bonusOnPassingStart;

    if (s.type == tycoon::LandType::Land) {
        const float h = 0.25f;
        addText(objects, t, {h, true, palette::kInk, A::UpperCenter}, wrapTitle(title, h, true, w), top - 0.01f, w);
        addText(objects, t, {0.23f, true, palette::kPriceInk, A::LowerCenter}, tycoon::StringFormatter::formatMoney(amount),
                bottom + 0.01f, w);
        return label;
    }
    const float titleH = corner ? 0.27f : 0.19f;
    TextMesh& titleText =
        addText(objects, t, {titleH, true, palette::kInk, A::UpperCenter}, wrapTitle(title, titleH, true, w), top - 0.01f, w);
    float upper = top - 0.01f - titleText.layoutLocal().height(), lower = bottom + 0.01f;
    if (amount > 0) {
        const std::string text = (s.type == tycoon::LandType::Start || s.type == tycoon::LandType::Parking ? "+" : "") +
                                 tycoon::StringFormatter::formatMoney(amount);
        TextMesh& amountText =
            addText(objects, t, {corner ? 0.25f : 0.21f, true, palette::kPriceInk, A::LowerCenter}, text, lower, w);
        lower += amountText.layoutLocal().height();
    }
    // The picture fills the room left between the title and the amount.
    const float room = std::max(0.1f, upper - lower - 0.03f), iconY = (upper + lower) / 2.0f;
    const std::string glyph = icons::glyph(s);
    if (!glyph.empty()) {
        float size = std::min(corner ? 0.62f : 0.42f, room);
        if (s.type == tycoon::LandType::Parking) size *= 0.62f;
        addText(objects, t, {size, true, icons::glyphColor(s), A::MiddleCenter}, glyph, iconY, w);
    }
    flatIcon(objects, t, s, {0.0f, iconY}, std::min(corner ? 0.55f : 0.36f, room * 0.85f), inks);
    return label;
}

// ---- pieces and pawns ----

// A visible model under a piece template: the piece is scaled by its square's placement table
// and by the square's height scale, so the model undoes both and is authored in world units.
vec3 pieceWorldScale(const vec3& pieceScale) { return pieceScale * vec3(1.0f, kSquareHeightScale, 1.0f); }

void addPieceModel(const kit::Builder& objects, GameObject& piece, const vec3& pieceScale, std::shared_ptr<const Mesh> mesh,
                   std::shared_ptr<Material> material, const vec3& offset = vec3(0.0f)) {
    GameObject& model =
        objects.shape(piece, "Model", offset / pieceWorldScale(pieceScale), std::move(mesh), std::move(material));
    model.transform().setLocalScale(vec3(1.0f) / pieceWorldScale(pieceScale));
}

// A box with a gabled roof along x, standing on y = bottom.
std::shared_ptr<Mesh> houseMesh(float width, float depth, float wallHeight, float roofHeight, float bottom) {
    auto body = Mesh::roundedBox({width, wallHeight, depth}, 0.0f, 0);  // too small for rounded edges to show
    const float hw = width / 2.0f + 0.01f, hd = depth / 2.0f + 0.015f, y0 = bottom + wallHeight, y1 = y0 + roofHeight;
    // Two roof slopes and two gable ends.
    std::vector<vec3> p = {{-hw, y0, -hd}, {hw, y0, -hd}, {hw, y1, 0}, {-hw, y1, 0},   // front slope
                           {hw, y0, hd},   {-hw, y0, hd}, {-hw, y1, 0}, {hw, y1, 0},   // back slope
                           {-hw + 0.012f, y0, -hd + 0.015f}, {-hw + 0.012f, y0, hd - 0.015f}, {-hw + 0.012f, y1 - 0.008f, 0},
                           {hw - 0.012f, y0, hd - 0.015f}, {hw - 0.012f, y0, -hd + 0.015f}, {hw - 0.012f, y1 - 0.008f, 0}};
    std::vector<std::uint32_t> idx = {0, 3, 2, 0, 2, 1, 4, 7, 6, 4, 6, 5, 8, 10, 9, 11, 13, 12};
    auto roof = Mesh::fromArrays(p, idx);
    // Each slope keeps its own flat normal.
    roof->normals.assign(p.size(), vec3(0));
    auto faceNormal = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        return glm::normalize(glm::cross(p[b] - p[a], p[c] - p[a]));
    };
    for (std::uint32_t i : {0u, 1u, 2u, 3u}) roof->normals[i] = faceNormal(0, 3, 2);
    for (std::uint32_t i : {4u, 5u, 6u, 7u}) roof->normals[i] = faceNormal(4, 7, 6);
    for (std::uint32_t i : {8u, 9u, 10u}) roof->normals[i] = faceNormal(8, 10, 9);
    for (std::uint32_t i : {11u, 12u, 13u}) roof->normals[i] = faceNormal(11, 13, 12);
    return Mesh::combine({{body, trs({0, bottom + wallHeight / 2.0f, 0})}, {roof, glm::mat4(1.0f)}});
}

}  // namespace

// The four pawns' bodies: a classic pawn, a castle, a bishop and a crown, about 0.5 high on a
// base of radius 0.13, standing on y = 0.
std::shared_ptr<engine::Mesh> pawnModel(int shape, int seg) {
    std::vector<vec2> base = {{0.0f, 0.0f}, {0.135f, 0.0f}, {0.135f, 0.035f}, {0.115f, 0.055f}, {0.10f, 0.07f}};
    auto lathe = [&](std::vector<vec2> rest) {
        std::vector<vec2> p = base;
        p.insert(p.end(), rest.begin(), rest.end());
        return Mesh::lathe(p, seg);
    };
    auto ball = [&](float y, float r) { return Mesh::Part{Mesh::sphere(10, 20), trs({0, y, 0}, glm::quat(1, 0, 0, 0), vec3(2 * r))}; };
    switch (shape & 3) {
        case 0:  // pawn
            return Mesh::combine({{lathe({{0.075f, 0.12f}, {0.055f, 0.27f}, {0.085f, 0.29f}, {0.085f, 0.31f}, {0.04f, 0.33f}, {0.0f, 0.33f}}),
                                   glm::mat4(1.0f)},
                                  ball(0.40f, 0.085f)});
        case 1: {  // castle with four merlons
            std::vector<Mesh::Part> parts = {
                {lathe({{0.08f, 0.10f}, {0.07f, 0.34f}, {0.105f, 0.37f}, {0.105f, 0.43f}, {0.07f, 0.43f}, {0.07f, 0.41f}, {0.0f, 0.41f}}),
                 glm::mat4(1.0f)}};
            for (int i = 0; i < 4; ++i) {
                const float a = glm::half_pi<float>() * static_cast<float>(i) + glm::quarter_pi<float>();
                parts.push_back({Mesh::roundedBox({0.06f, 0.06f, 0.045f}, 0.008f, 1),
                                 trs({0.085f * std::cos(a), 0.46f, 0.085f * std::sin(a)},
                                     glm::angleAxis(-a, vec3(0, 1, 0)))});
            }
            return Mesh::combine(parts);
        }
        case 2:  // bishop: a tall mitre with a knob
            return Mesh::combine({{lathe({{0.07f, 0.12f}, {0.05f, 0.26f}, {0.08f, 0.28f}, {0.05f, 0.30f}, {0.075f, 0.36f},
                                          {0.07f, 0.42f}, {0.045f, 0.47f}, {0.0f, 0.50f}}),
                                   glm::mat4(1.0f)},
                                  ball(0.515f, 0.03f)});
        default: {  // crown: a ring with five points on a stem
            std::vector<Mesh::Part> parts = {
                {lathe({{0.075f, 0.12f}, {0.055f, 0.25f}, {0.095f, 0.30f}, {0.11f, 0.37f}, {0.09f, 0.37f}, {0.08f, 0.33f}, {0.0f, 0.33f}}),
                 glm::mat4(1.0f)}};
            for (int i = 0; i < 5; ++i) {
                const float a = glm::two_pi<float>() * static_cast<float>(i) / 5.0f;
                const vec3 at{0.1f * std::cos(a), 0.0f, 0.1f * std::sin(a)};
                parts.push_back({Mesh::cone(8), trs(at + vec3(0, 0.41f, 0), glm::quat(1, 0, 0, 0), vec3(0.05f, 0.08f, 0.05f))});
                parts.push_back({Mesh::sphere(), trs(at + vec3(0, 0.455f, 0), glm::quat(1, 0, 0, 0), vec3(0.03f))});
            }
            return Mesh::combine(parts);
        }
    }
}

namespace {

// The board's wooden frame: a slab under the ring and the dice table, with a raised rim around
// the ring. The frame lies in the background colour of the cameras, which is the table.
void buildFrame(const kit::Builder& objects) {
    auto wood = lit(palette::kFrame, 0.12f, 24.0f);
    const float slabHeight = 0.29f;
    std::vector<Mesh::Part> frame = {
        {Mesh::roundedBox({2 * kFrameHalf, slabHeight, 2 * kFrameHalf}, 0.08f, 3), trs({0, kFrameTop - slabHeight / 2, 0})}};
    const float rimWidth = kFrameHalf - kRingOuter - 0.04f, rimHeight = 0.05f;
    const float rimAt = kFrameHalf - rimWidth / 2.0f;
    for (int side = 0; side < 4; ++side) {
        const glm::quat r = glm::angleAxis(glm::half_pi<float>() * static_cast<float>(side), vec3(0, 1, 0));
        frame.push_back({Mesh::roundedBox({2 * kFrameHalf - 0.02f, rimHeight, rimWidth}, 0.02f, 2),
                         glm::mat4_cast(r) * trs({0, kFrameTop + rimHeight / 2 - 0.01f, rimAt})});
    }
    // Drawn after the cards and the cloth that cover most of it, so little of it is shaded.
    wood->renderQueue = Material::kGeometryQueue + 10;
    objects.shape(nullptr, "Frame", vec3(0.0f), Mesh::combine(frame), wood);
}

}  // namespace

void buildBoardLook(engine::Scene& scene, const tycoon::BoardLoad& board, tycoon::LandsController& lands,
                    tycoon::PawnController& pawns) {
    engine::RenderWorld& world = engine::RenderWorld::of(scene.engine());
    world.ambientLight = {0.46f, 0.48f, 0.53f};
    world.ambientGroundLight = {0.24f, 0.22f, 0.21f};

    const kit::Builder objects(scene);
    buildFrame(objects);

    Inks inks;
    inks.chest = kit::flat(palette::kChestInk);
    inks.tax = kit::flat(palette::kTaxInk);
    inks.transport = kit::flat(palette::kTransportInk);
    inks.dark = kit::flat(palette::kInk);

    // The squares in id order, as the skeleton made them.
    std::vector<GameObject*> squares(40, nullptr);
    for (engine::Transform* child : lands.transform().children()) {
        const std::string& n = child->gameObject().name;
        const int id = std::atoi(n.c_str());
        if (child->gameObject().getComponent<tycoon::LandScript>() && id >= 0 && id < 40 && n == std::to_string(id))
            squares[static_cast<size_t>(id)] = &child->gameObject();
    }

    std::vector<Mesh::Part> cards, corners;
    std::array<std::vector<Mesh::Part>, 8> bands;
    GameObject& labels = objects.child(nullptr, "BoardLabels");
    auto& upright = labels.addComponent<engine::UprightLabels>();
    for (int id = 0; id < 40; ++id) {
        GameObject* square = squares[static_cast<size_t>(id)];
        if (!square) continue;
        const tycoon::SquareData& s = board.squares[static_cast<size_t>(id)];
        // The square's place and turn, without its height scale (which only its pieces use).
        const glm::mat4 frame = square->transform().localToWorldMatrix() *
                                glm::scale(glm::mat4(1.0f), vec3(1.0f, 1.0f / kSquareHeightScale, 1.0f));
        vec3 centre, size;
        cardShape(id, centre, size);
        (isCorner(id) ? corners : cards).push_back({Mesh::roundedBox(size, 0.025f, 1), frame * trs(centre)});
        if (s.type == tycoon::LandType::Land && s.group >= 0 && s.group < 8) {
            const vec3 band{0.0f, -0.004f, kInward - kGap / 2.0f - kBandDepth / 2.0f};
            bands[static_cast<size_t>(s.group)].push_back(
                {Mesh::roundedBox({1.0f - kGap - 0.03f, 0.012f, kBandDepth - 0.015f}, 0.004f, 1), frame * trs(band)});
        }
        // Taps on a square find it by its tag and name.
        square->tag = "LandBoardItem";
        auto& hit = square->addComponent<engine::BoxCollider>();
        const vec3 unflatten{1.0f, 1.0f / kSquareHeightScale, 1.0f};
        hit.setCenter(centre * unflatten);
        hit.setSize((size + vec3(kGap, 0.0f, kGap)) * unflatten);

        const auto* land = square->getComponent<tycoon::LandScript>();
        GameObject& label = buildLabel(objects, labels.transform(), s, land ? land->title() : s.titleEnglish, inks);
        label.transform().setLocalPosition(vec3(frame * glm::vec4(labelCentre(s), 1.0f)));
        upright.labels.push_back(&label.transform());

        if (s.type == tycoon::LandType::Start) {
            // The way round the board, printed along Start's outer edge.
            icons::Flat arrow;
            arrow.rect({0.15f, 0.0f}, {0.9f, 0.16f});
            arrow.triangle({-0.3f, 0.27f}, {-0.3f, -0.27f}, {-0.62f, 0.0f});
            // Not a piece: the square's children are its pieces, so the arrow lives on its own.
            GameObject& a = objects.shape(nullptr, "StartArrow", vec3(frame * glm::vec4(0.3f, kLabelLift, -0.88f, 1.0f)),
                                          arrow.mesh(), palette::kTaxInk);
            a.transform().setLocalRotation(square->transform().rotation() * engine::Transform::euler({90.0f, 0.0f, 0.0f}));
        }
    }
    // The game's name printed on the dice table's cloth, under a globe.
    GameObject& logo = objects.child(labels, "Logo", {0.0f, kFeltTop + 0.003f, 0.0f});
    {
        icons::Flat globe;
        const vec2 c{0.0f, 0.75f};
        const float r = 1.05f, line = 0.07f;
        globe.ellipse(c, {r, r}, line);
        globe.ellipse(c, {r * 0.45f, r}, line);
        globe.rect(c, {2 * r - 0.05f, line});
        globe.ellipse(c, {r, r * 0.42f}, line * 0.8f);
        globe.rect(c, {line, 2 * r - 0.05f});
        objects.shape(logo, "Globe", vec3(0.0f), globe.mesh(), palette::kFeltPrint);
        TextMesh& name = addText(objects, logo.transform(), {0.78f, true, palette::kFeltPrint, TextMesh::Anchor::MiddleCenter},
                                 "GLOBE TYCOON", -0.75f, 6.4f);
        name.lineSpacing = 1.0f;
    }
    upright.labels.push_back(&logo.transform());

    objects.shape(nullptr, "Cards", vec3(0.0f), Mesh::combine(cards), lit(palette::kTile, 0.05f, 16.0f));
    objects.shape(nullptr, "CornerCards", vec3(0.0f), Mesh::combine(corners), lit(palette::kCornerTile, 0.05f, 16.0f));
    for (size_t g = 0; g < bands.size(); ++g)
        if (!bands[g].empty())
            objects.shape(nullptr, "Band" + std::to_string(g), vec3(0.0f), Mesh::combine(bands[g]),
                          lit(board.groupColors[g], 0.15f, 24.0f));

    // The pieces' models, under the templates the squares copy.
    for (size_t seat = 0; seat < lands.ownerMarks.size(); ++seat)
        if (GameObject* mark = lands.ownerMarks[seat])
            addPieceModel(objects, *mark, {0.06f, 1.0f, 0.04f},
                          Mesh::lathe({{0, -0.025f}, {0.15f, -0.025f}, {0.15f, 0.005f}, {0.13f, 0.02f}, {0.0f, 0.02f}}, 12),
                          lit(palette::kSeats[seat], 0.35f, 40.0f));
    if (GameObject* block = lands.mortgageBlock) {
        const vec3 scale{0.099f, 0.1f, 0.099f};
        // A dark plaque over the colour band, hatched: the square earns nothing while it lies there.
        const vec3 at{0.0f, 0.0f, kInward - kGap / 2.0f - kBandDepth / 2.0f};
        addPieceModel(objects, *block, scale, Mesh::roundedBox({0.95f, 0.05f, kBandDepth + 0.04f}, 0.015f, 2),
                      lit(palette::kMortgage, 0.2f, 24.0f), at + vec3(0, -0.025f, 0));
        icons::Flat hatch;
        for (int i = 0; i < 6; ++i) hatch.rect({-0.36f + 0.145f * static_cast<float>(i), 0.0f}, {0.035f, 0.3f}, 35.0f);
        GameObject& h = objects.shape(*block, "Hatch", (at + vec3(0, 0.0012f, 0)) / pieceWorldScale(scale), hatch.mesh(),
                                      palette::kMortgageHatch);
        // Turned flat, the hatch's own y runs along the block's z and its z along the block's y.
        const vec3 ws = pieceWorldScale(scale);
        h.transform().setLocalScale(vec3(1.0f / ws.x, 1.0f / ws.z, 1.0f / ws.y));
        h.transform().setLocalRotation(engine::Transform::euler({90.0f, 0.0f, 0.0f}));
    }
    if (GameObject* house = lands.houseObject)
        addPieceModel(objects, *house, {25.0f, 125.0f, 20.0f}, houseMesh(0.17f, 0.17f, 0.12f, 0.1f, -0.125f),
                      lit(palette::kHouse, 0.3f, 32.0f));
    if (GameObject* hotel = lands.hotelObject)
        addPieceModel(objects, *hotel, {35.0f, 170.0f, 25.0f}, houseMesh(0.33f, 0.22f, 0.19f, 0.13f, -0.17f),
                      lit(palette::kHotel, 0.3f, 32.0f));

    // The pawns.
    for (size_t seat = 0; seat < pawns.pawns.size(); ++seat) {
        tycoon::PawnScript* pawn = pawns.pawns[seat];
        if (!pawn) continue;
        auto material = lit(palette::kSeats[seat], 0.45f, 48.0f);
        objects.shape(pawn->transform(), "Model", vec3(0.0f), pawnModel(static_cast<int>(seat), 18), material)
            .transform()
            .setLocalScale(vec3(kPawnScale));
        pawns.materials[seat] = material.get();
        engine::BlobShadow::attach(pawn->gameObject(), 0.17f * kPawnScale, 0.5f);
    }
    // The dice's shadows on their table.
    if (pawns.diceController && pawns.diceController->dicePrefab)
        engine::BlobShadow::attach(*pawns.diceController->dicePrefab, 0.8f, 0.55f, kFeltTop);
}

void buildGameLook(engine::Scene& scene, const tycoon::BoardLoad& board, tycoon::LandsController& lands,
                   tycoon::PawnController& pawns) {
    buildBoardLook(scene, board, lands, pawns);
    buildPopupImages(scene, board, lands);
    buildBoardCameras(scene);
    buildPlayerPanels(scene, board, pawns);
    buildHudLayout(scene, pawns);
}

}  // namespace scenes
