// The popups between opening the game scene and the first roll of a solo game, in the look of
// the turn's popups.
#include "scenes/SetupMenus.h"

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/ui/CheckBoxScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/LoadSavedGameMenuScript.h"
#include "game/ui/LobbyMenuScript.h"
#include "game/ui/QueueMenuScript.h"
#include "game/ui/SliderScript.h"
#include "game/ui/StartMenuScript.h"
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

constexpr float kStartWidth = 0.72f;
constexpr float kStartHeight = 0.9f;
constexpr float kLeft = -kStartWidth / 2.0f + 0.04f;  // where the row labels start
constexpr float kTrack = 0.3f;                      // a slider's length
constexpr float kTrackX = 0.06f;                    // a slider's middle

// A row caption on the left edge of the start menu. It uses kLeft, which is derived from that
// menu's width, so it doesn't fit the narrower or wider cards.
TextMesh& label(engine::Scene& scene, GameObject& parent, const std::string& name, float y, Words words) {
    return say(text(scene, parent, name, {kLeft, y, 0}, 0.032f, false, palette::kPanelDim, TextMesh::Anchor::MiddleLeft), words);
}

// A slider row: a touchable track with its knob at the middle, and the value at the right end.
tycoon::SliderScript& slider(engine::Scene& scene, GameObject& root, const std::string& name, float y) {
    GameObject& track = child(scene, root, name, {kTrackX, y, 0});
    // The touch area is larger than the drawn groove: 0.34 by 0.05 against 0.3 by 0.012. The extra
    // 0.02 at each end lets a finger reach the lowest and highest values easily.
    track.addComponent<engine::BoxCollider>().setSize({kTrack + 0.04f, 0.05f, 0.02f});
    shape(scene, track, "Groove", {0, 0, 0.004f}, {kTrack, 0.012f}, 0.006f, palette::kPanelEdge);
    GameObject& knob = shape(scene, root, name + "Knob", {kTrackX, y, 0.002f}, {0.03f, 0.046f}, 0.01f, palette::kSeats[1]);
    auto& s = root.addComponent<tycoon::SliderScript>();
    s.sliderBackground = &track.transform();
    s.sliderKnob = &knob.transform();
    s.sliderLenght = kTrack;
    s.valueText = &text(scene, root, name + "Value", {kStartWidth / 2.0f - 0.04f, y, 0}, 0.036f, true, palette::kPanelText,
                        TextMesh::Anchor::MiddleRight);
    return s;
}

