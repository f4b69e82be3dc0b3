// How a game pauses and ends on screen, in the look of the turn's popups. z grows away from the
// interface camera, so backgrounds sit at larger z.
#include "scenes/EndMenus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/ui/BankruptMenuScript.h"
#include "game/ui/BankruptPanelScript.h"
#include "game/ui/ButtonKeyScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/PauseMenuScript.h"
#include "game/ui/WinLooseMenuScript.h"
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
using namespace cards;

// The keys of a popup's button: they answer while the popup shows and no other covers it.
void keys(GameObject& button, const char* letters, bool backKey) {
    // A popup has at most one button wired through here for each key it answers, so one press
    // never means two things on the same page.
    auto& k = button.addComponent<tycoon::ButtonKeyScript>();
    k.keys = letters;
    k.backKey = backKey;
}

// ---- The end screen ----

constexpr float kEndWidth = 0.64f;
constexpr float kEndHeight = 0.70f;

// Builds the standings card and hands its texts and pawn slots to WinLooseMenuScript. The title,
// points, names and net worths get no wording here; only the place numbers and the button labels
// are written now.
GameObject& buildWinLooseMenu(engine::Scene& scene, GameObject& parent) {
    // The rows reach 0.28 to each side of the middle, which leaves 0.04 free to the card's edge.
    // Positions in a row are counted from these two ends.
    constexpr float top = kEndHeight / 2.0f, inset = kEndWidth / 2.0f - 0.04f;
    GameObject& root = card(scene, parent, "WinLooseMenu", kEndHeight, kEndWidth);
    auto& menu = root.addComponent<tycoon::WinLooseMenuScript>();
    band(scene, root, top, kEndWidth, palette::kSeats[1]);
    menu.title = &paragraph(scene, root, "Title", top - 0.1f, 0.056f, true, palette::kPanelText, kEndWidth);
    menu.points = &paragraph(scene, root, "Points", top - 0.165f, 0.034f, true, palette::kPanelText, kEndWidth);
    // Its centre is also the middle of the four rows: they start at 0.245 below the top and step
    // by 0.07, so their mean is 0.245 + 0.105 = 0.35. Changing the row step or count moves that
    // mean and the strip has to follow. The larger z puts it behind the row texts.
    shape(scene, root, "RowsStrip", {0, top - 0.35f, 0.006f}, {kEndWidth - 0.04f, 0.29f}, 0.012f, kStrip);
    for (size_t i = 0; i < 4; ++i) {
        const float y = top - 0.245f - 0.07f * static_cast<float>(i);
        const std::string n = std::to_string(i + 1);
        GameObject& row = child(scene, root, "Row" + n, {0, y, 0});
        TextMesh& number = text(scene, row, "Number", {-inset + 0.02f, 0, 0}, 0.04f, true, palette::kPanelDim);
        number.text = n;
        // The same index in numbers, pawns, playerNames and netWorths means the same row, so all
        // four have to be filled in each pass.
        menu.numbers[i] = &number;
        menu.pawns[i] = &pawnSlot(scene, row, "Pawn", {-inset + 0.085f, 0, 0});
        // Up to the net worth at the right ("Net Worth: 99.99M" takes about 0.21).
        menu.playerNames[i] = &kit::fitted(text(scene, row, "Name", {-inset + 0.135f, 0, 0}, 0.032f, true, palette::kPanelText,
                                                TextMesh::Anchor::MiddleLeft),
                                           2.0f * inset - 0.135f - 0.225f);
        menu.netWorths[i] = &text(scene, row, "NetWorth", {inset, 0, 0}, 0.027f, false, palette::kPanelText,
                                  TextMesh::Anchor::MiddleRight);
    }
    // Half is 0.28, the width of each of the two lower buttons.
    const float bottom = -top, half = (kEndWidth - 0.08f) / 2.0f;
    button(scene, root, "NewGameButton", {0, bottom + 0.145f, 0}, {kEndWidth - 0.06f, kButtonHeight}, {"NEW GAME", "НОВАЯ ИГРА"},
           palette::kSeats[1]);
    // The centres lie 0.1475 to either side, so the pair spans -0.2875 to 0.2875 with 0.015
    // between them, nearly flush with the 0.58 wide button above.
    button(scene, root, "WinLooseMenu_MenuButton", {-(half + 0.01f) / 2.0f - 0.0025f, bottom + 0.065f, 0}, {half, kButtonHeight},
           {"MENU", "МЕНЮ"});
    // The pause page has a "QuitButton" and a "NewGameButton" too, so either name alone does not
    // tell which page a button belongs to.
    button(scene, root, "QuitButton", {(half + 0.01f) / 2.0f + 0.0025f, bottom + 0.065f, 0}, {half, kButtonHeight},
           {"QUIT", "ВЫЙТИ"});
    return root;
}

