/*
 * Builds two popups, one for choosing a country from a sliding row of flags and one for choosing a
 * character from a grid, and a stage that holds both with their camera. Each popup's script sits
 * on its root, while the visible parts hang under a card that shrinks to fit the window. Clicks
 * travel from a UiButton's onClick through a lambda to the script. Both builders first register
 * the pictures and make sure the scene has one event system, and the stage hides each root before
 * filling it.
 */
#include "scenes/ChoicePopups.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/FlatUi.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "game/frontend/CountrySelrctorMenuScript.h"
#include "game/frontend/FlagItemScript.h"
#include "game/frontend/FlagListScript.h"
#include "game/frontend/SelectCharacterPopupScript.h"
#include "game/l10n/PlayerDataScript.h"
#include "scenes/CardKit.h"
#include "scenes/GameLook.h"
#include "scenes/Kit.h"
#include "scenes/Pictures.h"
#include "scenes/Presentation.h"

namespace scenes {
namespace {

using engine::GameObject;
using glm::vec2;
using glm::vec3;

// Hides cards::kCardWidth (0.56) for unqualified uses in this namespace, so the prefix decides
// which width is meant.
constexpr float kCardWidth = 0.96f;
constexpr float kCountryCardWidth = 1.18f;
constexpr float kCountryCardHeight = 0.48f;
constexpr float kCharacterCardHeight = 0.44f;
// The flag list is laid out in list units: an item is 18 to 22 of them, one of them this many
// interface units.
constexpr float kListUnit = 0.0045f;
// Items are at most 22 wide, so a cell of 32 leaves at least 10 units between neighbours.
constexpr float kCell = 32.0f;          // list units per item
constexpr float kViewWidth = 192.0f;    // list units: the window shows six items
constexpr float kViewHeight = 40.0f;
constexpr glm::vec4 kMarker = palette::kChanceInk;
constexpr glm::vec4 kCentre{1.0f, 1.0f, 1.0f, 0.07f};

// Keeps a popup's card within the window: at full size where it fits, smaller where not.
class FitToWindow : public engine::Component {
public:
    vec2 size{0.0f};
    void update() override {
        const engine::Screen& screen = engine::Screen::of(engine());
        // A window of zero height would otherwise divide by zero.
        const float ratio = static_cast<float>(screen.width) / static_cast<float>(std::max(1, screen.height));
        const float margin = 0.02f;
        // The view is 1 unit high and ratio units wide, so half of each, less the margin, is
        // compared with half the card. For the country card (1.18 by 0.48) in a 1080 by 1920
        // window, the width gives (0.28125 - 0.02) / 0.59 = 0.44 and the height gives 2, so the
        // scale is 0.44. In a 16:9 window both exceed 1 and the card stays at full size. The floor
        // of 0.05 keeps the scale positive when the window is narrower than its margins.
        const float fit = std::max(0.05f, std::min({1.0f, (ratio / 2.0f - margin) / (size.x / 2.0f), (0.5f - margin) / (size.y / 2.0f)}));
        if (transform().localScale().x != fit) transform().setLocalScale(vec3(fit));
    }
};

// The card of a popup under root: shadow, face and edge, fitted to the window.
GameObject& card(engine::Scene& scene, GameObject& root, vec2 size) {
    GameObject& c = cards::child(scene, root, "Card");
    cards::shape(scene, c, "Shadow", {0.008f, -0.01f, 0.012f}, size + vec2(0.01f), cards::kCorner + 0.005f, {0, 0, 0, 0.45f});
    cards::shape(scene, c, "Background", {0, 0, 0.010f}, size, cards::kCorner, palette::kPanel);
    cards::shape(scene, c, "Edge", {0, 0, 0.009f}, size, cards::kCorner, palette::kPanelEdge, 0.0025f);
    // The card is scaled and not the root, so whatever is placed under the card, buttons included,
    // shrinks along with it.
    c.addComponent<FitToWindow>().size = size;
    return c;
}

// A flat button: its rectangle, its plate and its label; clicked calls onClick.
engine::UiButton& button(engine::Scene& scene, GameObject& parent, std::string name, vec3 at, vec2 size, cards::Words label) {
    GameObject& b = cards::child(scene, parent, std::move(name), at);
    // Clicks here go through UiRect and UiButton, not through the BoxCollider that cards::button
    // uses, so the rectangle must be the same size as the plate.
    b.addComponent<engine::UiRect>().size = size;
    cards::shape(scene, b, "Plate", {0, 0, 0.002f}, size, 0.012f, palette::kPanelEdge);
    engine::TextMesh& caption = cards::text(scene, b, "Label", vec3(0.0f), cards::kButtonHeight * 0.5f);
    if (label.russian) cards::say(caption, label);
    else caption.text = label.english;
    return b.addComponent<engine::UiButton>();
}

// The flat interface's event system of the scene, made once.
void ensureEventSystem(engine::Scene& scene) {
    // Both popup builders come through here, and the object's name is what stops a second event
    // system from being made.
    if (scene.find("UiEvents", true)) return;
    // The camera is given by name and need not exist yet: buildChoicePopupsStage makes "UICamera"
    // itself, and another scene that uses these popups needs a camera of that name.
    scene.createObject("UiEvents").addComponent<engine::UiEventSystem>().cameraName = "UICamera";
}

// The template every country's item is copied from: the rectangle, the flag and the name.
tycoon::FlagItemScript& flagItemTemplate(engine::Scene& scene) {
    GameObject& item = scene.createTemplate("FlagItemExample");
    // The template is not made through the builder, so its layer has to be set by hand; the
    // stage's camera draws kUiLayer alone.
    item.layer = kUiLayer;
    const kit::Builder ui(scene, kUiLayer);
    item.addComponent<engine::UiRect>().size = {22.0f, 22.0f};
    // Raised by 2, the flag spans -6.25 to 10.25 in height, which leaves room for the name centred
    // at -12.5 inside a window that reaches down to -20.
    auto& flag = ui.child(item, "Image", {0, 2.0f, -0.5f}).addComponent<engine::SpriteRenderer>();
    flag.size = {22.0f, 16.5f};
    engine::TextMesh& name = ui.text(item, "Text", {0, -12.5f, -0.5f}, kit::TextStyle(5.0f, false, palette::kPanelDim));
    // Fitting the name to 30 of the cell's 32 units keeps the names of neighbouring countries
    // apart.
    kit::fitted(name, kCell - 2.0f);
    return item.addComponent<tycoon::FlagItemScript>();
}

}  // namespace

void buildCountryPopup(engine::Scene& scene, GameObject& root) {
    registerPictures();
    ensureEventSystem(scene);
    const kit::Builder ui(scene, kUiLayer);
    auto& menu = root.addComponent<tycoon::CountrySelrctorMenuScript>();
    GameObject& c = card(scene, root, {kCountryCardWidth, kCountryCardHeight});
    const float top = kCountryCardHeight / 2.0f;
    cards::say(cards::text(scene, c, "Title", {0, top - 0.045f, 0}, 0.03f, true, palette::kPanelDim),
               {"CHOOSE YOUR COUNTRY", "ВЫБЕРИТЕ СТРАНУ"});
    engine::TextMesh& countryName = cards::text(scene, c, "CountryName", {0, top - 0.125f, 0}, 0.052f);
    kit::fitted(countryName, kCountryCardWidth - 0.12f);

    // The carousel: its window, the mark of its middle, and the row of items.
    GameObject& list = ui.child(c, "FlagList", {0, 0.0f, 0});
    // Everything under the list is measured in list units from here on; the 192 by 40 window
    // becomes 0.864 by 0.18 interface units.
    list.transform().setLocalScale(vec3(kListUnit));
    list.addComponent<engine::UiRect>().size = {kViewWidth, kViewHeight};
    // Depth is scaled too: 1.0 here is 0.0045 on the card, behind the items but still in front of
    // the card's edge at 0.009.
    ui.shape(list, "CentreMark", {0, 0, 1.0f}, kit::roundedRect({kCell, kViewHeight}, 3.0f), kCentre);
    GameObject& centre = ui.child(list, "CenterPoint");
    centre.addComponent<engine::UiRect>();
    GameObject& content = ui.child(list, "Content", {0, 0, -0.5f});
    auto& scroll = list.addComponent<engine::UiScrollView>();
    scroll.content = &content.transform();
    scroll.cellWidth = kCell;
    // The padding is (192 - 32) / 2 = 80, so the first cell runs from 80 to 112 and its middle is
    // at 96, the middle of the window.
    scroll.padding = (kViewWidth - kCell) / 2.0f;  // so the first and the last item can stand in the middle
    auto& flags = list.addComponent<tycoon::FlagListScript>();
    flags.flagItemExample = &flagItemTemplate(scene);
    flags.countryNameText = &countryName;
    flags.scrollRect = &scroll;
    // Relies on the UiRect added to CenterPoint above.
    flags.centerPoint = centre.getComponent<engine::UiRect>();

    // The arrows stand beyond the items, which reach half a cell past the window's edge (and
    // nearer the camera, so a touch on an arrow is the arrow's).
    const float arrowX = (kViewWidth + kCell) * kListUnit / 2.0f + 0.035f;
    // arrowX is 224 * 0.0045 / 2 + 0.035 = 0.539, so an arrow covers 0.514 to 0.564: past the
    // items' reach of 0.504 and inside the card's half width of 0.59.
    const vec2 arrow{0.05f, 0.1f};
    // The lambda refers to the component itself and not to a local copy, so it stays valid after
    // this function returns, for as long as the component lives.
    button(scene, c, "PreviousButton", {-arrowX, 0.0f, -0.01f}, arrow, {"\u25C0", nullptr}).onClick = [&flags] { flags.onPrevous(); };
    button(scene, c, "NextButton", {arrowX, 0.0f, -0.01f}, arrow, {"\u25B6", nullptr}).onClick = [&flags] { flags.onNext(); };
    button(scene, c, "CloseButton", {0, -top + 0.07f, 0}, {0.24f, cards::kButtonHeight}, {"CLOSE", "ЗАКРЫТЬ"}).onClick = [&menu] {
        menu.onClose();
    };
}

void buildCharacterPopup(engine::Scene& scene, GameObject& root) {
    registerPictures();
    ensureEventSystem(scene);
    const kit::Builder ui(scene, kUiLayer);
    auto& popup = root.addComponent<tycoon::SelectCharacterPopupScript>();
    GameObject& c = card(scene, root, {kCardWidth, kCharacterCardHeight});
    const float top = kCharacterCardHeight / 2.0f;
    cards::say(cards::text(scene, c, "Title", {0, top - 0.05f, 0}, 0.034f), {"CHOOSE YOUR CHARACTER", "ВЫБЕРИТЕ ПЕРСОНАЖА"});

    // Two rows of pictures, each a button with its marker.
    constexpr int kColumns = 8;
    constexpr float kStep = 0.105f, kSize = 0.09f;
    const int count = tycoon::PlayerDataScript::kCharacterCount;
    // Rounds up, so 8 pictures take one row and 9 take two.
    const int rows = (count + kColumns - 1) / kColumns;
    for (int i = 0; i < count; ++i) {
        const int row = i / kColumns, column = i % kColumns;
        // The grid is centred on the columns: column 0 is at -3.5 * 0.105 = -0.3675 and column 7
        // at 0.3675. With two rows the pictures stand at y 0.0825 and -0.0225. A last row that is
        // not full still starts at the left.
        const vec3 at{(static_cast<float>(column) - (kColumns - 1) / 2.0f) * kStep,
                      0.03f - (static_cast<float>(row) - (rows - 1) / 2.0f) * kStep, 0};
        GameObject& b = cards::child(scene, c, "Character" + std::to_string(i), at);
        b.addComponent<engine::UiRect>().size = {kSize, kSize};
        // The index is captured by value because i changes with each pass, while popup is one
        // component shared by all the buttons.
        b.addComponent<engine::UiButton>().onClick = [&popup, i] { popup.onSelectCharacter(i); };
        cards::shape(scene, b, "Plate", {0, 0, 0.003f}, {kSize, kSize}, 0.014f, palette::kPanelEdge * glm::vec4(1, 1, 1, 0.6f));
        auto& picture = ui.child(b, "Picture", {0, 0, -0.001f}).addComponent<engine::SpriteRenderer>();
        picture.sprite = tycoon::PlayerDataScript::getCharacterSprite(i);
        picture.size = {kSize * 0.8f, kSize * 0.8f};
        // The outline is 0.10 wide against a step of 0.105, so markers of neighbours would stay
        // 0.005 apart. It is the nearest layer, in front of the picture and the plate.
        GameObject& marker = cards::shape(scene, b, "Selector", {0, 0, -0.002f}, {kSize + 0.01f, kSize + 0.01f}, 0.018f, kMarker, 0.006f);
        marker.setActive(false);
        // The position in selectors equals the index handed to onSelectCharacter, so markers must
        // be added in character order.
        popup.selectors.push_back(&marker);
    }
    button(scene, c, "CloseButton", {0, -top + 0.07f, 0}, {0.24f, cards::kButtonHeight}, {"CLOSE", "ЗАКРЫТЬ"}).onClick = [&popup] {
        popup.onClose();
    };
}

void buildChoicePopupsStage(engine::Scene& scene) {
    GameObject& menu = scene.createObject("Menu");
    addPresentation(scene, SceneMusic::Menu);
    const kit::Builder ui(scene, kUiLayer);
    GameObject& camera = ui.child(nullptr, "UICamera", {kUiOriginX, 0.0f, -10.0f});
    auto& cam = camera.addComponent<engine::Camera>();
    cam.orthographic = true;
    // Half the view's height; FitToWindow counts on this 0.5, so changing it here means changing
    // the sum there.
    cam.orthographicSize = 0.5f;
    // Seen from z = -10, the planes take in z from -9.9 to 10, with the popups at -0.1 well
    // inside.
    cam.nearClipPlane = 0.1f;
    cam.farClipPlane = 20.0f;
    cam.depthTest = false;
    cam.backgroundColor = palette::kBackground;
    cam.cullingMask = 1u << kUiLayer;
    ui.child(menu, "homeMenu", {kUiOriginX, 0, 0}).setActive(false);
    GameObject& countries = ui.child(menu, "countrySelrctorPopup", {kUiOriginX, 0, -0.1f});
    // Switched off before the builder adds the script, so the script first wakes when the popup is
    // shown; the character popup below keeps the same order.
    countries.setActive(false);
    buildCountryPopup(scene, countries);
    GameObject& characters = ui.child(menu, "characterSelrctorPopup", {kUiOriginX, 0, -0.1f});
    characters.setActive(false);
    buildCharacterPopup(scene, characters);
}

}  // namespace scenes
