// The players' panels and the heads-up parts of the board screen. The interface camera shows a
// view one unit high; the panels stand in the two columns beside the board, two on each side,
// in turn order clockwise from the top left (the first is the human's).
//
// A panel: the seat's pawn on a dark disc, the name in the seat's colour, the turn timer, the
// cash (large) with its change flashing beside it, the net worth, and a grid of the squares the
// seat may own: one column per colour group, then the transports and the companies. A slot is
// outlined while the seat does not own its square and filled once it does.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "game/board/BoardData.h"
#include "game/board/LandType.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/presentation/MuteButtonScript.h"
#include "game/turn/PawnController.h"
#include "game/ui/ButtonKeyScript.h"
#include "game/ui/CardIconScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/GameTypeObjectHider.h"
#include "game/ui/GameUIAnchor.h"
#include "game/ui/InfoPanelScript.h"
#include "game/ui/MiniInfoScript.h"
#include "game/ui/PlayerUIMessageScript.h"
#include "scenes/CardKit.h"
#include "scenes/EndMenus.h"
#include "scenes/GameLook.h"
#include "scenes/Kit.h"
#include "scenes/Palette.h"
#include "scenes/ServiceScreens.h"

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
using kit::flat;
using kit::roundedRect;

constexpr float kCorner = 0.018f;

// The card grid's columns: the eight groups, the transports, the companies; squares in id order.
std::vector<std::vector<int>> cardColumns(const tycoon::BoardLoad& board) {
    std::vector<std::vector<int>> columns(10);
    for (const tycoon::SquareData& s : board.squares) {
        if (s.type == tycoon::LandType::Land && s.group >= 0 && s.group < 8) columns[static_cast<size_t>(s.group)].push_back(s.id);
        else if (s.type == tycoon::LandType::Transport) columns[8].push_back(s.id);
        else if (s.type == tycoon::LandType::Company) columns[9].push_back(s.id);
    }
    return columns;
}

vec4 cardColor(const tycoon::BoardLoad& board, size_t column) {
    if (column < 8) return board.groupColors[column];
    return column == 8 ? palette::kTransportInk : palette::kCompanyInk;
}

// An opponent's panel: the trade button (T: the first opponent's still in the game) and the
// quick-message button (online only), side by side in the strip between the net worth and the
// cards. Both are named for the seat when the panel is activated.
void addOpponentButtons(const kit::Builder& ui, tycoon::InfoPanelScript& script, engine::Transform& t, float right, float top) {
    constexpr vec2 kTrade{0.12f, 0.032f}, kMessage{0.044f, 0.032f};
    const float y = top - 0.2175f;
    GameObject& trade = ui.child(t, "TradeButton", {right - 0.018f - kTrade.x / 2.0f, y, -0.001f});
    trade.setActive(false);  // shown with the human's other actions
    trade.addComponent<engine::BoxCollider>().setSize({kTrade.x, kTrade.y, 0.02f});
    ui.shape(trade, "Plate", {0, 0, 0.001f}, roundedRect(kTrade, 0.008f), palette::kSeats[1]);
    cards::say(ui.text(trade, "Label", vec3(0.0f), {0.019f}), {"TRADE", "ОБМЕН"});
    trade.addComponent<tycoon::ButtonKeyScript>().keys = "t";
    script.tradeButton = &trade;

    GameObject& message = ui.child(t, "MessageButton", {right - 0.018f - kTrade.x - 0.008f - kMessage.x / 2.0f, y, -0.001f});
    // Quick messages are for online games. The hider comes first, so in a solo game the button
    // is gone before its collider would join the physics world (where the dice roll).
    message.addComponent<tycoon::GameTypeObjectHider>().dontShowInSoloMode = true;
    message.addComponent<engine::BoxCollider>().setSize({kMessage.x, kMessage.y, 0.02f});
    ui.shape(message, "Plate", {0, 0, 0.001f}, roundedRect(kMessage, 0.008f), palette::kPanelEdge);
    // A speech bubble.
    ui.shape(message, "Bubble", {0, 0.002f, 0}, roundedRect({0.024f, 0.016f}, 0.006f), palette::kPanelText);
    ui.shape(message, "Tail", {-0.006f, -0.007f, 0}, roundedRect({0.006f, 0.006f}, 0.001f), palette::kPanelText);
    script.messageButton = &message;
}

