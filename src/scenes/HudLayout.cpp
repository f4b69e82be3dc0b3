// Where the heads-up interface goes for the window's shape. The interface camera shows a view one
// unit high and as wide as the window's ratio; the four player panels stand in its corners, and
// the board gets the room between them:
//
// - beside: in a wide window, between the left and the right pair of panels, with the board-mode
//   buttons between the left pair and the view buttons between the right pair;
// - stacked: in a tall window, between the upper and the lower pair, with the view buttons under
//   the upper right panel and the board-mode buttons over the lower left one.
//
// Whichever leaves the board bigger is taken. Panels and board shrink together when the window is
// too narrow for both at full size, and each board camera widens its view just enough for the
// board to fit its room (never narrows it: at 16:9 the board is drawn as designed). The turn
// buttons and the centre message stand on the board and scale with it; each popup shrinks to fit
// the window. Nothing is moved unless the window's size or the board camera changes.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "game/turn/PawnController.h"
#include "game/ui/ChangeCameraScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InfoPanelScript.h"
#include "game/ui/MiniInfoScript.h"
#include "scenes/GameLook.h"

namespace scenes {
namespace {

using glm::vec2;
using glm::vec3;

// The board as the overview camera shows it at its own field of view, in units of the screen's
// height: the room it is designed for.
constexpr vec2 kBoardSize{1.0f, 0.9f};
// Between a panel and the board's room.
constexpr float kGap = 0.005f;
// The board-mode panel (two buttons, or a hint over a finish button) and the view buttons (the
// share and pause buttons, the sound switch and the camera switch), at full size.
constexpr vec2 kModePanelSize{0.34f, 0.1f};
constexpr vec2 kViewButtonsSize{0.35f, 0.08f};
// The strip a stacked layout keeps between a pair of panels and the board for those buttons.
constexpr float kStrip = kModePanelSize.y + kHudMargin;
// A popup keeps this much of the window free around it.
constexpr float kPopupMargin = 0.02f;
// A popup's picture reaching this far from the middle is a backdrop over the whole window.
constexpr vec2 kBackdropReach{0.88f, 0.49f};

// Where everything goes for one window ratio (width / height). x of a panel or of the view
// buttons is measured from its column's edge (the column is pinned to the edge by its anchor),
// x of the mode panel from the middle of the screen; y from the middle.
struct Plan {
    bool stacked = false;
    float scale = 1.0f;  // of the panels and the buttons beside them
    float zoom = 1.0f;   // of the board, against kBoardSize (for choosing only)
    vec2 panelAt{};      // the top-left panel; the others mirror it
    vec2 modeAt{};
    vec2 viewAt{};       // the view buttons' right end
    float left = 0, right = 0, bottom = 0, top = 0;  // the board's room
};

Plan beside(float ratio) {
    Plan p;
    // Panels and board at one scale k while both do not fit at full size.
    const float k = (ratio - 2.0f * (kHudMargin + kGap)) / (2.0f * kPanelWidth + kBoardSize.x);
    p.scale = std::min(1.0f, k);
    const float side = kHudMargin + kPanelWidth * p.scale + kGap;
    p.left = -ratio / 2.0f + side;
    p.right = ratio / 2.0f - side;
    p.bottom = -0.5f;
    p.top = 0.5f;
    p.zoom = std::min({1.0f, (p.right - p.left) / kBoardSize.x, (p.top - p.bottom) / kBoardSize.y});
    p.panelAt = {kHudMargin + kPanelWidth * p.scale / 2.0f, 0.5f - kHudMargin - kPanelHeight * p.scale / 2.0f};
    p.modeAt = {-ratio / 2.0f + kHudMargin + kPanelWidth * p.scale / 2.0f, 0.0f};
    p.viewAt = {-kHudMargin - 0.006f * p.scale, 0.0f};
    return p;
}

Plan stacked(float ratio) {
    Plan p;
    p.stacked = true;
    // The two rows (panel and strip) and the board at one scale, as far as the width allows.
    const float rowUnit = kPanelHeight + kStrip;
    const float k = (1.0f - 4.0f * kHudMargin) / (2.0f * rowUnit + kBoardSize.y);
    const float widthFit = (ratio - 3.0f * kHudMargin) / (2.0f * kPanelWidth);
    p.scale = std::min({1.0f, k, widthFit});
    const float row = kHudMargin + (kPanelHeight + kStrip) * p.scale + kHudMargin;
    p.left = -ratio / 2.0f + kHudMargin;
    p.right = ratio / 2.0f - kHudMargin;
    p.bottom = -0.5f + row;
    p.top = 0.5f - row;
    p.zoom = std::min({1.0f, (p.right - p.left) / kBoardSize.x, (p.top - p.bottom) / kBoardSize.y});
    p.panelAt = {kHudMargin + kPanelWidth * p.scale / 2.0f, 0.5f - kHudMargin - kPanelHeight * p.scale / 2.0f};
    const float stripMiddle = 0.5f - kHudMargin - kPanelHeight * p.scale - kStrip * p.scale / 2.0f;
    p.modeAt = {-ratio / 2.0f + kHudMargin + kModePanelSize.x * p.scale / 2.0f, -stripMiddle};
    p.viewAt = {-kHudMargin - 0.006f * p.scale, stripMiddle};
    return p;
}

Plan planFor(float ratio) {
    const Plan wide = beside(ratio), tall = stacked(ratio);
    return tall.zoom > wide.zoom ? tall : wide;
}

class HudLayout : public engine::Component {
public:
    std::array<engine::Transform*, 4> panels{};  // display order: top left, top right, bottom right, bottom left
    engine::Transform* viewButtons = nullptr;
    engine::Transform* modePanels = nullptr;
    engine::Transform* turnButtons = nullptr;
    engine::Transform* centreMessage = nullptr;
    tycoon::ChangeCameraScript* cameras = nullptr;
    std::vector<vec3> boardCorners;  // world
    std::vector<engine::Transform*> popups;

