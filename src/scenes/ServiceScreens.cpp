// The screens of the outside services. z grows away from the interface camera, so backgrounds
// sit at larger z; the whole set stands in front of the popups.
#include "scenes/ServiceScreens.h"

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/services/AdsController.h"
#include "game/services/NotificationController.h"
#include "game/services/StatisticsUtil.h"
#include "game/ui/PlayServiceUtilScript.h"
#include "game/ui/ServiceScreensScript.h"
#include "game/ui/ShareButtonScript.h"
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

constexpr vec4 kGold{0.99f, 0.80f, 0.26f, 1.0f};
constexpr vec4 kGoldDark{0.78f, 0.56f, 0.10f, 1.0f};
constexpr vec4 kDim{0.0f, 0.0f, 0.0f, 0.62f};

// A plate of its own (not the popups' card, which places itself among the popups).
GameObject& plate(engine::Scene& scene, GameObject& parent, std::string name, vec2 size, vec3 at = vec3(0.0f)) {
    GameObject& root = child(scene, parent, std::move(name), at);
    // The plate starts hidden because the toast uses it directly as its root. A plate nested
    // inside another hidden root has to be switched on again, as modal() does.
    root.setActive(false);
    shape(scene, root, "Shadow", {0.008f, -0.01f, 0.012f}, size + vec2(0.01f), kCorner + 0.005f, {0, 0, 0, 0.45f});
    shape(scene, root, "Background", {0, 0, 0.010f}, size, kCorner, palette::kPanel);
    shape(scene, root, "Edge", {0, 0, 0.009f}, size, kCorner, palette::kPanelEdge, 0.0025f);
    return root;
}

// Darkens the whole window behind a screen and takes every touch there: large enough for any
// window shape, even with the screens shrunk for a narrow one.
void backdrop(engine::Scene& scene, GameObject& root, std::string name) {
    // At z 0.05 the sheet lies behind the whole card, whose deepest plate is the shadow at 0.012.
    // The collider has the same 40 by 40 extent as the drawn sheet, so the darkened area and the
    // area that takes touches stay the same; change both sizes together.
    GameObject& b = shape(scene, root, std::move(name), {0, 0, 0.05f}, {40.0f, 40.0f}, 0.0f, kDim);
    b.addComponent<engine::BoxCollider>().setSize({40.0f, 40.0f, 0.01f});
}

// A screen that takes every touch: hidden, over its backdrop, with its card (and the card's band
// when it has a colour).
struct Modal {
    GameObject& root;
    GameObject& card;
};
// Only the root is meant to be switched: showing or hiding it takes the backdrop and the card
// along. The size is the card's, not the backdrop's. A null bandColor leaves the band out, which
// the services page relies on because its two pages each draw a band of their own colour.
Modal modal(engine::Scene& scene, GameObject& parent, const std::string& name, const std::string& backdropName, vec2 size,
            const vec4* bandColor = nullptr) {
    GameObject& root = child(scene, parent, name);
    root.setActive(false);
    backdrop(scene, root, backdropName);
    GameObject& card = plate(scene, root, "Card", size);
    // plate() returns a hidden object. Without this line, showing the root would bring up the
    // backdrop, which takes the touches, with no card in front of it.
    card.setActive(true);
    if (bandColor) band(scene, card, size.y / 2.0f, size.x, *bandColor);
    return {root, card};
}

// A trophy of plates: the cup, its handles, the stem and the foot.
void trophy(engine::Scene& scene, GameObject& parent, vec3 at, float size) {
    GameObject& t = child(scene, parent, "Trophy", at);
    // Centre, extent and corner radius are scaled, but z is passed through as it is, so the
    // layering stays the same at each size.
    const auto part = [&](const char* name, vec2 centre, vec2 extent, float radius, const vec4& color, float z = 0.0f) {
        shape(scene, t, name, {centre.x * size, centre.y * size, z}, extent * size, radius * size, color);
    };
    // The handles sit 0.002 behind the cup. They reach inwards to 0.23 from the middle while the
    // cup's side is at 0.3, so the cup covers their inner ends and they look attached to it.
    part("HandleL", {-0.36f, 0.22f}, {0.26f, 0.3f}, 0.12f, kGoldDark, 0.002f);
    part("HandleR", {0.36f, 0.22f}, {0.26f, 0.3f}, 0.12f, kGoldDark, 0.002f);
    part("Cup", {0.0f, 0.2f}, {0.6f, 0.55f}, 0.22f, kGold);
    part("Rim", {0.0f, 0.45f}, {0.7f, 0.1f}, 0.04f, kGold);
    part("Stem", {0.0f, -0.17f}, {0.14f, 0.25f}, 0.03f, kGoldDark);
    part("Foot", {0.0f, -0.36f}, {0.5f, 0.13f}, 0.04f, kGold);
}

