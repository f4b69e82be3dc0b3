// The menu scene: the home page with the human's name, flag, character, colour and points, and
// the pages it opens (settings, statistics, rules, the country and character choices, the loading
// page), in the look of the game scene's popups over a calm table with the board's colours at
// its edges. z grows away from the interface camera, so backgrounds sit at larger z.
#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/board/BoardData.h"
#include "game/frontend/MainMenuController.h"
#include "game/frontend/ScoresScript.h"
#include "game/frontend/SettingsMenuController.h"
#include "game/ui/CheckBoxScript.h"
#include "scenes/CardKit.h"
#include "scenes/ChoicePopups.h"
#include "scenes/EndMenus.h"
#include "scenes/GameLook.h"
#include "scenes/Kit.h"
#include "scenes/MenuScene.h"
#include "scenes/Palette.h"
#include "scenes/Presentation.h"
#include "scenes/Scenes.h"
#include "scenes/ServiceScreens.h"

namespace scenes {
namespace {

using engine::GameObject;
using engine::TextMesh;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using namespace cards;

// A page keeps this much of the window free around it, clear of the table's colour bands.
constexpr float kPageMargin = 0.045f;
// The table behind the pages is this wide at scale 1 (a 4:1 window); wider ones stretch it.
constexpr float kTableWidth = 4.0f;

// Fits a picture whose sprite the menu sets into a box, whatever the picture's own size.
class SpriteFit : public engine::Component {
public:
    // Left null, update() treats the slot as having no sprite and does nothing. spriteSlot()
    // points it at the renderer on this same object.
    engine::SpriteRenderer* renderer = nullptr;
    // Width and height the picture may take up, in the slot's own units. spriteSlot() replaces the
    // default with the caller's box.
    vec2 box{0.1f};
    // Watches the renderer's sprite pointer instead of being told of a change, so the menu may
    // assign a sprite at any time. Only a different pointer triggers a new fit: changing box
    // later, or the size of the sprite already shown, has no effect by itself.
    void update() override {
        const engine::Sprite* sprite = renderer ? renderer->sprite : nullptr;
        if (sprite == fitted_) return;
        // Remembered before the size is checked, so a sprite without a usable size is looked at
        // once and not again until another one is set.
        fitted_ = sprite;
        // Keeps the divisions below away from zero. The scale of the previous picture stays in
        // place until a sprite with a real size arrives.
        if (!sprite || sprite->size().x <= 0.0f || sprite->size().y <= 0.0f) return;
        // The smaller ratio keeps the proportions and lets neither side leave the box. A 1.0 by
        // 0.5 sprite in a 0.19 by 0.13 box gives min(0.19, 0.26) = 0.19, so it is drawn 0.19 by
        // 0.095. A sprite smaller than the box is enlarged the same way.
        const float s = std::min(box.x / sprite->size().x, box.y / sprite->size().y);
        renderer->transform().setLocalScale(vec3(s, s, 1.0f));
    }

private:
    // The sprite last seen, used only for comparison and never dereferenced. Null also stands for
    // "no sprite yet", so an empty slot costs one comparison per update.
    const engine::Sprite* fitted_ = nullptr;
};

// Shrinks every page to fit the window (never grows one) and stretches the table across it;
// nothing moves unless the window's size changes.
class MenuLayout : public engine::Component {
public:
    // A page to keep inside the window: the transform to scale and the card's width and height at
    // scale 1. A size that differs from the card really built makes the fit wrong.
    struct Page {
        engine::Transform* root;
        vec2 size;
    };
    // Filled while the scene is built. A page added after the first update keeps its own scale
    // until the window next changes size, because update() returns early otherwise.
    std::vector<Page> pages;
    // May stay null, in which case only the pages are scaled.
    engine::Transform* table = nullptr;