    void start() override {
        if (cameras)
            for (const engine::Camera* c : cameras->cameras) baseFov_.push_back(c ? c->fieldOfView : 60.0f);
        for (engine::Transform* t : popups) popupBases_.push_back(measurePopup(*t));
        if (turnButtons) turnButtonsBase_ = turnButtons->position();
        if (centreMessage) centreBase_ = centreMessage->localPosition();
        if (modePanels) modeZ_ = modePanels->position().z;
        update();
    }

    void update() override {
        const engine::Screen& screen = engine::Screen::of(engine());
        const engine::Camera* current = cameras ? cameras->getCurrentCamera() : nullptr;
        if (screen.width == width_ && screen.height == height_ && current == camera_) return;
        width_ = screen.width;
        height_ = screen.height;
        camera_ = current;
        apply(static_cast<float>(width_) / static_cast<float>(std::max(1, height_)));
    }

private:
    struct PopupBase {
        engine::Transform* transform;
        vec3 position;  // world
        vec3 scale;     // local
        vec2 reach;     // how far its pictures reach from the screen's middle at full size
    };

    // The popup's pictures, inactive ones too (a popup is hidden while the layout measures).
    static PopupBase measurePopup(engine::Transform& root) {
        PopupBase base{&root, root.position(), root.localScale(), vec2(0.0f)};
        const vec3 middle{kUiOriginX, 0.0f, 0.0f};
        std::vector<engine::Transform*> open{&root};
        while (!open.empty()) {
            engine::Transform* t = open.back();
            open.pop_back();
            for (engine::Transform* c : t->children()) open.push_back(c);
            const auto* r = t->gameObject().getComponent<engine::MeshRenderer>();
            if (!r || !r->mesh || r->mesh->positions.empty()) continue;
            const glm::mat4 m = t->localToWorldMatrix();
            const vec3 lo = r->mesh->boundsMin(), hi = r->mesh->boundsMax();
            vec2 reach(0.0f);
            for (int i = 0; i < 8; ++i) {
                const vec3 corner{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
                const vec3 w = vec3(m * glm::vec4(corner, 1.0f)) - middle;
                reach = glm::max(reach, glm::abs(vec2(w)));
            }
            // A backdrop as large as the 16:9 interface or larger covers the window whatever its
            // shape: it is not what has to fit.
            if (reach.y >= kBackdropReach.y || reach.x >= kBackdropReach.x) continue;
            base.reach = glm::max(base.reach, reach);
        }
        return base;
    }

    void apply(float ratio) {
        const Plan plan = planFor(ratio);
        const vec3 s(plan.scale);
        for (size_t i = 0; i < panels.size(); ++i) {
            if (!panels[i]) continue;
            const bool upper = i < 2, leftSide = i == 0 || i == 3;
            panels[i]->setLocalPosition({leftSide ? plan.panelAt.x : -plan.panelAt.x, upper ? plan.panelAt.y : -plan.panelAt.y, 0.0f});
            panels[i]->setLocalScale(s);
        }
        if (viewButtons) {
            viewButtons->setLocalPosition({plan.viewAt, viewButtons->localPosition().z});
            viewButtons->setLocalScale(s);
        }
        if (modePanels) {
            modePanels->setPosition({kUiOriginX + plan.modeAt.x, plan.modeAt.y, modeZ_});
            modePanels->setLocalScale(s);
        }
        const float zoom = fitCameras(plan);
        // What stands on the board grows and shrinks with it, about the screen's middle.
        if (turnButtons) {
            turnButtons->setPosition({kUiOriginX + (turnButtonsBase_.x - kUiOriginX) * zoom, turnButtonsBase_.y * zoom, turnButtonsBase_.z});
            turnButtons->setLocalScale(vec3(zoom));
        }
        if (centreMessage) {
            centreMessage->setLocalPosition({centreBase_.x * zoom, centreBase_.y * zoom, centreBase_.z});
            centreMessage->setLocalScale(vec3(zoom));
        }
        for (const PopupBase& p : popupBases_) {
            float fit = 1.0f;
            if (p.reach.x > 0.0f) fit = std::min(fit, (ratio / 2.0f - kPopupMargin) / p.reach.x);
            if (p.reach.y > 0.0f) fit = std::min(fit, (0.5f - kPopupMargin) / p.reach.y);
            fit = std::max(fit, 0.05f);
            p.transform->setPosition({kUiOriginX + (p.position.x - kUiOriginX) * fit, p.position.y * fit, p.position.z});
            p.transform->setLocalScale(p.scale * fit);
        }
    }

    // Widens each board camera's view just enough for the board to fit its room; returns how much
    // smaller than designed the current camera shows the board.
    float fitCameras(const Plan& plan) {
        float currentZoom = 1.0f;
        if (!cameras) return currentZoom;
        const engine::Camera* current = cameras->getCurrentCamera();
        for (size_t i = 0; i < cameras->cameras.size() && i < baseFov_.size(); ++i) {
            engine::Camera* cam = cameras->cameras[i];
            if (!cam) continue;
            // A camera's field of view only scales the picture about the screen's middle: in the
            // interface's units a point at eye direction (x, y) / -z shows at (x, y) / (-z * 2 tan).
            const float base = std::tan(glm::radians(baseFov_[i]) / 2.0f);
            float t = base;
            const glm::mat4 view = cam->worldToCameraMatrix();
            for (const vec3& corner : boardCorners) {
                const glm::vec4 e = view * glm::vec4(corner, 1.0f);
                if (e.z >= -1e-4f) continue;
                const vec2 d = vec2(e) / (-e.z) / 2.0f;  // the point's place at tan = 1
                if (d.x > 0.0f) t = std::max(t, d.x / plan.right);
                if (d.x < 0.0f) t = std::max(t, d.x / plan.left);
                if (d.y > 0.0f) t = std::max(t, d.y / plan.top);
                if (d.y < 0.0f) t = std::max(t, d.y / plan.bottom);
            }
            cam->fieldOfView = glm::degrees(2.0f * std::atan(t));
            if (cam == current) currentZoom = base / t;
        }
        return currentZoom;
    }

    std::vector<float> baseFov_;
    std::vector<PopupBase> popupBases_;
    vec3 turnButtonsBase_{kUiOriginX, 0.0f, 0.0f};
    vec3 centreBase_{0.0f};
    float modeZ_ = 0.0f;
    int width_ = -1, height_ = -1;
    const engine::Camera* camera_ = nullptr;
};

}  // namespace

void buildHudLayout(engine::Scene& scene, tycoon::PawnController& pawns) {
    engine::GameObject* hud = scene.find("GameUI", true);
    if (!hud) return;
    auto& layout = hud->addComponent<HudLayout>();
    for (size_t i = 0; i < layout.panels.size(); ++i)
        if (pawns.infoPanels[i]) layout.panels[i] = &pawns.infoPanels[i]->transform();
    if (engine::GameObject* o = scene.find("ViewButtons", true)) layout.viewButtons = &o->transform();
    if (engine::GameObject* rig = scene.find("BoardCameras", true)) layout.cameras = rig->getComponent<tycoon::ChangeCameraScript>();
    if (engine::GameObject* frame = scene.find("Frame", true))
        if (const auto* r = frame->getComponent<engine::MeshRenderer>(); r && r->mesh) {
            const glm::mat4 m = frame->transform().localToWorldMatrix();
            const vec3 lo = r->mesh->boundsMin(), hi = r->mesh->boundsMax();
            for (int i = 0; i < 8; ++i)
                layout.boardCorners.push_back(vec3(m * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.0f)));
        }
    tycoon::GameMenuController* menu = nullptr;
    for (const auto& object : scene.objects())
        if ((menu = object->getComponent<tycoon::GameMenuController>())) break;
    if (!menu) return;
    if (menu->miniInfo) layout.centreMessage = &menu->miniInfo->transform();
    if (menu->rollButton) layout.turnButtons = menu->rollButton->transform().parent();
    if (menu->positionPanels.mainButtonsPanel) layout.modePanels = menu->positionPanels.mainButtonsPanel->transform().parent();
    const auto& p = menu->popups;
    for (engine::GameObject* popup :
         {p.startMenu, p.queueMenu, p.pauseMenu, p.loadSavedGameMenu, p.lobbyMenu, p.buyMenu, p.auctionMenu, p.tradeMenu,
          p.tradeInfoMenu, p.landInfoMenu, p.mortgageMenu, p.buildMenu, p.infoMenu, p.jailMenu, p.bankruptMenu, p.winLooseMenu,
          p.playerBankruptPromtMenu, p.rulesMenu, p.loadingPage, p.messagesPage})
        if (popup) layout.popups.push_back(&popup->transform());
}

}  // namespace scenes