// One page of the house ad, each text as an English and Russian pair. The order in kAdverts is the
// order of HouseAdScript's pages, and buildHouseAd treats one index specially.
struct Advert {
    Words title;
    Words body;
    Words badge;
    vec4 color;
};

// The house cards, about what the game has.
constexpr std::array<Advert, 4> kAdverts = {{
    {{"Play online", "Игра онлайн"},
     {"Two to four people, each on their own device: start an online game from the menu.",
      "От двух до четырёх человек, каждый на своём устройстве: начните онлайн-игру из меню."},
     {"ONLINE", "ОНЛАЙН"},
     palette::kSeats[1]},
    {{"Ten achievements", "Десять достижений"},
     {"Win, collect all the transports, build eight hotels... Your achievements are in the menu.",
      "Побеждайте, соберите весь транспорт, постройте восемь отелей... Ваши достижения в меню."},
     {"TROPHY", "КУБОК"},
     kGoldDark},
    {{"The board in 3D", "Доска в 3D"},
     {"The view button turns the camera: see the whole globe of squares from every side.",
      "Кнопка вида поворачивает камеру: смотрите на поле со всех сторон."},
     {"3D", "3D"},
     palette::kTransportInk},
    {{"Trade and build", "Торгуйте и стройте"},
     {"Trade squares with the robots, complete a colour group and build hotels on it.",
      "Меняйтесь полями с роботами, соберите группу одного цвета и стройте на ней отели."},
     {"DEAL", "СДЕЛКА"},
     palette::kChestInk},
}};

// Builds one modal card with all the adverts stacked on it as hidden pages, then hands
// HouseAdScript what it changes at run time: the countdown, the pages, the close button and its
// caption. The frame, countdown and close button belong to the card, so they stay put whichever
// page is shown.
void buildHouseAd(engine::Scene& scene, GameObject& parent, tycoon::ServiceScreensScript& screens) {
    constexpr vec2 size{0.64f, 0.62f};
    constexpr float top = size.y / 2.0f;
    auto [root, card] = modal(scene, parent, "HouseAd", "HouseAd_Backdrop", size);
    say(text(scene, card, "From", {-size.x / 2.0f + 0.04f, top - 0.045f, 0}, 0.022f, false, palette::kPanelDim,
             TextMesh::Anchor::MiddleLeft),
        {"A WORD FROM GLOBE TYCOON", "ГЛОБУС-ТАЙКУН СООБЩАЕТ"});
    shape(scene, card, "TimerBack", {size.x / 2.0f - 0.05f, top - 0.05f, 0.004f}, {0.06f, 0.06f}, 0.03f, palette::kPanelEdge);
    TextMesh& countdown = text(scene, card, "Countdown", {size.x / 2.0f - 0.05f, top - 0.05f, 0}, 0.03f, true);
    auto& ad = root.addComponent<tycoon::HouseAdScript>();
    ad.countdown = &countdown;
    for (size_t i = 0; i < kAdverts.size(); ++i) {
        const Advert& a = kAdverts[i];
        GameObject& page = child(scene, card, "Page" + std::to_string(i + 1));
        page.setActive(false);
        shape(scene, page, "Picture", {0, top - 0.21f, 0.006f}, {size.x - 0.08f, 0.2f}, 0.016f, a.color);
        // A shade over the lower half of the picture. With top at 0.31 the picture runs from y 0
        // to 0.20 and the shade from 0 to 0.10; its z of 0.005 puts it just in front of the
        // picture at 0.006.
        shape(scene, page, "PictureShade", {0, top - 0.26f, 0.005f}, {size.x - 0.08f, 0.1f}, 0.016f, {0, 0, 0, 0.18f});
        // The achievements advert shows the drawn trophy where the others show their badge words.
        // The choice goes by index, so reordering kAdverts means changing this test as well.
        if (i == 1) trophy(scene, page, {0, top - 0.21f, 0.0f}, 0.15f);
        else say(text(scene, page, "Badge", {0, top - 0.21f, 0}, 0.09f, true), a.badge);
        say(paragraph(scene, page, "Title", top - 0.38f, 0.046f, true, palette::kPanelText, size.x), a.title);
        say(paragraph(scene, page, "Body", top - 0.45f, 0.027f, false, palette::kPanelDim, size.x - 0.06f), a.body);
        ad.pages.push_back(&page);
    }
    // The name comes from HouseAdScript itself, so the builder and the script cannot disagree
    // about it.
    GameObject& close = button(scene, card, tycoon::HouseAdScript::closeButtonName, {0, -top + 0.06f, 0}, {0.26f, kButtonHeight},
                               {"CLOSE", nullptr}, palette::kSeats[1]);
    ad.closeButton = &close;
    // The caption's TextMesh is found by its object name among the button's children, so this
    // depends on button() calling that child "Label". If the name changed there, closeLabel would
    // never be set here.
    for (engine::Transform* c : close.transform().children())
        if (c->gameObject().name == "Label") ad.closeLabel = c->gameObject().getComponent<TextMesh>();
    screens.houseAd = &ad;
}