// ---- The bankruptcy of another seat ----

GameObject& buildBankruptMenu(engine::Scene& scene, GameObject& parent) {
    // The card's height is passed on and its width left to the card's default, so widths in here
    // are measured against kCardWidth.
    constexpr float height = 0.44f, top = height / 2.0f;
    GameObject& root = card(scene, parent, "BankruptMenu", height);
    auto& menu = root.addComponent<tycoon::BankruptMenuScript>();
    band(scene, root, top, kCardWidth, palette::kBankrupt);
    say(paragraph(scene, root, "Title", top - 0.1f, 0.05f, true), {"Bankrupt", "Банкрот"});
    menu.pawn = &pawnSlot(scene, root, "Pawn", {0, top - 0.175f, 0}, 0.06f);
    // A name's length is not known when the card is built, so it is held to the card's width less
    // 0.07 in total.
    menu.playerName = &kit::fitted(paragraph(scene, root, "PlayerName", top - 0.245f, 0.04f, true), kCardWidth - 0.07f);
    say(paragraph(scene, root, "Consequence", top - 0.3f, 0.028f, false, palette::kPanelDim),
        {"is out of the game: every square goes back to the bank.", "выбывает из игры: все поля возвращаются банку."});
    GameObject& ok = button(scene, root, "BankruptMenu_OKButton", {0, -top + 0.065f, 0}, {0.24f, kButtonHeight}, {"OK", "OK"},
                            palette::kSeats[1]);
    // Space and Enter confirm the notice; the back key is left out, so it does not press this
    // button.
    keys(ok, " \n", false);
    return root;
}

// ---- The rewarded video beside the bankruptcy button ----

void buildBankruptPanel(engine::Scene& scene, GameObject& bankruptButton) {
    // The script sits on the bankruptcy button itself and the video button is its child, so the
    // offer keeps its place beside that button wherever the turn's menus put it.
    auto& panel = bankruptButton.addComponent<tycoon::BankruptPanelScript>();
    // Placed relative to the bankruptcy button's centre: 0.3 wide around 0.34, it covers 0.19 to
    // 0.49 to the right. A bankruptcy button reaching further than 0.19 from its centre would run
    // into it.
    GameObject& video = button(scene, bankruptButton, "VideoPayDebtButton", {0.34f, 0, 0}, {0.3f, 0.085f},
                               {"VIDEO: DEBT OFF", "ВИДЕО: БЕЗ ДОЛГА"}, palette::kChestInk);
    // Starts hidden; the panel script keeps the pointer to it.
    video.setActive(false);
    panel.rewardedVideoButton = &video;
}

// ---- The pause page ----