tycoon::InfoPanelScript& buildPanel(const kit::Builder& ui, engine::Transform& column, int index, float x, float y,
                                    const tycoon::BoardLoad& board) {
    GameObject& panel = ui.child(column, "InfoPanel" + std::to_string(index), {x, y, 0.0f});
    engine::Transform& t = panel.transform();
    const float left = -kPanelWidth / 2.0f, right = kPanelWidth / 2.0f, top = kPanelHeight / 2.0f;
    const float bottom = -kPanelHeight / 2.0f;

    // What never changes on a panel is one mesh, one draw: the background, its edge, the
    // avatar's disc, the coin and the empty card slots, in the order they lie over each other
    // (the interface is drawn far to near). The parts keep their depths behind the panel's
    // face, so what is drawn over them (marker, pictures, texts, cards) still covers them.
    constexpr float kFaceDepth = 0.004f;
    std::vector<Mesh::Part> face;
    const auto addPart = [&](std::shared_ptr<const Mesh> mesh, vec3 at, const vec4& color) {
        face.push_back({std::move(mesh), glm::translate(glm::mat4(1.0f), at - vec3(0, 0, kFaceDepth)), color});
    };
    addPart(roundedRect({kPanelWidth, kPanelHeight}, kCorner), {0, 0, 0.004f}, palette::kPanel);
    addPart(roundedRect({kPanelWidth, kPanelHeight}, kCorner, 0.0025f), {0, 0, 0.003f}, palette::kPanelEdge);

    auto& script = panel.addComponent<tycoon::InfoPanelScript>();

    // The seat's colour and pawn: set when the panel is activated for a seat (the pawns are
    // bound to panels in turn order, so a panel learns its seat only then).
    GameObject& marker =
        ui.shape(t, "ActiveMarker", {0, 0, 0.002f},
                 roundedRect({kPanelWidth + 0.01f, kPanelHeight + 0.01f}, kCorner + 0.005f, 0.006f), palette::kPanelText);
    marker.setActive(false);
    script.activeMarker = &marker;

    const vec3 avatarAt{left + 0.055f, top - 0.058f, 0.0f};
    addPart(roundedRect({0.08f, 0.08f}, 0.04f), avatarAt + vec3(0, 0, 0.001f), {0.16f, 0.19f, 0.25f, 1.0f});
    GameObject& character = ui.child(t, "Character", avatarAt);
    script.character = &character.addComponent<engine::SpriteRenderer>();
    character.setActive(false);
    GameObject& flag = ui.child(t, "Flag", avatarAt + vec3(0.03f, -0.03f, -0.001f));
    flag.transform().setLocalScale(vec3(0.35f));
    script.flag = &flag.addComponent<engine::SpriteRenderer>();
    flag.setActive(false);

    script.title = &kit::fitted(
        ui.text(t, "Title", {left + 0.108f, top - 0.04f, 0}, {0.036f, true, palette::kPanelText, TextMesh::Anchor::MiddleLeft}),
        right - 0.018f - (left + 0.108f));
    script.timerText = &ui.text(t, "Timer", {right - 0.018f, top - 0.178f, 0},
                                {0.03f, true, palette::kPanelText, TextMesh::Anchor::MiddleRight});
    // The turn timer only runs in an online game; a solo turn takes as long as the human likes.
    script.timerText->gameObject().addComponent<tycoon::GameTypeObjectHider>().dontShowInSoloMode = true;
    // Money: the cash large, its last change beside it, the net worth below.
    const vec3 coinAt{left + 0.124f, top - 0.098f, 0};
    script.cashValue =
        &ui.text(t, "Cash", {left + 0.146f, top - 0.098f, 0}, {0.046f, true, palette::kPanelText, TextMesh::Anchor::MiddleLeft});
    TextMesh& change = ui.text(t, "CashChange", {right - 0.018f, top - 0.148f, 0},
                               {0.032f, true, tycoon::MiniInfoScript::WHITE, TextMesh::Anchor::MiddleRight});
    change.color.a = 0.0f;
    auto& changeInfo = change.gameObject().addComponent<tycoon::MiniInfoScript>();
    changeInfo.textMesh = &change;
    script.miniInfo = &changeInfo;
    ui.text(t, "NetWorthLabel", {left + 0.02f, top - 0.148f, 0},
            {0.026f, false, palette::kPanelDim, TextMesh::Anchor::MiddleLeft}, tycoon::TranslatorUtil::translate("Net Worth"));
    TextMesh& netWorth =
        ui.text(t, "NetWorth", {left + 0.02f, top - 0.178f, 0}, {0.03f, true, palette::kPanelDim, TextMesh::Anchor::MiddleLeft});
    script.netWorthValue = &netWorth;

    // The cards.
    const auto columns = cardColumns(board);
    script.landIcons.assign(40, nullptr);
    const float cellW = 0.026f, cellH = 0.03f, stepX = 0.0335f, stepY = 0.036f;
    const float gridLeft = left + 0.02f + cellW / 2.0f, gridTop = bottom + 0.026f + 3 * stepY + cellH / 2.0f;
    auto outline = roundedRect({cellW, cellH}, 0.004f, 0.0022f);
    auto fill = roundedRect({cellW, cellH}, 0.004f);
    // The empty slots are printed on the panel: one picture per column's colour.
    for (size_t c = 0; c < columns.size(); ++c) {
        std::vector<Mesh::Part> slots;
        for (size_t r = 0; r < columns[c].size(); ++r)
            slots.push_back({outline, glm::translate(glm::mat4(1.0f), vec3(0.0f, -stepY * static_cast<float>(r), 0.0f))});
        // Half way between the panel and the group's colour: there, but quieter than a card.
        vec4 faint = glm::mix(palette::kPanel, cardColor(board, c), 0.5f);
        faint.a = 1.0f;
        addPart(Mesh::combine(slots), {gridLeft + stepX * static_cast<float>(c), gridTop, 0.001f}, faint);
    }
    addPart(roundedRect({0.026f, 0.026f}, 0.013f), coinAt, {0.95f, 0.78f, 0.25f, 1.0f});
    ui.shape(t, "Face", {0, 0, kFaceDepth}, Mesh::combine(face), vec4(1.0f));
    for (size_t c = 0; c < columns.size(); ++c)
        for (size_t r = 0; r < columns[c].size(); ++r) {
            const int id = columns[c][r];
            const vec3 at{gridLeft + stepX * static_cast<float>(c), gridTop - stepY * static_cast<float>(r), 0.0f};
            const vec4 color = cardColor(board, c);
            GameObject& icon = ui.shape(t, "Card" + std::to_string(id), at, fill, color);
            auto& card = icon.addComponent<tycoon::CardIconScript>();
            auto* renderer = icon.getComponent<MeshRenderer>();
            renderer->setEnabled(false);
            card.meshRenderer = renderer;
            script.landIcons[static_cast<size_t>(id)] = &card;
        }

    // Quick messages from this seat, over the cards on a plate of their own: up to four lines,
    // the longest a message may be with the longest name.
    TextMesh& message = ui.text(t, "Message", {0, bottom + 0.087f, -0.002f},
                                {0.026f, true, palette::kPanelText, TextMesh::Anchor::MiddleCenter});
    message.maxWidth = kPanelWidth - 0.05f;
    message.alignment = engine::TextAlignment::Center;
    ui.shape(message.gameObject().transform(), "Backdrop", {0, 0, 0.001f}, roundedRect({kPanelWidth - 0.024f, 0.158f}, 0.012f),
             {0.03f, 0.04f, 0.06f, 0.94f});
    ui.shape(message.gameObject().transform(), "Edge", {0, 0, 0.0005f},
             roundedRect({kPanelWidth - 0.024f, 0.158f}, 0.012f, 0.002f), palette::kPanelEdge);
    auto& messageLine = message.gameObject().addComponent<tycoon::PlayerUIMessageScript>();
    messageLine.text = &message;
    script.messageText = &messageLine;

    // Bankrupt: the panel dims and says so.
    GameObject& bankrupt = ui.child(t, "BankruptMarker", {0, 0, -0.003f});
    ui.shape(bankrupt.transform(), "Shade", {0, 0, 0}, roundedRect({kPanelWidth, kPanelHeight}, kCorner),
             {0.05f, 0.05f, 0.07f, 0.72f});
    TextMesh& word =
        ui.text(bankrupt.transform(), "Text", {0, -0.02f, -0.001f},
                {0.06f, true, palette::kBankrupt, TextMesh::Anchor::MiddleCenter}, tycoon::TranslatorUtil::translate("Bankrupt"));
    word.gameObject().transform().setLocalRotation(engine::Transform::euler({0, 0, 8.0f}));
    word.shadow = true;
    bankrupt.setActive(false);
    script.bankruptMarker = &bankrupt;
    if (index > 0) addOpponentButtons(ui, script, t, right, top);  // the first panel is the human's
    return script;
}