// The toast is a bare plate, not a modal: it has no backdrop and no collider, so it doesn't block
// the screen it appears over. Its z of -0.03 brings even its shadow, at -0.018, in front of the
// other screens' text at 0.
void buildToast(engine::Scene& scene, GameObject& parent, tycoon::ServiceScreensScript& screens) {
    constexpr vec2 size{0.5f, 0.1f};
    // In front of the other screens too: it comes over whatever shows.
    GameObject& root = plate(scene, parent, "AchievementToast", size, {0, 0.5f - 0.09f, -0.03f});
    // The same red, green and blue as kGold at a low alpha, written out in full, so a change to
    // kGold has to be repeated here.
    shape(scene, root, "Glow", {-size.x / 2.0f + 0.06f, 0, 0.006f}, {0.08f, 0.08f}, 0.04f, {0.99f, 0.80f, 0.26f, 0.18f});
    trophy(scene, root, {-size.x / 2.0f + 0.06f, 0.0f, 0.0f}, 0.06f);
    say(text(scene, root, "Heading", {-size.x / 2.0f + 0.12f, 0.02f, 0}, 0.022f, false, kGold, TextMesh::Anchor::MiddleLeft),
        {"Achievement unlocked", "Достижение получено"});
    // The title is fitted because achievement names differ in length. It starts at x -0.13 and may
    // be 0.35 wide, so it ends at 0.22 at the latest, 0.03 inside the plate's right edge at 0.25.
    TextMesh& title = kit::fitted(
        text(scene, root, "Title", {-size.x / 2.0f + 0.12f, -0.02f, 0}, 0.032f, true, palette::kPanelText, TextMesh::Anchor::MiddleLeft),
        size.x - 0.15f);
    auto& toast = root.addComponent<tycoon::AchievementToastScript>();
    toast.title = &title;
    screens.toast = &toast;
}