GameObject& buildPauseMenu(engine::Scene& scene, GameObject& parent) {
    constexpr float height = 0.6f, top = height / 2.0f;
    GameObject& root = card(scene, parent, "PauseMenu", height);
    root.addComponent<tycoon::PauseMenuScript>();
    band(scene, root, top, kCardWidth, palette::kSeats[1]);
    say(paragraph(scene, root, "Title", top - 0.1f, 0.05f, true), {"Paused", "Пауза"});
    say(paragraph(scene, root, "Hint", top - 0.16f, 0.028f, false, palette::kPanelDim),
        {"P or Esc: back to the game", "P или Esc: вернуться к игре"});
    const vec2 size{kCardWidth - 0.12f, kButtonHeight};
    // Button i's centre, 0.08 lower for each step: with top at 0.3 they are at 0.055, -0.025,
    // -0.105 and -0.185.
    const auto at = [&](int i) { return vec3(0, top - 0.245f - 0.08f * static_cast<float>(i), 0); };
    GameObject& resume = button(scene, root, "PauseMenu_ResumeButton", at(0), size, {"RESUME", "ПРОДОЛЖИТЬ"}, palette::kSeats[1]);
    // These are the keys the hint above promises, so the two have to change together. The heads-up
    // pause button has the same pair, which lets one key both open and leave this page.
    keys(resume, "p", true);
    button(scene, root, "RulesButton", at(1), size, {"RULES", "ПРАВИЛА"});
    button(scene, root, "NewGameButton", at(2), size, {"NEW GAME", "НОВАЯ ИГРА"});
    button(scene, root, "QuitButton", at(3), size, {"QUIT", "ВЫЙТИ"});
    return root;
}

// ---- The rules page ----

struct Topic {
    // The English heading also goes into the names of the topic's text objects, so rewording it
    // renames them, and two topics with the same heading would share names.
    Words heading;
    // Its longer language sets how much height the topic gets.
    Words body;
};

// Our rules, short; the numbers are the board's and the game's own.
constexpr std::array<Topic, 9> kRules = {{
    {{"The game", "Игра"},
     {"Two to four players start with the same cash, 15.00M unless the new game sets otherwise. The last player who is not "
      "bankrupt wins.",
      "От двух до четырёх игроков начинают с равными деньгами: 15.00M, если новая игра не задала иное. Побеждает последний, "
      "кто не обанкротился."}},
    {{"A turn", "Ход"},
     {"Throw the two dice and walk that many squares. Passing Start pays 2.00M, landing on it 3.00M. A double lets you throw "
      "again; a third double in a row sends you to jail.",
      "Бросьте два кубика и пройдите столько полей. Проход через Старт приносит 2.00M, остановка на нём 3.00M. Дубль даёт ещё "
      "бросок; третий дубль подряд отправляет в тюрьму."}},
    {{"Squares", "Поля"},
     {"Buy a free country, transport or company at its price, or send it to auction, where every player may bid. Chance and "
      "Chest give a card, a tax goes to the bank, Free Parking pays 1.00M.",
      "Свободную страну, транспорт или компанию можно купить по цене или выставить на аукцион, где торгуются все. Шанс и Казна "
      "дают карту, налог уходит банку, Бесплатная стоянка платит 1.00M."}},
    {{"Rent", "Рента"},
     {"On another player's square you pay rent, nothing on a mortgaged one. A whole colour group doubles it and houses raise "
      "it; transports pay more the more one player holds, companies pay per dice point.",
      "На чужом поле платится рента, на заложенном ничего. Вся группа цвета удваивает её, дома повышают; транспорт приносит "
      "больше, чем больше его у владельца, компании платят за каждое очко."}},
    {{"Building", "Строительство"},
     {"With a whole colour group and none of it mortgaged you may build up to four houses on each of its countries, in any "
      "order, then a hotel. Houses sell back at half their price.",
      "Владея всей группой цвета без залогов, можно строить до четырёх домов на каждой её стране в любом порядке, затем отель. "
      "Дома продаются банку за полцены."}},
    {{"Mortgage", "Залог"},
     {"A mortgaged square pays half its price at once and earns no rent; lifting the mortgage costs that half and a tenth "
      "more. A group with houses cannot be mortgaged.",
      "Заложенное поле сразу приносит половину цены и не даёт ренты; выкуп стоит эту половину и ещё десятую часть. Группу с "
      "домами заложить нельзя."}},
    {{"Jail", "Тюрьма"},
     {"Go To Jail, a card or a third double sends you there. Pay 0.50M, use a get-out card or try for a double; after three "
      "tries you leave on your fourth turn.",
      "В тюрьму ведут поле «Отправляйтесь в тюрьму», карта или третий дубль. Заплатите 0.50M, используйте карту освобождения "
      "или выбросьте дубль; после трёх попыток вы выходите на четвёртом ходу."}},
    {{"Trades", "Обмен"},
     {"During your turn you may offer another player squares and cash for theirs; the trade is made when both agree.",
      "В свой ход можно предложить другому игроку поля и деньги в обмен на его; сделка состоится, если согласны оба."}},
    {{"Bankruptcy", "Банкротство"},
     {"Cash below zero must be raised by mortgaging, selling houses or trading. A player who cannot goes bankrupt, and every "
      "square it owned goes back to the bank.",
      "Долг нужно покрыть залогом, продажей домов или обменом. Кто не может, становится банкротом, и все его поля возвращаются "
      "банку."}},
}};