// Lays out the card from top to bottom and fills StartMenuScript with pointers to the sliders, the
// check box and, per robot, the row, its captions and its plates. The script sits on the card's
// root.
GameObject& buildStartMenu(engine::Scene& scene, GameObject& parent) {
    constexpr float top = kStartHeight / 2.0f;
    GameObject& root = card(scene, parent, "StartMenu", kStartHeight, kStartWidth);
    auto& menu = root.addComponent<tycoon::StartMenuScript>();
    shape(scene, root, "Band", {0, top - 0.03f, 0.008f}, {kStartWidth - 0.04f, 0.036f}, 0.01f, palette::kSeats[1]);
    say(paragraph(scene, root, "Title", top - 0.1f, 0.05f, true, palette::kPanelText, kStartWidth), {"New game", "Новая игра"});

    // y is a running position that each section lowers before drawing: players at 0.26, cash at
    // 0.15, rent in jail at 0.065, then the robots. Changing one step moves everything below it
    // except the START button, which is placed from the card's bottom.
    float y = top - 0.19f;
    label(scene, root, "PlayersLabel", y, {"Players", "Игроки"});
    menu.numberOfPlayers = &slider(scene, root, "StartMenu_PlayersSlider", y);
    menu.numberOfPlayers->range = {2.0f, 4.0f};
    menu.numberOfPlayers->defaultValue = 4;
    // The scale under the track; its middle mark gives the difficulty captions their colour.
    for (int n = 2; n <= 4; ++n) {
        // The marks match the slider's ends and middle: 2 at x -0.09, 3 at 0.06 and 4 at 0.21. The
        // n - 3 and the half track length assume the range 2 to 4 set above, so a different range
        // needs a different formula.
        TextMesh& mark = text(scene, root, "Number" + std::to_string(n), {kTrackX + kTrack * 0.5f * static_cast<float>(n - 3), y - 0.045f, 0},
                              0.024f, false, palette::kPanelText);
        mark.text = std::to_string(n);
        // Despite its name, number2 receives the mark that reads 3, the middle of the scale.
        if (n == 3) menu.number2 = &mark;
    }

    y -= 0.11f;
    label(scene, root, "CashLabel", y, {"Starting cash", "Стартовые деньги"});
    menu.initialCash = &slider(scene, root, "StartMenu_CashSlider", y);
    // The slider works in thousands: the range and the default are in the same small units, and
    // multiplyBy turns 15 into 15000.
    menu.initialCash->range = {5.0f, 30.0f};
    menu.initialCash->multiplyBy = 1000;
    menu.initialCash->defaultValue = 15;
    menu.initialCash->valueFormat = "money";

    y -= 0.085f;
    label(scene, root, "RentInJailLabel", y, {"Rent while in jail", "Рента в тюрьме"});
    // The box is centred at x 0.29 with a touch area 0.06 wide, so its right end is at 0.32, in
    // line with the slider values above. The drawn box is only 0.046 wide.
    GameObject& box = child(scene, root, "StartMenu_RentInJailBox", {kStartWidth / 2.0f - 0.07f, y, 0});
    box.addComponent<engine::BoxCollider>().setSize({0.06f, 0.06f, 0.02f});
    shape(scene, box, "Box", {0, 0, 0.004f}, {0.046f, 0.046f}, 0.008f, palette::kPanelEdge);
    // The mark is an object of its own in front of the box, so CheckBoxScript can switch it
    // without touching the box or its collider.
    GameObject& mark = shape(scene, box, "Mark", {0, 0, 0.002f}, {0.026f, 0.026f}, 0.005f, palette::kChestInk);
    auto& check = root.addComponent<tycoon::CheckBoxScript>();
    check.checkBoxBackground = &box.transform();
    check.checkBoxMark = &mark;
    menu.rentInJail = &check;

    // A row per robot: its name and its three levels.
    menu.activeButtonMaterial = kit::flat(palette::kSeats[1]);
    menu.passiveButtonMaterial = kit::flat(palette::kPanelEdge);
    const std::array<Words, 3> robots = {{{"Robot 1", "Робот 1"}, {"Robot 2", "Робот 2"}, {"Robot 3", "Робот 3"}}};
    const std::array<Words, 3> levels = {{{"EASY", "ЛЕГКО"}, {"NORMAL", "СРЕДНЕ"}, {"HARD", "СЛОЖНО"}}};
    // The script has separate fields for each robot; these arrays of their addresses let one loop
    // fill them. The order matters: index 0 must be player1 in all three, or a robot's buttons
    // would be stored under another robot.
    GameObject** rows[3] = {&menu.player1, &menu.player2, &menu.player3};
    tycoon::StartMenuScript::Row* captions[3] = {&menu.player1Hardness, &menu.player2Hardness, &menu.player3Hardness};
    tycoon::StartMenuScript::RowButtons* buttons[3] = {&menu.player1HardnessButtons, &menu.player2HardnessButtons,
                                                      &menu.player3HardnessButtons};
    y -= 0.04f;
    // The strip is placed from the y before the loop. With y at 0.025 its centre is -0.125,
    // exactly the middle of the three rows at -0.05, -0.125 and -0.2.
    shape(scene, root, "RobotsStrip", {0, y - 0.15f, 0.006f}, {kStartWidth - 0.04f, 0.235f}, 0.012f, kStrip);
    for (size_t p = 0; p < 3; ++p) {
        y -= 0.075f;
        GameObject& row = child(scene, root, "Robot" + std::to_string(p + 1), {0, y, 0});
        *rows[p] = &row;
        say(text(scene, row, "Name", {kLeft, 0, 0}, 0.03f, true, palette::kPanelText, TextMesh::Anchor::MiddleLeft), robots[p]);
        for (size_t h = 0; h < 3; ++h) {
            // The name encodes the robot and the level, both counted from 1: "StartMenu_P2_H3" is
            // HARD for the second robot.
            const std::string name = "StartMenu_P" + std::to_string(p + 1) + "_H" + std::to_string(h + 1);
            // The buttons are centred at x -0.02, 0.115 and 0.25. A width of 0.125 on a step of
            // 0.135 leaves gaps of 0.01, and the last one ends at 0.3125, inside the card's edge
            // at 0.36.
            GameObject& b = button(scene, row, name, {-0.02f + 0.135f * static_cast<float>(h), 0, 0}, {0.125f, 0.052f}, levels[h]);
            // Collects the parts of the button by child name, so it depends on button() naming
            // them "Plate" and "Label". A renamed part would leave its slot in the script
            // unfilled.
            for (engine::Transform* part : b.transform().children()) {
                if (part->gameObject().name == "Plate") (*buttons[p])[h] = part->gameObject().getComponent<engine::MeshRenderer>();
                if (part->gameObject().name == "Label") {
                    TextMesh* caption = part->gameObject().getComponent<TextMesh>();
                    // These buttons are much narrower than a card's usual ones, so the caption is
                    // made smaller to fit a width of 0.125.
                    caption->characterSize = 0.024f;
                    (*captions[p])[h] = caption;
                }
            }
        }
    }

    button(scene, root, "StartMenu_StartButton", {0, -top + 0.065f, 0}, {kStartWidth - 0.2f, kButtonHeight}, {"START", "НАЧАТЬ"},
           palette::kSeats[1]);
    return root;
}