// Puts two pages on one card, each under its own object with its own band and title, while the
// card, backdrop and BACK button are shared. Both objects occupy the same space, so only one of
// them may be visible at a time; ServicePagesScript gets pointers to both.
void buildPages(engine::Scene& scene, GameObject& parent, tycoon::ServiceScreensScript& screens) {
    constexpr vec2 size{0.92f, 0.88f};
    constexpr float top = size.y / 2.0f, left = -size.x / 2.0f + 0.04f, right = size.x / 2.0f - 0.04f;
    auto [root, card] = modal(scene, parent, "ServicesPage", "ServicesPage_Backdrop", size);
    auto& pages = root.addComponent<tycoon::ServicePagesScript>();

    // The achievements, one row each.
    GameObject& a = child(scene, card, "Achievements");
    band(scene, a, top, size.x, kGoldDark);
    say(paragraph(scene, a, "Title", top - 0.085f, 0.042f, true, palette::kPanelText, size.x), {"Achievements", "Достижения"});
    // The number of rows follows the script's array, but the card's height does not. The first row
    // is at y 0.29 and each next one 0.064 lower, so a tenth would be at -0.286, above the BACK
    // button centred at -0.385. Longer lists need a new spacing.
    for (size_t i = 0; i < pages.achievementRows.size(); ++i) {
        const float y = top - 0.15f - 0.064f * static_cast<float>(i);
        GameObject& row = child(scene, a, "Row" + std::to_string(i + 1), {0, y, 0});
        if (i % 2 == 0) shape(scene, row, "Stripe", {0, 0, 0.006f}, {size.x - 0.04f, 0.062f}, 0.01f, kStrip);
        tycoon::ServicePagesScript::AchievementRow& r = pages.achievementRows[i];
        r.title = &kit::fitted(text(scene, row, "Title", {left, 0.012f, 0}, 0.026f, true, palette::kPanelText, TextMesh::Anchor::MiddleLeft),
                               0.4f);
        // The requirement starts at -0.42 and may be 0.56 wide, ending at 0.14. That leaves 0.28
        // for the status, which is anchored at 0.42, grows leftwards and is not fitted.
        r.requirement = &kit::fitted(
            text(scene, row, "Requirement", {left, -0.016f, 0}, 0.019f, false, palette::kPanelDim, TextMesh::Anchor::MiddleLeft), 0.56f);
        r.status = &text(scene, row, "Status", {right, 0, 0}, 0.021f, true, palette::kPanelDim, TextMesh::Anchor::MiddleRight);
    }
    pages.achievementsPage = &a;

    // The two leaderboards side by side.
    GameObject& l = child(scene, card, "Leaderboards");
    band(scene, l, top, size.x, palette::kSeats[1]);
    say(paragraph(scene, l, "Title", top - 0.085f, 0.042f, true, palette::kPanelText, size.x), {"Leaderboards", "Рейтинги"});
    constexpr std::array<Words, 2> heads = {{{"Top players", "Лучшие игроки"}, {"Highest net worth", "Наибольшее имущество"}}};
    // Each column is 0.41 wide and centred at x -0.215 or 0.215, so the columns cover 0.01 to 0.42
    // on either side: a gap of 0.02 between them and a margin of 0.04 to the card's edge.
    const float half = (size.x - 0.1f) / 2.0f;
    // The index b ties together heads, emptyBoard and boardRows: 0 is the top players and 1 the
    // highest net worth. Swapping one of them alone would put scores under the wrong heading.
    for (size_t b = 0; b < 2; ++b) {
        const float x = b == 0 ? -half / 2.0f - 0.01f : half / 2.0f + 0.01f;
        GameObject& column = child(scene, l, b == 0 ? "TopPlayers" : "HighestNetWorth", {x, 0, 0});
        shape(scene, column, "Back", {0, -0.055f, 0.007f}, {half, 0.69f}, 0.014f, kStrip);
        say(text(scene, column, "Heading", {0, top - 0.15f, 0}, 0.028f, true, palette::kPanelDim), heads[b]);
        pages.emptyBoard[b] = &text(scene, column, "Empty", {0, 0.05f, 0}, 0.024f, false, palette::kPanelDim);
        for (size_t i = 0; i < pages.boardRows[b].size(); ++i) {
            const float y = top - 0.205f - 0.058f * static_cast<float>(i);
            GameObject& row = child(scene, column, "Row" + std::to_string(i + 1), {0, y, 0});
            tycoon::ServicePagesScript::BoardRow& r = pages.boardRows[b][i];
            // The ends of a row in the column's own coordinates, -0.185 and 0.185, since rows are
            // children of the column and not of the card.
            const float l0 = -half / 2.0f + 0.02f, r0 = half / 2.0f - 0.02f;
            r.rank = &text(scene, row, "Rank", {l0 + 0.015f, 0, 0}, 0.024f, true, kGold);
            // The name starts at -0.14 and is fitted to 0.21, ending at 0.07, which keeps 0.115
            // for the score that grows leftwards from 0.185.
            r.name = &kit::fitted(text(scene, row, "Name", {l0 + 0.045f, 0.009f, 0}, 0.023f, true, palette::kPanelText,
                                       TextMesh::Anchor::MiddleLeft),
                                  half - 0.2f);
            r.date = &text(scene, row, "Date", {l0 + 0.045f, -0.016f, 0}, 0.016f, false, palette::kPanelDim, TextMesh::Anchor::MiddleLeft);
            r.score = &text(scene, row, "Score", {r0, 0, 0}, 0.025f, true, palette::kPanelText, TextMesh::Anchor::MiddleRight);
        }
    }
    pages.leaderboardsPage = &l;
    button(scene, card, tycoon::ServicePagesScript::closeButtonName, {0, -top + 0.055f, 0}, {0.26f, kButtonHeight},
           {"BACK", "НАЗАД"}, palette::kSeats[1]);
    screens.pages = &pages;
}