constexpr float kRulesWidth = 1.56f;
// Topics start 0.165 below the top edge, which leaves 0.755 for a column. Nothing below shrinks or
// clips a column, so longer rules have to be checked against this height.
constexpr float kRulesHeight = 0.92f;
constexpr float kColumn = 0.70f;      // a column's text width
constexpr float kBodyHeight = 0.025f;
constexpr float kHeadingHeight = 0.03f;

// UTF-8 characters of a text.
size_t characters(const char* text) {
    // Bytes of the form 10xxxxxx continue a character and are skipped: "Игра" is eight bytes and
    // counts as 4. The text must not be null; an empty one gives 0.
    size_t n = 0;
    for (const char* c = text; *c; ++c) n += (static_cast<unsigned char>(*c) & 0xC0) != 0x80;
    return n;
}

// The lines a body takes in the longer of its two languages, at half a line's height a character
// (the font's mean advance is a little less).
int bodyLines(const Words& body) {
    const size_t longest = std::max(characters(body.english), characters(body.russian));
    // 0.70 / 0.0125 comes to about 56 characters a line, so a body of 140 characters is 2.5 lines
    // and counts as 3. It is an estimate made before the text is laid out, and does not look at
    // where words break.
    const float perLine = kColumn / (0.5f * kBodyHeight);
    return static_cast<int>(std::ceil(static_cast<float>(longest) / perLine));
}

// Heading, body and the gap to the next topic: a three-line body gives 0.039 + 0.075 + 0.03 =
// 0.144.
float topicHeight(const Topic& topic) {
    return kHeadingHeight * 1.3f + static_cast<float>(bodyLines(topic.body)) * kBodyHeight + 0.03f;
}

// Works in three passes: measure each topic, choose where the right column begins, then place the
// texts from the top down. No script is attached to this page.
GameObject& buildRulesMenu(engine::Scene& scene, GameObject& parent) {
    constexpr float top = kRulesHeight / 2.0f;
    GameObject& root = card(scene, parent, "RulesMenu", kRulesHeight, kRulesWidth);
    band(scene, root, top, kRulesWidth, palette::kSeats[1]);
    say(paragraph(scene, root, "Title", top - 0.09f, 0.05f, true, palette::kPanelText, kRulesWidth), {"Rules", "Правила"});
    // Centred at x 0.58 and 0.28 wide, it sits on the title's line, clear of the title in the
    // middle.
    GameObject& back = button(scene, root, "RulesMenuBackButton", {kRulesWidth / 2.0f - 0.2f, top - 0.09f, 0}, {0.28f, kButtonHeight},
                              {"BACK", "НАЗАД"}, palette::kSeats[1]);
    // The same keys as the pause page's resume button. When this page covers that one, only the
    // back button answers, so one press goes back one page.
    keys(back, "p", true);
    // Two columns of about the same height, the topics in reading order: down the left one,
    // then down the right.
    std::array<float, kRules.size()> heights{};
    float total = 0;
    // Each height is kept as well as summed, because the placing loop steps down by it.
    for (size_t i = 0; i < kRules.size(); ++i) total += heights[i] = topicHeight(kRules[i]);
    size_t split = 0;
    // Starting from the height of a single column, only a real division into two can improve on
    // it.
    float left = 0, best = total;
    // Here k is the number of topics in the left column and left is their summed height. For
    // heights 3, 2 and 4 the taller column is 9, 6, 5 and 9 for k from 0 to 3, so split becomes 2.
    // Of equal results the first stays.
    for (size_t k = 0; k <= kRules.size(); ++k) {
        if (std::max(left, total - left) < best) {
            best = std::max(left, total - left);
            split = k;
        }
        // Added after the comparison, so left matches k on the next pass; the last pass has no
        // topic to add.
        if (k < kRules.size()) left += heights[k];
    }
    const float columnX[2] = {-kRulesWidth / 4.0f + 0.005f, kRulesWidth / 4.0f - 0.005f};
    const float start = top - 0.165f;
    float y = start;
    for (size_t i = 0; i < kRules.size(); ++i) {
        // The first topic of the right column goes back to the top line.
        if (i == split) y = start;
        const Topic& topic = kRules[i];
        // The texts are anchored at their upper left corner, so the column's centre is turned into
        // its left edge.
        const float x = columnX[i < split ? 0 : 1] - kColumn / 2.0f;
        const std::string name = topic.heading.english;
        say(text(scene, root, "Heading_" + name, {x, y, 0}, kHeadingHeight, true, palette::kPanelText, TextMesh::Anchor::UpperLeft),
            topic.heading);
        // The drop of 1.3 heading heights is the heading's share in topicHeight; if only one of
        // them changes, the topics drift apart or overlap.
        TextMesh& body = text(scene, root, "Body_" + name, {x, y - kHeadingHeight * 1.3f, 0}, kBodyHeight, false, palette::kPanelDim,
                              TextMesh::Anchor::UpperLeft);
        // The wrap width has to be the one bodyLines divides by, or the estimated line count no
        // longer fits the text.
        body.maxWidth = kColumn;
        say(body, topic.body);
        // Uses the height for the longer language, so a topic keeps its place whichever language
        // is shown.
        y -= heights[i];
    }
    return root;
}

}  // namespace