// A question with two answers. LoadSavedGameMenuScript is given no pointers, so keep the button
// names as they are, including "NewGameButton", which lacks the menu's prefix.
GameObject& buildLoadSavedGameMenu(engine::Scene& scene, GameObject& parent) {
    constexpr float height = 0.4f, top = height / 2.0f;
    GameObject& root = card(scene, parent, "LoadSavedGameMenu", height);
    root.addComponent<tycoon::LoadSavedGameMenuScript>();
    shape(scene, root, "Band", {0, top - 0.03f, 0.008f}, {kCardWidth - 0.04f, 0.036f}, 0.01f, palette::kSeats[1]);
    say(paragraph(scene, root, "Title", top - 0.1f, 0.05f, true), {"Saved game", "Сохранённая игра"});
    say(paragraph(scene, root, "Question", top - 0.18f, 0.03f, false, palette::kPanelDim),
        {"Continue the game you left, or start a new one.", "Продолжите прерванную игру или начните новую."});
    // The two buttons mirror each other at 0.1325 from the middle; with a width of 0.245 they
    // leave a gap of 0.02 and end at 0.255 on each side.
    button(scene, root, "LoadSavedGameMenu_ContinueButton", {-0.1325f, -top + 0.065f, 0}, {0.245f, kButtonHeight},
           {"CONTINUE", "ПРОДОЛЖИТЬ"}, palette::kSeats[1]);
    button(scene, root, "NewGameButton", {0.1325f, -top + 0.065f, 0}, {0.245f, kButtonHeight}, {"NEW GAME", "НОВАЯ ИГРА"});
    return root;
}

// Four fixed places, each with a number, a pawn slot and a name stored at the same index of the
// script's arrays. The numbers are written here because they never depend on the players; the
// names are left for the script.
GameObject& buildQueueMenu(engine::Scene& scene, GameObject& parent) {
    constexpr float height = 0.62f, top = height / 2.0f;
    GameObject& root = card(scene, parent, "QueueMenu", height);
    auto& menu = root.addComponent<tycoon::QueueMenuScript>();
    shape(scene, root, "Band", {0, top - 0.03f, 0.008f}, {kCardWidth - 0.04f, 0.036f}, 0.01f, palette::kSeats[1]);
    say(paragraph(scene, root, "Title", top - 0.1f, 0.05f, true), {"Turn order", "Порядок ходов"});
    for (size_t i = 0; i < 4; ++i) {
        const float y = top - 0.19f - 0.075f * static_cast<float>(i);
        const std::string n = std::to_string(i + 1);
        TextMesh& number = text(scene, root, "Number" + n, {-kInset + 0.02f, y, 0}, 0.04f, true, palette::kPanelDim);
        number.text = n;
        menu.numbers[i] = &number;
        menu.pawns[i] = &pawnSlot(scene, root, "Pawn" + n, {-kInset + 0.09f, y, 0});
        // The name starts at -kInset + 0.14 and its width limit takes off the same 0.14, so the
        // longest name ends exactly at kInset. Change both values together.
        menu.names[i] = &kit::fitted(text(scene, root, "Name" + n, {-kInset + 0.14f, y, 0}, 0.034f, true, palette::kPanelDim,
                                          TextMesh::Anchor::MiddleLeft),
                                     2.0f * kInset - 0.14f);
    }
    menu.okButton = &button(scene, root, "QueueMenu_OKButton", {0, -top + 0.065f, 0}, {0.24f, kButtonHeight}, {"OK", "OK"},
                            palette::kSeats[1]);
    return root;
}