// A modal with three answers. Unlike the other builders it registers the root object with screens,
// not the script, and RateUsDialogScript receives no pointers, so treat the button names as fixed.
void buildRateDialog(engine::Scene& scene, GameObject& parent, tycoon::ServiceScreensScript& screens) {
    constexpr vec2 size{0.6f, 0.38f};
    constexpr float top = size.y / 2.0f;
    auto [root, card] = modal(scene, parent, "RateUsDialog", "RateUs_Backdrop", size, &kGoldDark);
    for (int i = 0; i < 5; ++i)
        say(text(scene, card, "Star" + std::to_string(i + 1), {-0.1f + 0.05f * static_cast<float>(i), top - 0.095f, 0}, 0.05f, true, kGold),
            {"\u2605", "\u2605"});
    say(paragraph(scene, card, "Text", top - 0.16f, 0.028f, false, palette::kPanelText, size.x - 0.06f),
        {"If you enjoy playing KARVONY, please take a moment to rate it. Thanks for your support!",
         "Если Вам понравилась игра, пожалуйста оцените нашу игру, Спасибо за поддержку!"});
    // Three equal buttons: w is about 0.167 and the outer centres are w + 0.01 from the middle,
    // which leaves gaps of 0.01 and ends the row at 0.26, 0.04 inside the card's edge at 0.3.
    const float w = (size.x - 0.1f) / 3.0f, y = -top + 0.06f;
    button(scene, card, "RateUs_RateButton", {-w - 0.01f, y, 0}, {w, kButtonHeight}, {"Rate", "Оценить"}, palette::kSeats[1]);
    button(scene, card, "RateUs_LaterButton", {0, y, 0}, {w, kButtonHeight}, {"Do Later", "Не сейчас"});
    button(scene, card, "RateUs_NoButton", {w + 0.01f, y, 0}, {w, kButtonHeight}, {"NO", "НЕТ"});
    root.addComponent<tycoon::RateUsDialogScript>();
    screens.rateDialog = &root;
}

// A general message box: the title and text are built without words and passed to NoticeScript, so
// the same card can carry different messages.
void buildNotice(engine::Scene& scene, GameObject& parent, tycoon::ServiceScreensScript& screens) {
    constexpr vec2 size{0.8f, 0.3f};
    constexpr float top = size.y / 2.0f;
    auto [root, card] = modal(scene, parent, "Notice", "Notice_Backdrop", size, &palette::kSeats[1]);
    auto& notice = root.addComponent<tycoon::NoticeScript>();
    notice.title = &paragraph(scene, card, "Title", top - 0.09f, 0.038f, true, palette::kPanelText, size.x);
    notice.text = &paragraph(scene, card, "Text", top - 0.15f, 0.022f, false, palette::kPanelDim, size.x - 0.06f);
    button(scene, card, "Notice_OKButton", {0, -top + 0.055f, 0}, {0.22f, kButtonHeight}, {"OK", "OK"}, palette::kSeats[1]);
    screens.notice = &notice;
}

}  // namespace