// Runs after the turn's menus, since it reads the bankruptcy button they leave in menu. The popups
// are stored as plain pointers to objects made under parent.
void buildEndMenus(engine::Scene& scene, engine::GameObject& parent, tycoon::GameMenuController& menu) {
    tycoon::GameMenuController::Popups& p = menu.popups;
    p.winLooseMenu = &buildWinLooseMenu(scene, parent);
    p.bankruptMenu = &buildBankruptMenu(scene, parent);
    p.pauseMenu = &buildPauseMenu(scene, parent);
    p.rulesMenu = &buildRulesMenu(scene, parent);
    // Without a bankruptcy button the video offer is simply left out, and the four popups are
    // still built.
    if (menu.bankruptButton) buildBankruptPanel(scene, *menu.bankruptButton);
}

// Unlike the popups, this button is not registered with a menu controller here; the caller gets it
// back as the return value.
GameObject& buildPauseButton(engine::Scene& scene, engine::Transform& holder, float x, float y) {
    const kit::Builder ui(scene, kUiLayer);
    GameObject& pause = ui.child(holder, "PauseButton", {x, y, 0.0f});
    pause.setActive(false);
    // The touch area is the full 0.08 square, while the drawn button is a circle, because its
    // corner radius of 0.04 is half the side. The corners therefore take touches as well.
    pause.addComponent<engine::BoxCollider>().setSize({0.08f, 0.08f, 0.02f});
    // The three layers are drawn at z 0.002, 0.001 and 0, so the edge lies over the back and the
    // bars over both.
    ui.shape(pause.transform(), "Back", {0, 0, 0.002f}, kit::roundedRect({0.08f, 0.08f}, 0.04f), palette::kPanel);
    ui.shape(pause.transform(), "Edge", {0, 0, 0.001f}, kit::roundedRect({0.08f, 0.08f}, 0.04f, 0.0025f), palette::kPanelEdge);
    // Two bars 0.01 wide at 0.009 to each side leave 0.008 between them.
    for (float bar : {-0.009f, 0.009f})
        ui.shape(pause.transform(), "Bar", {bar, 0, 0}, kit::roundedRect({0.01f, 0.032f}, 0.003f), palette::kPanelText);
    auto& key = pause.addComponent<tycoon::ButtonKeyScript>();
    key.keys = "p";
    key.backKey = true;
    return kit::pressable(ui, pause, {0.08f, 0.08f}, 0.04f);
}

}  // namespace scenes