    // Works in units where the window is 1 high and its width-to-height ratio wide, so the ratio
    // and the pages' sizes can be compared directly.
    void update() override {
        const engine::Screen& screen = engine::Screen::of(engine());
        if (screen.width == width_ && screen.height == height_) return;
        width_ = screen.width;
        height_ = screen.height;
        // The divisor is at least 1, so a window reported with no height cannot cause a division
        // by zero.
        const float ratio = static_cast<float>(width_) / static_cast<float>(std::max(1, height_));
        for (const Page& p : pages) {
            // The tightest of three limits wins: full size, free width, free height. In a square
            // window the 1.22 by 0.88 home page gets min(1, 0.91 / 1.22, 0.91 / 0.88), about 0.75;
            // at 16:9 both ratios exceed 1 and it stays at 1. The floor of 0.05 keeps the scale
            // positive where the margins alone would use up a very narrow window.
            const float fit = std::max(0.05f, std::min({1.0f, (ratio - 2.0f * kPageMargin) / p.size.x, (1.0f - 2.0f * kPageMargin) / p.size.y}));
            p.root->setLocalScale(vec3(fit));
        }
        // Only x is stretched, so the colour bands keep their height and their distance from the
        // window's edges. A 5:1 window gives 5 / 4 = 1.25; anything up to 4:1 leaves the table at
        // 1.
        if (table) table->setLocalScale({std::max(1.0f, ratio / kTableWidth), 1.0f, 1.0f});
    }

private:
    // No real window has these sizes, so the first update always lays the pages out.
    int width_ = -1, height_ = -1;
};

// A page's card with its band and title; its size joins the layout.
GameObject& page(engine::Scene& scene, GameObject& parent, MenuLayout& layout, const std::string& name, vec2 size, Words title) {
    // card() takes the height before the width, the reverse of the order in size.
    GameObject& root = card(scene, parent, name, size.y, size.x);
    band(scene, root, size.y / 2.0f, size.x, palette::kSeats[1]);
    say(paragraph(scene, root, "Title", size.y / 2.0f - 0.09f, 0.05f, true, palette::kPanelText, size.x), title);
    // Without this entry the page would keep scale 1 and could run past the edges of a small
    // window.
    layout.pages.push_back({&root.transform(), size});
    return root;
}

// A button whose first child is its selection marker, an outline around it (hidden).
GameObject& markedButton(engine::Scene& scene, GameObject& parent, const std::string& name, vec3 at, vec2 size, const vec4& fill) {
    GameObject& b = child(scene, parent, name, at);
    // The collider sits on the button object itself and covers the plate's size; the marker around
    // it adds nothing to the area that answers the pointer.
    b.addComponent<engine::BoxCollider>().setSize({size.x, size.y, 0.02f});
    // Has to be made before the other parts to be the first child. It is 0.009 larger than the
    // plate on each side, so a 0.085 by 0.06 swatch gets a 0.103 by 0.078 outline, and it lies
    // just behind the plate.
    shape(scene, b, "Marker", {0, 0, 0.003f}, size + vec2(0.018f), 0.016f, palette::kPanelText, 0.005f).setActive(false);
    shape(scene, b, "Plate", {0, 0, 0.002f}, size, 0.012f, fill);
    kit::pressable(kit::Builder(scene, kUiLayer), b, size, 0.012f);
    return b;
}

// A check box row: its caption at the left, the box at the right.
tycoon::CheckBoxScript& checkRow(engine::Scene& scene, GameObject& root, const std::string& name, float y, float width, Words caption) {
    // The row takes the name with "Row" added, while the plain name goes to the box, the object
    // that carries the collider. On a page 0.9 wide the caption starts at x = -0.40 and the box is
    // centred at 0.37.
    GameObject& row = child(scene, root, name + "Row", {0, y, 0});
    say(text(scene, row, "Caption", {-width / 2.0f + 0.05f, 0, 0}, 0.03f, false, palette::kPanelText, TextMesh::Anchor::MiddleLeft),
        caption);
    GameObject& box = child(scene, row, name, {width / 2.0f - 0.08f, 0, 0});
    // A little larger than the 0.046 box drawn, which makes it easier to hit. The caption has no
    // collider here, so it is not part of the target.
    box.addComponent<engine::BoxCollider>().setSize({0.06f, 0.06f, 0.02f});
    shape(scene, box, "Box", {0, 0, 0.004f}, {0.046f, 0.046f}, 0.008f, palette::kPanelEdge);
    GameObject& mark = shape(scene, box, "Mark", {0, 0, 0.002f}, {0.026f, 0.026f}, 0.005f, palette::kChestInk);
    // The script lives on the row and is given the box and its mark by pointer; both are
    // descendants of the row.
    auto& check = row.addComponent<tycoon::CheckBoxScript>();
    check.checkBoxBackground = &box.transform();
    check.checkBoxMark = &mark;
    return check;
}

// A picture slot on a button: the menu sets its sprite, fitted into box. The fit scales a
// picture of its own inside the slot, since the button's look scales the slot itself.
engine::SpriteRenderer& spriteSlot(engine::Scene& scene, GameObject& parent, const std::string& name, vec2 box) {
    // Slightly nearer the camera than the button's plate, which would otherwise cover the picture.
    GameObject& slot = child(scene, parent, name, {0, 0, -0.001f});
    GameObject& o = child(scene, slot, "Picture", {0, 0, 0});
    auto& sprite = o.addComponent<engine::SpriteRenderer>();
    // Sits beside the renderer on the inner object, so the scale it sets never overwrites the one
    // the button's look gives to the slot.
    auto& fit = o.addComponent<SpriteFit>();
    fit.renderer = &sprite;
    fit.box = box;
    return sprite;
}

// ---- The home page ----

constexpr vec2 kHomeSize{1.22f, 0.88f};

// Builds the card directly instead of through page(), since its title is larger and placed
// differently, and so joins the layout by itself. On the way it hands the controller the parts
// that show the player: flag, character, name, points and the two coloured shapes.
GameObject& buildHomePage(engine::Scene& scene, GameObject& parent, MenuLayout& layout, tycoon::MainMenuController& menu) {
    GameObject& root = card(scene, parent, "HomeMenu", kHomeSize.y, kHomeSize.x);
    layout.pages.push_back({&root.transform(), kHomeSize});
    const float top = kHomeSize.y / 2.0f;
    band(scene, root, top, kHomeSize.x, palette::kSeats[1]);
    say(paragraph(scene, root, "Title", top - 0.1f, 0.07f, true, palette::kPanelText, kHomeSize.x), {"GLOBE TYCOON", "ГЛОБАЛ ТАЙКУН"});

    // The human: flag and character (each opens its choice), name, colour and rating points.
    constexpr float px = -0.3f, pw = 0.54f;
    shape(scene, root, "PlayerStrip", {px, -0.04f, 0.006f}, {pw, 0.6f}, 0.014f, kStrip);
    // This object is the flag's button, whatever its name suggests; the popup's root is a separate
    // object made in buildMenuPopupRoots(). The same goes for CharactersPopup below.
    GameObject& flagButton = child(scene, root, "CountriesPopup", {px - 0.12f, 0.15f, 0});
    flagButton.addComponent<engine::BoxCollider>().setSize({0.21f, 0.15f, 0.02f});
    shape(scene, flagButton, "Plate", {0, 0, 0.002f}, {0.21f, 0.15f}, 0.012f, palette::kPanelEdge);
    kit::pressable(kit::Builder(scene, kUiLayer), flagButton, {0.21f, 0.15f}, 0.012f);
    // The box is 0.02 smaller than the plate both ways, which leaves a rim of 0.01 around the
    // largest flag.
    menu.flag = &spriteSlot(scene, flagButton, "Flag", {0.19f, 0.13f});
    GameObject& characterButton = child(scene, root, "CharactersPopup", {px + 0.15f, 0.15f, 0});
    characterButton.addComponent<engine::BoxCollider>().setSize({0.15f, 0.15f, 0.02f});
    // A radius of half the side turns the square plate into a disc; the press effect below takes
    // the same radius to match it.
    shape(scene, characterButton, "Plate", {0, 0, 0.002f}, {0.15f, 0.15f}, 0.075f, palette::kPanelEdge);
    kit::pressable(kit::Builder(scene, kUiLayer), characterButton, {0.15f, 0.15f}, 0.075f);
    menu.characterSprite = &spriteSlot(scene, characterButton, "Character", {0.13f, 0.13f});

    // Limited to 0.48, the strip's width of 0.54 less 0.03 at either side.
    TextMesh& name = kit::fitted(text(scene, root, "PlayerName", {px, 0.02f, 0}, 0.048f), pw - 0.06f);
    menu.playerNames.push_back(&name);
    // The first seat's colour is only a starting value. The controller gets the renderers of this
    // line and of the swatch below, so the two can be recoloured together.
    menu.coloredMeshes.push_back(shape(scene, root, "NameLine", {px, -0.025f, 0.004f}, {pw - 0.12f, 0.008f}, 0.004f, palette::kSeats[0])
                                     .getComponent<engine::MeshRenderer>());
    // The edges that labels and values line up with, 0.04 inside the strip: -0.53 and -0.07.
    const float left = px - pw / 2.0f + 0.04f, right = px + pw / 2.0f - 0.04f;
    say(text(scene, root, "ColorLabel", {left, -0.08f, 0}, 0.03f, false, palette::kPanelDim, TextMesh::Anchor::MiddleLeft),
        {"Your colour", "Ваш цвет"});
    // Centred half its width in from the right edge, so it ends at -0.07, exactly where the
    // points' text ends.
    menu.coloredMeshes.push_back(shape(scene, root, "ColorSwatch", {right - 0.05f, -0.08f, 0.004f}, {0.1f, 0.04f}, 0.02f,
                                       palette::kSeats[0])
                                     .getComponent<engine::MeshRenderer>());
    say(text(scene, root, "PointsLabel", {left, -0.14f, 0}, 0.03f, false, palette::kPanelDim, TextMesh::Anchor::MiddleLeft),
        {"Rating points", "Очки рейтинга"});
    // Anchored at its right end, so a longer number grows to the left, towards its label.
    menu.pointsAmount = &text(scene, root, "PointsAmount", {right, -0.14f, 0}, 0.04f, true, palette::kPanelText,
                              TextMesh::Anchor::MiddleRight);
    button(scene, root, "HomeMenu_CountriesButton", {px, -0.26f, 0}, {pw - 0.06f, kButtonHeight}, {"CHOOSE COUNTRY", "ВЫБРАТЬ СТРАНУ"});

    // The ways into a game, then the other pages.
    constexpr float bx = 0.3f, bw = 0.52f;
    // Two half buttons and a gap of 0.02 are as wide as one wide button: (0.52 - 0.02) / 2 = 0.25
    // each.
    const vec2 wide{bw, 0.072f}, half{(bw - 0.02f) / 2.0f, kButtonHeight};
    // Half the distance between the centres of a pair: 0.135. Around x = 0.3 the halves cover 0.04
    // to 0.29 and 0.31 to 0.56, flush with the wide buttons' edges.
    const float hx = (half.x + 0.02f) / 2.0f;
    // These buttons get no callback here, only a name, so look for uses of the name elsewhere
    // before changing one.
    button(scene, root, "NewGameButton", {bx, 0.2f, 0}, wide, {"NEW GAME", "НОВАЯ ИГРА"}, palette::kSeats[1]);
    // Behind the continue button, seen when there is no game to continue.
    say(text(scene, root, "NoSavedGame", {bx, 0.115f, 0.004f}, 0.028f, false, palette::kPanelDim), {"No game saved yet", "Сохранённой игры нет"});
    GameObject& load = button(scene, root, "LoadGameButton", {bx, 0.115f, 0}, wide, {"CONTINUE", "ПРОДОЛЖИТЬ"}, palette::kChestInk);
    button(scene, root, "NewOnlineGameButton", {bx, 0.03f, 0}, wide, {"ONLINE GAME", "ИГРА ПО СЕТИ"});
    button(scene, root, "HomeMenu_SettingsButton", {bx - hx, -0.06f, 0}, half, {"SETTINGS", "НАСТРОЙКИ"});
    button(scene, root, "HomeMenu_StatisticsButton", {bx + hx, -0.06f, 0}, half, {"STATISTICS", "СТАТИСТИКА"});
    button(scene, root, "HomeMenu_RulesButton", {bx - hx, -0.135f, 0}, half, {"RULES", "ПРАВИЛА"});
    button(scene, root, "Leaderboard", {bx + hx, -0.135f, 0}, half, {"LEADERBOARD", "РЕЙТИНГ"});
    button(scene, root, "Achievements", {bx - hx, -0.21f, 0}, half, {"ACHIEVEMENTS", "ДОСТИЖЕНИЯ"});
    button(scene, root, "QuitButton", {bx + hx, -0.21f, 0}, half, {"QUIT", "ВЫЙТИ"});
    say(paragraph(scene, root, "Hint", -top + 0.045f, 0.026f, false, palette::kPanelDim, kHomeSize.x),
        {"Esc goes back; on this page it leaves the game", "Esc: назад; на этой странице выход из игры"});

    // The script needs the continue button itself: hiding that button is what uncovers the "No
    // game saved yet" text lying at the same place.
    root.addComponent<tycoon::HomeMenuScript>().loadAutoSaveButton = &load;
    return root;
}

// ---- The settings page ----

constexpr vec2 kSettingsSize{0.9f, 0.86f};

// Lays its rows out from the top down with one running y: name at 0.24, colour at 0.14, language
// at 0.04 and the first check box at -0.055. Changing one step moves every row after it, but not
// the hint and the back button, which are measured from the bottom.
GameObject& buildSettingsPage(engine::Scene& scene, GameObject& parent, MenuLayout& layout) {
    GameObject& root = page(scene, parent, layout, "SettingsMenu", kSettingsSize, {"Settings", "Настройки"});
    auto& settings = root.addComponent<tycoon::SettingsMenuController>();
    const float top = kSettingsSize.y / 2.0f, left = -kSettingsSize.x / 2.0f + 0.05f;
    const auto label = [&](const char* name, float y, Words words) {
        say(text(scene, root, name, {left, y, 0}, 0.032f, true, palette::kPanelText, TextMesh::Anchor::MiddleLeft), words);
    };

    float y = top - 0.19f;
    label("NameLabel", y, {"Name", "Имя"});
    // Starts at x = -0.23 and may reach 0.13, which keeps a long name clear of the change button
    // beginning at 0.21.
    settings.playerName = &kit::fitted(text(scene, root, "PlayerName", {left + 0.17f, y, 0}, 0.036f, true, palette::kPanelText,
                                            TextMesh::Anchor::MiddleLeft),
                                       0.36f);
    button(scene, root, "SettingsMenu_ChangeNameButton", {kSettingsSize.x / 2.0f - 0.14f, y, 0}, {0.2f, 0.056f}, {"CHANGE", "ИЗМЕНИТЬ"});

    y -= 0.1f;
    label("ColorLabel", y, {"Colour", "Цвет"});
    // The index in the button's name and the index into the seat colours are the same number, so
    // button 2 shows kSeats[2]. The swatches stand 0.12 apart, from x = -0.18 to 0.18.
    for (int i = 0; i < 4; ++i)
        markedButton(scene, root, "SettingsMenu_Color" + std::to_string(i) + "Button", {left + 0.22f + 0.12f * static_cast<float>(i), y, 0},
                     {0.085f, 0.06f}, palette::kSeats[static_cast<size_t>(i)]);

    y -= 0.1f;
    label("LanguageLabel", y, {"Language", "Язык"});
    // Each language is named in itself in both entries, so a player can find it whichever language
    // the menu is showing.
    for (const auto& [name, words, x] : {std::tuple{"SettingsMenu_EnglishButton", Words{"ENGLISH", "ENGLISH"}, 0.0f},
                                         std::tuple{"SettingsMenu_RussianButton", Words{"РУССКИЙ", "РУССКИЙ"}, 0.24f}}) {
        GameObject& b = markedButton(scene, root, name, {left + 0.3f + x, y, 0}, {0.2f, 0.056f}, palette::kPanelEdge);
        // markedButton() makes no label of its own, so the word is added afterwards and the marker
        // remains the first child.
        say(text(scene, b, "Label", vec3(0.0f), kButtonHeight * 0.5f), words);
    }

    y -= 0.095f;
    // One strip behind all three switches: it spans y = -0.265 to -0.015 around rows at -0.055,
    // -0.135 and -0.215. Another row needs a taller strip, and the hint at -0.295 leaves no room
    // for it below.
    shape(scene, root, "SwitchesStrip", {0, y - 0.085f, 0.006f}, {kSettingsSize.x - 0.04f, 0.25f}, 0.012f, kStrip);
    settings.soundBox = &checkRow(scene, root, "SettingsMenu_SoundBox", y, kSettingsSize.x, {"Sound", "Звук"});
    settings.analyticsBox = &checkRow(scene, root, "SettingsMenu_AnalyticsBox", y - 0.08f, kSettingsSize.x, {"Usage statistics", "Статистика использования"});
    settings.houseAdsBox = &checkRow(scene, root, "SettingsMenu_HouseAdsBox", y - 0.16f, kSettingsSize.x, {"House advertisements", "Реклама наших игр"});

    say(paragraph(scene, root, "Hint", -top + 0.135f, 0.026f, false, palette::kPanelDim, kSettingsSize.x),
        {"Type the name, Enter keeps it, Esc leaves the old one", "Введите имя: Enter сохраняет, Esc оставляет прежнее"});
    button(scene, root, "SettingsMenu_BackButton", {0, -top + 0.065f, 0}, {0.3f, kButtonHeight}, {"BACK", "НАЗАД"}, palette::kSeats[1]);
    return root;
}

// ---- The statistics page ----

constexpr vec2 kStatisticsSize{1.14f, 0.8f};

// Two columns of eight rows, the player's results at the left and the records at the right. Each
// row's returned text is stored in the script, which is how the numbers get from the script to the
// page.
GameObject& buildStatisticsPage(engine::Scene& scene, GameObject& parent, MenuLayout& layout) {
    GameObject& root = page(scene, parent, layout, "StatisticsMenu", kStatisticsSize, {"Statistics", "Статистика"});
    auto& scores = root.addComponent<tycoon::ScoresScript>();
    const float top = kStatisticsSize.y / 2.0f;
    button(scene, root, "BackButton", {kStatisticsSize.x / 2.0f - 0.2f, top - 0.09f, 0}, {0.28f, kButtonHeight}, {"BACK", "НАЗАД"},
           palette::kSeats[1]);
    constexpr float step = 0.052f;
    // Height of the first row in both columns: 0.4 - 0.2 = 0.2.
    const float first = top - 0.2f;
    // Rows 0 to 7 have their middle at 3.5 steps, so the strip is centred there. It is 8 * 0.052 +
    // 0.02 = 0.436 high and covers y = 0.236 to -0.2.
    for (float x : {-0.28f, 0.28f})
        shape(scene, root, "Strip", {x, first - 3.5f * step, 0.006f}, {0.54f, 8.0f * step + 0.02f}, 0.012f, kStrip);
    // The column objects stand at the first row's height, so rows are placed relative to them and
    // both columns can use the same offsets.
    GameObject& a = child(scene, root, "Player", {-0.28f, first, 0});
    GameObject& b = child(scene, root, "Records", {0.28f, first, 0});
    // Offset of row i below its column's first row: at(7) is -0.364, which is y = -0.164 on the
    // page.
    const auto at = [&](int i) { return -step * static_cast<float>(i); };
    // Caption and field are tied together only by standing in the same call, so a caption moved to
    // another line would name the wrong number.
    scores.points = &row(scene, a, {"Rating points", "Очки рейтинга"}, at(0), 0.03f);
    scores.rank = &row(scene, a, {"Rank", "Ранг"}, at(1), 0.03f);
    scores.PlayedSoloGames = &row(scene, a, {"Solo games played", "Одиночных игр"}, at(2), 0.03f);
    scores.WonSoloGames = &row(scene, a, {"Solo games won", "Одиночных побед"}, at(3), 0.03f);
    scores.soloWinPercentage = &row(scene, a, {"Solo win rate", "Процент побед"}, at(4), 0.03f);
    scores.PlayedOnlineGames = &row(scene, a, {"Online games played", "Сетевых игр"}, at(5), 0.03f);
    scores.WonOnlineGames = &row(scene, a, {"Online games won", "Сетевых побед"}, at(6), 0.03f);
    scores.onlineWinPercentage = &row(scene, a, {"Online win rate", "Процент побед в сети"}, at(7), 0.03f);
    // The second column starts again at row 0 and lines up with the first. A ninth row in either
    // one would fall below the strip.
    scores.MaxNetWorth = &row(scene, b, {"Highest net worth", "Наибольшее имущество"}, at(0), 0.03f);
    scores.MaxCash = &row(scene, b, {"Most cash", "Больше всего денег"}, at(1), 0.03f);
    scores.MaxLandsCount = &row(scene, b, {"Most squares held", "Больше всего полей"}, at(2), 0.03f);
    scores.MaxKarvoniesCount = &row(scene, b, {"Most whole groups", "Больше всего групп"}, at(3), 0.03f);
    scores.MaxHousesCount = &row(scene, b, {"Most houses", "Больше всего домов"}, at(4), 0.03f);
    scores.MaxHotelsCount = &row(scene, b, {"Most hotels", "Больше всего отелей"}, at(5), 0.03f);
    scores.MaxTransportsCount = &row(scene, b, {"Most transports", "Больше всего транспорта"}, at(6), 0.03f);
    scores.MaxCompaniesCount = &row(scene, b, {"Most companies", "Больше всего компаний"}, at(7), 0.03f);
    say(paragraph(scene, root, "ResetHint", -top + 0.14f, 0.026f, false, palette::kPanelDim, kStatisticsSize.x),
        {"A short video resets every statistic; the points stay", "Короткое видео обнуляет статистику; очки остаются"});
    button(scene, root, "StatisticsMenu_ResetButton", {0, -top + 0.07f, 0}, {0.54f, kButtonHeight}, {"RESET: WATCH A VIDEO", "СБРОС: ПОСМОТРЕТЬ ВИДЕО"},
           palette::kBankrupt);
    return root;
}

// ---- The loading page and the notices ----

GameObject& buildLoadingPage(engine::Scene& scene, GameObject& parent, MenuLayout& layout) {
    // A bare card without band or title, so it is not made with page() and has to join the layout
    // itself.
    constexpr vec2 size{0.5f, 0.2f};
    GameObject& root = card(scene, parent, "LoadingPage", size.y, size.x);
    layout.pages.push_back({&root.transform(), size});
    say(paragraph(scene, root, "Text", 0.0f, 0.045f, true, palette::kPanelText, size.x), {"Loading...", "Загрузка..."});
    return root;
}

// The table behind the pages: the game's dark table, with a row of the board's colour groups,
// like the bands of its squares, along the top and the bottom of the window.
void buildTable(engine::Scene& scene, MenuLayout& layout) {
    const kit::Builder ui(scene, kUiLayer);
    // Made as a root, not under the menu's holder, and at z = 1, well behind the pages.
    GameObject& table = ui.child(nullptr, "MenuTable", {kUiOriginX, 0.0f, 1.0f});
    layout.table = &table.transform();
    // Read only for its group colours. A board that fails to load does not stop the menu: the
    // bands then take one neutral colour.
    const tycoon::BoardLoad board = tycoon::loadBoard(tycoon::boardFile());
    constexpr float tile = 0.1f, gap = 0.012f;
    // The division is cut to whole tiles: 4 / 0.112 = 35.7 gives 35, so the row ends just short of
    // the table's width.
    const int count = static_cast<int>(kTableWidth / (tile + gap));
    // The bands are 0.02 high, so these centres leave 0.002 between them and the window's edges at
    // 0.5 and -0.5.
    for (float y : {0.5f - 0.012f, -0.5f + 0.012f})
        for (int i = 0; i < count; ++i) {
            // Centres the row on the table: tile 0 lies at -17 * 0.112 = -1.904, tile 17 at 0 and
            // tile 34 at 1.904.
            const float x = (static_cast<float>(i) - static_cast<float>(count - 1) / 2.0f) * (tile + gap);
            // The eight group colours repeat along the row, so tile 8 has the colour of tile 0
            // again. The colours are read only after ok() has been checked.
            vec4 color = board.ok() ? board.groupColors[static_cast<size_t>(i) % 8] : palette::kPanelEdge;
            // Replaces whatever alpha the colour came with, so the bands are equally faint in both
            // cases.
            color.a = 0.55f;
            // Parented to the table, so the layout's stretch widens the tiles and their gaps
            // together.
            ui.shape(table, "Band", {x, y, 0}, kit::roundedRect({tile, 0.02f}, 0.005f), color);
        }
}

}  // namespace

void buildMenuPopupRoots(engine::Scene& scene, engine::GameObject& parent, tycoon::MainMenuController& menu) {
    // Over the home page; each popup fits its own card to the window.
    const kit::Builder ui(scene, kUiLayer);
    // At z = -0.3 both roots lie nearer the camera than the pages, which is what puts the popups
    // over the home page.
    GameObject& countries = ui.child(parent, "countrySelrctorPopup", {kUiOriginX, 0.0f, -0.3f});
    GameObject& characters = ui.child(parent, "characterSelrctorPopup", {kUiOriginX, 0.0f, -0.3f});
    // Both roots are hidden before they are filled, so neither choice is open when the menu first
    // appears.
    countries.setActive(false);
    characters.setActive(false);
    buildCountryPopup(scene, countries);
    buildCharacterPopup(scene, characters);
    // The controller keeps plain pointers to objects of the scene, so these must not be destroyed
    // while it may still open them.
    menu.popups.countrySelrctorPopup = &countries;
    menu.popups.characterSelrctorPopup = &characters;
}

// The order matters in places: the layout and the controller must exist before the builders that
// receive them, and every page has to be registered before the layout's first update. The pages
// and popups share one holder object, which carries both components.
void buildMenu(engine::Scene& scene) {
    addPresentation(scene, SceneMusic::Menu);
    buildUiCamera(scene);
    addServiceScreens(scene);
    engine::GameObject& holder = kit::Builder(scene, kUiLayer).child(nullptr, "Menu");
    auto& layout = holder.addComponent<MenuLayout>();
    auto& menu = holder.addComponent<tycoon::MainMenuController>();
    menu.colors = palette::kSeats;
    buildTable(scene, layout);
    tycoon::MainMenuController::Popups& p = menu.popups;
    p.homeMenu = &buildHomePage(scene, holder, layout, menu);
    p.settingsMenu = &buildSettingsPage(scene, holder, layout);
    p.statisticsMenu = &buildStatisticsPage(scene, holder, layout);
    p.rulesMenu = &buildRulesPage(scene, holder, "BackButton", false);
    // buildRulesPage() is not given the layout, so its page is registered here. The two constants
    // have to match the card it builds.
    layout.pages.push_back({&p.rulesMenu->transform(), {kRulesPageWidth, kRulesPageHeight}});
    buildMenuPopupRoots(scene, holder, menu);
    p.loadingPage = &buildLoadingPage(scene, holder, layout);
    // Nearer the camera than the popups at -0.3, so the loading page covers them as well. The
    // layout changes only scales, so this position lasts.
    p.loadingPage->transform().setPosition({kUiOriginX, 0.0f, -0.5f});
}

}  // namespace scenes