// Builds the services as top-level objects and the screens under one interface root.
// ServiceScreensScript is added before the builders run because each of them stores its screen in
// it. That root is left active while the five screens under it start hidden, so the script can
// work before any of them is shown.
void addServiceScreens(engine::Scene& scene) {
    const kit::Builder objects(scene);
    // The services: the first of each is kept across scene loads, later copies go.
    objects.child(nullptr, "AdsController").addComponent<tycoon::AdsController>();
    objects.child(nullptr, "NativeController").addComponent<tycoon::NativeController>();
    objects.child(nullptr, "PlayServiceUtil").addComponent<tycoon::PlayServiceUtilScript>();
    objects.child(nullptr, "NotificationController").addComponent<tycoon::NotificationController>();

    const kit::Builder ui(scene, kUiLayer);
    // A negative z is nearer the interface camera. The screens' own small offsets, from 0.05
    // behind to 0.03 in front, are measured from this root, so the whole set moves together.
    GameObject& root = ui.child(nullptr, "ServiceScreens", {kUiOriginX, 0.0f, -0.4f});
    auto& screens = root.addComponent<tycoon::ServiceScreensScript>();
    buildToast(scene, root, screens);
    buildHouseAd(scene, root, screens);
    buildPages(scene, root, screens);
    buildRateDialog(scene, root, screens);
    buildNotice(scene, root, screens);
    // Half the size of the largest card, the 0.92 by 0.88 services page, plus a margin of 0.01
    // each way. If a card grows beyond that, these two have to grow with it.
    screens.halfWidth = 0.47f;
    screens.halfHeight = 0.45f;
}

// Draws a round button with a camera icon from layered shapes and hands it to kit::pressable for
// the press effect, returning what that gives back. The button and its waiting text are both
// children of holder and both start hidden.
GameObject& buildShareButton(engine::Scene& scene, engine::Transform& holder, float x, float y) {
    const kit::Builder ui(scene, kUiLayer);
    GameObject& share = ui.child(holder, "ShareButton", {x, y, 0.0f});
    share.setActive(false);
    share.addComponent<engine::BoxCollider>().setSize({0.08f, 0.08f, 0.02f});
    // A radius of 0.04 on a square of 0.08 makes a full circle; the lens uses the same trick with
    // 0.007 on 0.014.
    ui.shape(share.transform(), "Back", {0, 0, 0.002f}, kit::roundedRect({0.08f, 0.08f}, 0.04f), palette::kPanel);
    ui.shape(share.transform(), "Edge", {0, 0, 0.001f}, kit::roundedRect({0.08f, 0.08f}, 0.04f, 0.0025f), palette::kPanelEdge);
    // A camera: its body, the lens and the button on top.
    ui.shape(share.transform(), "Body", {0, -0.002f, 0}, kit::roundedRect({0.036f, 0.024f}, 0.004f), palette::kPanelText);
    ui.shape(share.transform(), "Top", {-0.006f, 0.012f, 0}, kit::roundedRect({0.012f, 0.006f}, 0.002f), palette::kPanelText);
    // The lens is in the panel's colour and 0.001 in front of the body, so it reads as a hole cut
    // through the camera.
    ui.shape(share.transform(), "Lens", {0, -0.002f, -0.001f}, kit::roundedRect({0.014f, 0.014f}, 0.007f), palette::kPanel);
    auto& script = share.addComponent<tycoon::ShareButtonScript>();
    script.sharingText = "Globe Tycoon";
    // The waiting text stands under the button, outside it, so hiding the button leaves it.
    TextMesh& waiting = ui.text(holder, "ShareWaitingText", {x, y - 0.065f, 0.0f},
                                {0.022f, true, palette::kPanelText, TextMesh::Anchor::MiddleCenter});
    waiting.shadow = true;
    // Hidden separately, because as a sibling of the button it isn't covered by the button's own
    // inactive state.
    waiting.gameObject().setActive(false);
    script.waitingText = &waiting;
    return kit::pressable(ui, share, {0.08f, 0.08f}, 0.04f);
}

}  // namespace scenes