// The seat's pawn, drawn flat in its colour on the panel's disc, and its colour on the marker:
// done when the panel learns its seat.
class PanelSeatLook : public engine::Component {
public:
    tycoon::InfoPanelScript* panel = nullptr;
    std::array<std::shared_ptr<const Mesh>, 4> pawnMeshes{};
    MeshRenderer* pawnPicture = nullptr;
    MeshRenderer* marker = nullptr;
    int shownSeat = -1;

    void update() override {
        if (!panel || panel->getPlayerId() == shownSeat || !tycoon::PawnController::instance()) return;
        shownSeat = panel->getPlayerId();
        const auto seat = static_cast<size_t>(shownSeat & 3);
        const vec4 color = tycoon::PawnController::instance()->colors[seat];
        if (pawnPicture) {
            pawnPicture->mesh = pawnMeshes[seat];
            pawnPicture->material().color = color;
        }
        if (marker) marker->material().color = color;
    }
};

// A button's picture, 64 pixels square, drawn at start-up and smoothed by testing several
// points per pixel: ink(p) says what covers point p (pixels from the bottom-left corner).
enum class Ink { None, Light, Mark };
template <typename InkAt>
std::shared_ptr<engine::Texture> iconTexture(const char* name, InkAt ink) {
    // Every game scene has the same pictures: each is drawn once per process (sixteen looks
    // per pixel are not cheap), and each scene gets a texture of its own made from it.
    static std::mutex mutex;
    static std::map<std::string, engine::Image, std::less<>> drawn;
    {
        const std::lock_guard lock(mutex);
        if (auto it = drawn.find(std::string_view(name)); it != drawn.end()) return engine::Texture::fromImage(it->second, name);
    }
    constexpr int kSize = 64, kSub = 4;
    const vec4 light = palette::kPanelText, mark = palette::kBankrupt;
    engine::Image image(kSize, kSize, 255, 255, 255, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float lit = 0.0f, marked = 0.0f;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const Ink i = ink(vec2{static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSub,
                                           static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSub});
                    if (i == Ink::Light) lit += 1.0f;
                    else if (i == Ink::Mark) marked += 1.0f;
                }
            const float n = static_cast<float>(kSub * kSub), a = (lit + marked) / n;
            if (a <= 0.0f) continue;
            const vec4 c = (light * lit + mark * marked) / (lit + marked);
            std::uint8_t* px = image.at(x, y);
            px[0] = static_cast<std::uint8_t>(std::lround(c.r * 255.0f));
            px[1] = static_cast<std::uint8_t>(std::lround(c.g * 255.0f));
            px[2] = static_cast<std::uint8_t>(std::lround(c.b * 255.0f));
            px[3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
    {
        const std::lock_guard lock(mutex);
        drawn.emplace(name, image);
    }
    return engine::Texture::fromImage(std::move(image), name);
}

// The sound button's two pictures: a speaker with sound waves, or with a red cross when muted.
std::shared_ptr<engine::Texture> speakerIcon(bool muted) {
    const auto speaker = [](vec2 p) {
        if (p.x >= 12.0f && p.x <= 23.0f && std::abs(p.y - 32.0f) <= 8.0f) return true;  // the box
        if (p.x < 23.0f || p.x > 36.0f) return false;
        return std::abs(p.y - 32.0f) <= 8.0f + (p.x - 23.0f) * (12.0f / 13.0f);  // the cone
    };
    const auto waves = [](vec2 p) {
        const vec2 d = p - vec2(34.0f, 32.0f);
        const float r = glm::length(d);
        if (d.x <= 0.0f || std::abs(d.y) > d.x * 1.2f) return false;
        return std::abs(r - 12.0f) <= 2.2f || std::abs(r - 20.0f) <= 2.2f;
    };
    const auto cross = [](vec2 p) {
        const vec2 d = p - vec2(49.0f, 32.0f);
        if (std::abs(d.x) > 8.5f || std::abs(d.y) > 8.5f) return false;
        return std::abs(d.x - d.y) <= 3.2f || std::abs(d.x + d.y) <= 3.2f;
    };
    return iconTexture(muted ? "SoundOffIcon" : "SoundOnIcon", [&](vec2 p) {
        if (speaker(p) || (!muted && waves(p))) return Ink::Light;
        return muted && cross(p) ? Ink::Mark : Ink::None;
    });
}

// The camera switch's picture: the board seen at a slant (a flat diamond) inside two arrows
// going round it, "another view of the board".
std::shared_ptr<engine::Texture> viewIcon() {
    const vec2 centre{32.0f, 32.0f};
    constexpr float kRadius = 22.0f, kThick = 2.6f, kHead = 6.5f;
    const auto cross2 = [](vec2 a, vec2 b) { return a.x * b.y - a.y * b.x; };
    const auto inTriangle = [&](vec2 p, vec2 a, vec2 b, vec2 c) {
        const float d1 = cross2(b - a, p - a), d2 = cross2(c - b, p - b), d3 = cross2(a - c, p - c);
        return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
    };
    return iconTexture("ViewIcon", [&](vec2 p) {
        const vec2 d = p - centre;
        // The board: a square seen from above and in front.
        if (std::abs(d.x) / 11.0f + std::abs(d.y) / 7.0f <= 1.0f) return Ink::Light;
        // Two arcs, each ending in an arrowhead, turning the same way round.
        float angle = glm::degrees(std::atan2(d.y, d.x));
        if (angle < 0.0f) angle += 360.0f;
        const float r = glm::length(d);
        for (const float from : {25.0f, 205.0f}) {
            const float to = from + 125.0f;
            if (std::abs(r - kRadius) <= kThick && angle >= from && angle <= to) return Ink::Light;
            const float a = glm::radians(to);
            const vec2 radial{std::cos(a), std::sin(a)}, along{-radial.y, radial.x};
            const vec2 base = centre + radial * kRadius;
            if (inTriangle(p, base + radial * kHead, base - radial * kHead, base + along * (kHead * 1.3f))) return Ink::Light;
        }
        return Ink::None;
    });
}

// The picture of a round heads-up button, a square the button's renderer draws.
std::shared_ptr<Mesh> iconSquare(float half) {
    return Mesh::fromArrays({{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}}, {0, 1, 2, 0, 2, 3},
                            std::vector<vec3>(4, vec3(0, 0, -1)), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

std::shared_ptr<Material> iconMaterial(std::shared_ptr<engine::Texture> picture) {
    auto m = Material::create(std::move(picture), false);
    m->transparent = true;
    m->doubleSided = true;
    return m;
}

// Keeps the sound button's two materials alive: the button's script only points at them.
class MuteIcons : public engine::Component {
public:
    std::shared_ptr<Material> on, off;
};

}  // namespace

void buildPlayerPanels(engine::Scene& scene, const tycoon::BoardLoad& board, tycoon::PawnController& pawns) {
    const kit::Builder ui(scene, kUiLayer);
    GameObject& hud = ui.child(nullptr, "GameUI", {kUiOriginX, 0.0f, 0.0f});

    // Two columns pinned to the screen's edges.
    std::array<engine::Transform*, 2> columns{};
    for (int side = 0; side < 2; ++side) {
        GameObject& col = ui.child(hud.transform(), side == 0 ? "LeftColumn" : "RightColumn", vec3(0.0f));
        auto& anchor = col.addComponent<tycoon::GameUIAnchor>();
        anchor.left = side == 0;
        anchor.right = side == 1;
        anchor.refresh = true;
        columns[static_cast<size_t>(side)] = &col.transform();
    }
    // At 16:9; the layout places and scales them for other shapes.
    const float x = kHudMargin + kPanelWidth / 2.0f, y = 0.5f - kHudMargin - kPanelHeight / 2.0f;
    // Display order clockwise: top left, top right, bottom right, bottom left.
    const std::array<std::pair<int, vec2>, 4> places = {{{0, {x, y}}, {1, {-x, y}}, {1, {-x, -y}}, {0, {x, -y}}}};

    // Flat pictures of the four pawns for the panels' discs: only their outline shows, so few
    // steps around do.
    std::array<std::shared_ptr<const Mesh>, 4> pictures{};
    for (size_t seat = 0; seat < 4; ++seat) pictures[seat] = pawnModel(static_cast<int>(seat), 6);

    for (int i = 0; i < 4; ++i) {
        const auto& [side, at] = places[static_cast<size_t>(i)];
        tycoon::InfoPanelScript& panel = buildPanel(ui, *columns[static_cast<size_t>(side)], i, at.x, at.y, board);
        pawns.infoPanels[static_cast<size_t>(i)] = &panel;
        // The pawn standing on the disc, seen from the side.
        engine::Transform& pt = panel.transform();
        GameObject& picture = ui.shape(pt, "Pawn", {-kPanelWidth / 2.0f + 0.055f, kPanelHeight / 2.0f - 0.092f, -0.001f},
                                       pictures[0], palette::kSeats[0]);
        picture.transform().setLocalScale(vec3(0.13f));
        auto& look = panel.gameObject().addComponent<PanelSeatLook>();
        look.panel = &panel;
        look.pawnMeshes = pictures;
        look.pawnPicture = picture.getComponent<MeshRenderer>();
        look.marker = panel.activeMarker ? panel.activeMarker->getComponent<MeshRenderer>() : nullptr;
    }

    // The message in the middle of the screen, over the dice table.
    tycoon::GameMenuController* menu = nullptr;
    for (const auto& object : scene.objects())
        if ((menu = object->getComponent<tycoon::GameMenuController>())) break;
    if (!menu) menu = &scene.createObject("GameMenu").addComponent<tycoon::GameMenuController>();
    TextMesh& centre = ui.text(hud.transform(), "MiniInfo", {0.0f, 0.16f, 0.0f},
                               {0.05f, true, tycoon::MiniInfoScript::WHITE, TextMesh::Anchor::MiddleCenter});
    centre.color.a = 0.0f;
    centre.maxWidth = 0.84f;  // the board's width: longer messages take two lines
    centre.alignment = engine::TextAlignment::Center;
    centre.shadow = true;
    auto& centreInfo = centre.gameObject().addComponent<tycoon::MiniInfoScript>();
    centreInfo.textMesh = &centre;
    menu->miniInfo = &centreInfo;
    if (!menu->popups.gameUI) menu->popups.gameUI = &hud;
    for (tycoon::InfoPanelScript* panel : pawns.infoPanels)
        if (panel && panel->tradeButton) menu->playerActionButtons.push_back(panel->tradeButton);

    // The view buttons between the right-hand panels: the camera switch at the edge, the sound
    // switch beside it, the pause and share buttons (shown with a local human) inside them. Their holder's
    // origin is at the pair's right end.
    GameObject& view = ui.child(*columns[1], "ViewButtons", {-kHudMargin - 0.006f, 0.0f, 0.0f});
    const auto roundButton = [&](const char* name, float x) -> GameObject& {
        GameObject& b = ui.child(view, name, {x, 0.0f, 0.0f});
        b.addComponent<engine::BoxCollider>().setSize({0.08f, 0.08f, 0.02f});
        ui.shape(b.transform(), "Back", {0, 0, 0.002f}, roundedRect({0.08f, 0.08f}, 0.04f), palette::kPanel);
        ui.shape(b.transform(), "Edge", {0, 0, 0.001f}, roundedRect({0.08f, 0.08f}, 0.04f, 0.0025f), palette::kPanelEdge);
        return kit::pressable(ui, b, {0.08f, 0.08f}, 0.04f);
    };
    // The picture is each button's own renderer (the sound switch's script swaps its material).
    constexpr float kIcon = 0.028f;
    GameObject& button = roundButton("SwitchCameraButton", -0.04f);
    button.addComponent<MeshRenderer>(iconSquare(kIcon), iconMaterial(viewIcon()));

    GameObject& mute = roundButton("MuteButton", -0.13f);
    auto& icons = mute.addComponent<MuteIcons>();
    icons.on = iconMaterial(speakerIcon(false));
    icons.off = iconMaterial(speakerIcon(true));
    mute.addComponent<MeshRenderer>(iconSquare(kIcon), icons.on);
    auto& muteScript = mute.addComponent<tycoon::MuteButtonScript>();
    muteScript.soundOnIcon = icons.on.get();
    muteScript.soundOffIcon = icons.off.get();

    menu->pauseButton = &buildPauseButton(scene, view.transform(), -0.22f, 0.0f);
    menu->shareButton = &buildShareButton(scene, view.transform(), -0.31f, 0.0f);
}

}  // namespace scenes