// The online lobby: the status line, the local name, a place per seat, where the room service
// is, and START (the master's, shown once two are seated), CHANGE ROOM and RETRY (shown when the
// connection dropped).
GameObject& buildLobbyMenu(engine::Scene& scene, GameObject& parent) {
    constexpr float height = 0.7f, top = height / 2.0f;
    GameObject& root = card(scene, parent, "LobbyMenu", height);
    auto& lobby = root.addComponent<tycoon::LobbyMenuScript>();
    shape(scene, root, "Band", {0, top - 0.03f, 0.008f}, {kCardWidth - 0.04f, 0.036f}, 0.01f, palette::kSeats[1]);
    say(paragraph(scene, root, "Title", top - 0.1f, 0.05f, true), {"Online game", "Игра онлайн"});
    lobby.playerName = &kit::fitted(paragraph(scene, root, "PlayerName", top - 0.16f, 0.034f, true), 2.0f * kInset);
    lobby.infoText = &kit::fitted(paragraph(scene, root, "InfoText", top - 0.21f, 0.028f, false, palette::kPanelDim), 2.0f * kInset);
    for (size_t i = 0; i < 4; ++i) {
        const float y = top - 0.29f - 0.065f * static_cast<float>(i);
        const std::string n = std::to_string(i + 1);
        // The place stays at the origin and its parts carry the row's y themselves. It serves as a
        // switch: hiding it takes the number, pawn and name away together.
        GameObject& place = child(scene, root, "Place" + n, {0, 0, 0});
        lobby.playerPlaces[i] = &place;
        // Unlike in the turn order popup, the number gets no text here; its TextMesh is handed to
        // the script.
        lobby.playerNumbers[i] = &text(scene, place, "Number" + n, {-kInset + 0.02f, y, 0}, 0.04f, true, palette::kPanelDim);
        lobby.pawns[i] = &pawnSlot(scene, place, "Pawn" + n, {-kInset + 0.09f, y, 0});
        lobby.players[i] = &kit::fitted(text(scene, place, "Name" + n, {-kInset + 0.14f, y, 0}, 0.034f, true, palette::kPanelDim,
                                             TextMesh::Anchor::MiddleLeft),
                                        2.0f * kInset - 0.14f);
    }
    // Whether this device hosts the room service, or whose it joined.
    lobby.serviceText = &kit::fitted(paragraph(scene, root, "ServiceText", -top + 0.145f, 0.026f, false, palette::kPanelDim), 2.0f * kInset);
    // Three buttons side by side: smaller captions than a card's single buttons, and CHANGE ROOM,
    // the longest, on the widest, so no caption runs over a neighbour.
    constexpr float w = 0.14f, wide = 0.22f, side = 0.19f;
    // Shrinks a button's caption and returns the same button, so it can wrap the button() call
    // directly. It expects the child named "Label" to have a TextMesh and uses it without a check.
    const auto smallCaption = [](GameObject& b) -> GameObject& {
        for (engine::Transform* part : b.transform().children())
            if (part->gameObject().name == "Label") part->gameObject().getComponent<TextMesh>()->characterSize = 0.026f;
        return b;
    };
    lobby.startButton = &smallCaption(button(scene, root, "LobbyMenu_StartButton", {-side, -top + 0.065f, 0}, {w, kButtonHeight},
                                             {"START", "НАЧАТЬ"}, palette::kSeats[1]));
    // The address of this button isn't kept, while START and RETRY are stored because they are
    // shown only in some states.
    smallCaption(button(scene, root, "LobbyMenu_ChangeButton", {0, -top + 0.065f, 0}, {wide, kButtonHeight}, {"CHANGE ROOM", "ДРУГАЯ"}));
    lobby.retryButton = &smallCaption(button(scene, root, "LobbyMenu_RetryButton", {side, -top + 0.065f, 0}, {w, kButtonHeight},
                                             {"RETRY", "ПОВТОР"}));
    return root;
}

}  // namespace

// Builds the four popups under parent and stores their addresses in the controller's popups. These
// are plain pointers to objects in the scene, so this has to run before the controller shows any
// of them, and they are valid only as long as those objects exist.
void buildSetupMenus(engine::Scene& scene, engine::GameObject& parent, tycoon::GameMenuController& menu) {
    tycoon::GameMenuController::Popups& p = menu.popups;
    p.startMenu = &buildStartMenu(scene, parent);
    p.loadSavedGameMenu = &buildLoadSavedGameMenu(scene, parent);
    p.queueMenu = &buildQueueMenu(scene, parent);
    p.lobbyMenu = &buildLobbyMenu(scene, parent);
}

}  // namespace scenes
