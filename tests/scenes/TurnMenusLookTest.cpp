// The human's turn in the game scene: the heads-up buttons at the foot of the board, the board
// modes' panels beside it, the turn's popups, filled from the square under the pawn, and pictures
// of the buy offer, the jail choice and the house builder against their references
// (tests/engine/render/references/buy_menu.png, jail_menu.png and build_menu.png; `make
// references` draws them afresh when the look changes on purpose); the notice of another seat's
// bankruptcy closed by a touch.
#include <gtest/gtest.h>

#include <string>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/TextMesh.h"
#include "engine/render/ReferenceImage.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/setup/GameManager.h"
#include "game/setup/StringFormatter.h"
#include "game/turn/PawnController.h"
#include "game/ui/BankruptMenuScript.h"
#include "game/ui/BuildMenuScript.h"
#include "game/ui/BuyMenuScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"
#include "game/ui/PriceDetailsScript.h"
#include "scenes/Scenes.h"

namespace {

using tycoon::GameMenuController;
using tycoon::LandsController;
using tycoon::PawnController;
using tycoon::StringFormatter;

// Checks the menus the human sees on a turn by loading the real game scene and opening popups
// directly, without playing a turn up to them. The fixture seats four players with the human in
// seat 0, and each test gets a fresh engine with the scene at its start. Popups fill themselves as
// they open, so the pawn's position, the owned squares or the popup's own setup call must come
// before activation, and a frame must run before anything is read. Results are then checked either
// as texts found by object name or as a rendered picture compared with a stored one.
struct TurnMenusLook : ::testing::Test {
    engine::Engine e{21};
    // Declared after the engine because it is built from it; members are destroyed in reverse, so
    // the backend goes first.
    engine::HeadlessBackend hb{e};
    GameMenuController* menu = nullptr;

    void SetUp() override {
        scenes::registerAll(e);
        // The manager and the human's seat are reached through statics that outlive a test, so
        // they are set again each time, before the scene loads.
        auto& gm = tycoon::GameManager::instance();
        gm.numberOfPlayers = 4;
        gm.isOnline = false;
        PawnController::humanId() = 0;
        ASSERT_TRUE(e.loadSceneNow(scenes::kGame));
        hb.runFrames(1);
        gm.setupPlayers();
        PawnController::instance()->prepareGame();
        hb.runFrames(1);
        menu = GameMenuController::instance();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use menu unchecked.
        ASSERT_NE(menu, nullptr);
    }

    // The human's pawn on a square, with a popup open over it.
    void openOn(engine::GameObject* popup, int landId) {
        // The pawn moves before the popup opens, since the popup takes its square from where the
        // pawn stands.
        PawnController::getPlayer(0)->setPosition(landId);
        ASSERT_NE(popup, nullptr);
        popup->setActive(true);
        hb.runFrames(1);
    }
    // Depth first, starting with the root itself, and the first match wins. Hidden objects are
    // found too, so where a name occurs twice the caller must start from a narrower root.
    static engine::GameObject* find(engine::GameObject& root, const std::string& name) {
        if (root.name == name) return &root;
        for (engine::Transform* c : root.transform().children())
            if (engine::GameObject* o = find(c->gameObject(), name)) return o;
        return nullptr;
    }
    static std::string textOf(engine::GameObject& root, const std::string& name) {
        engine::GameObject* o = find(root, name);
        // A missing object is recorded as a failure and read as empty text, so the test goes on to
        // its other checks.
        if (!o) {
            ADD_FAILURE() << "no " << name << " under " << root.name;
            return {};
        }
        return o->getComponent<engine::TextMesh>()->text;
    }
    engine::Image picture() {
        auto target = testsupport::makeTarget(1280, 720);
        // Without a target the image comes back empty, and the callers' check on its width stops
        // the test before the comparison.
        if (!target) return {};
        target->attach(e);
        hb.runFor(1.0);  // the panels' cash changes fade
        engine::Image image = target->renderFrame(e);
        // The target is local to this function, so the engine's render hook is cleared before it
        // goes away.
        e.onRender = nullptr;
        return image;
    }
};

TEST_F(TurnMenusLook, TheHeadsUpButtonsAreTheControllersAndCarryTheirKeys) {
    ASSERT_NE(menu->rollButton, nullptr);
    EXPECT_EQ(menu->rollButton->name, "RollButton");
    EXPECT_EQ(menu->endTurnButton->name, "EndTurnButton");
    EXPECT_EQ(menu->bankruptButton->name, "BankruptButton");
    for (engine::GameObject* b : {menu->rollButton, menu->endTurnButton, menu->bankruptButton}) {
        EXPECT_FALSE(b->activeSelf()) << b->name << " waits for the human's turn";
        EXPECT_EQ(b->layer, 5) << b->name << " is drawn by the interface camera";
    }
    EXPECT_EQ(textOf(*menu->rollButton, "Key"), "[ Space ]");
    EXPECT_EQ(textOf(*menu->bankruptButton, "Key"), "[ D ]");
}

TEST_F(TurnMenusLook, TheBuyOfferShowsTheSquareItsPriceAndTheTableOfItsKind) {
    const struct {
        int landId;
        const char* table;
        bool titled;
    } cases[] = {{24, "LandPriceDetails", true}, {15, "TransportPriceDetails", false}, {29, "CompanyPriceDetails", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("square " + std::to_string(c.landId));
        const tycoon::LandScript& land = *LandsController::getLand(c.landId);
        openOn(menu->popups.buyMenu, c.landId);
        engine::GameObject& buy = *menu->popups.buyMenu;
        // Exactly one of the three tables may be active: for square 15 the transport table shows
        // while the land and company tables stay hidden.
        for (const char* table : {"LandPriceDetails", "TransportPriceDetails", "CompanyPriceDetails"})
            EXPECT_EQ(find(buy, table)->activeSelf(), std::string(table) == c.table) << table;
        EXPECT_EQ(textOf(buy, "Title"), c.titled ? land.title() : "");
        // The square's picture, which carries a transport's or company's name.
        const auto* picture = buy.getComponent<tycoon::BuyMenuScript>()->popupImageMeshRenderer;
        ASSERT_NE(land.popupImage, nullptr);
        EXPECT_EQ(picture->sharedMaterial(), land.popupImage);
        EXPECT_NE(picture->mesh, nullptr);
        EXPECT_EQ(textOf(buy, "Price"), StringFormatter::formatMoney(land.price));
        // The search starts at this case's table because rows of the same name, such as
        // Value_Rent, exist in more than one, and hidden tables are searched as well. Square 29
        // looks for "Value_Rent per dice point", square 15 for plain "Value_Rent".
        EXPECT_EQ(textOf(*find(buy, c.table), "Value_Rent" + std::string(c.landId == 29 ? " per dice point" : "")),
                  StringFormatter::formatMoney(land.rent));
        // Closed so that the next square's activation is a real opening, which fills the popup
        // anew.
        buy.setActive(false);
    }
    openOn(menu->popups.buyMenu, 24);
    const tycoon::LandScript& land = *LandsController::getLand(24);
    engine::GameObject& table = *find(*menu->popups.buyMenu, "LandPriceDetails");
    EXPECT_EQ(textOf(table, "Value_Whole group"), StringFormatter::formatMoney(2 * land.rent));
    // The rents count from zero: index 2 is three houses, and index 4, after four houses, is the
    // hotel.
    EXPECT_EQ(textOf(table, "Value_3 houses"), StringFormatter::formatMoney(land.houseRents[2]));
    EXPECT_EQ(textOf(table, "Value_Hotel"), StringFormatter::formatMoney(land.houseRents[4]));
    EXPECT_EQ(textOf(table, "Value_Mortgage value"), StringFormatter::formatMoney(land.getMortgageValue()));
}

TEST_F(TurnMenusLook, TheBuyOfferMatchesItsReference) {
    openOn(menu->popups.buyMenu, 24);
    const engine::Image image = picture();
    ASSERT_GT(image.width, 0);
    EXPECT_TRUE(testsupport::matchesReference(image, "buy_menu", 1.5, 0.01));
}

TEST_F(TurnMenusLook, TheJailChoiceMatchesItsReference) {
    // The card is given before the menu opens, so that the picture shows the choice of a player
    // who holds one.
    PawnController::getPlayer(0)->getModel()->addJailCard();
    openOn(menu->popups.jailMenu, 10);
    const engine::Image image = picture();
    ASSERT_GT(image.width, 0);
    EXPECT_TRUE(testsupport::matchesReference(image, "jail_menu", 1.5, 0.01));
}

TEST_F(TurnMenusLook, TheModePanelsAreTheControllersAndStartHidden) {
    const auto& p = menu->positionPanels;
    for (engine::GameObject* panel : {p.mainButtonsPanel, p.buildPanel, p.mortgagePanel}) {
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->activeSelf()) << panel->name;
        EXPECT_EQ(panel->layer, 5) << panel->name << " is drawn by the interface camera";
    }
    for (engine::GameObject* popup : {menu->popups.landInfoMenu, menu->popups.buildMenu, menu->popups.mortgageMenu}) {
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->activeSelf()) << popup->name;
    }
}

TEST_F(TurnMenusLook, TheBuilderWithAPlanMatchesItsReference) {
    tycoon::AbstractPlayer& human = *PawnController::getPlayer(0)->getModel();
    // All three squares are the human's before a house goes on 24, so the builder opens on a
    // square with one house already standing.
    for (int id : {21, 23, 24}) human.buy(0, id);
    human.changeHouseCount(24, 1);
    PawnController::instance()->setCurrentPlayerId(0);
    menu->showPlayerActionButtons();
    menu->showPositionPanel(menu->positionPanels.buildPanel);
    // The builder is told its square through a static call, which has to precede activation.
    tycoon::BuildMenuScript::setup(24);
    menu->popups.buildMenu->setActive(true);
    hb.runFrames(1);
    for (int i = 0; i < 2; ++i) {
        // The simulated click is a single shared value, so frames must run between two clicks or
        // the second would overwrite the first.
        tycoon::InputManager::simulatedClickButton() = "BuildMenu_BuyHouseButton";
        hb.runFrames(2);
    }
    // Only the planned houses count here: two clicks give 2, although the house already standing
    // makes three in all.
    ASSERT_EQ(menu->popups.buildMenu->getComponent<tycoon::BuildMenuScript>()->getHouseCountChange(), 2);
    const engine::Image image = picture();
    ASSERT_GT(image.width, 0);
    EXPECT_TRUE(testsupport::matchesReference(image, "build_menu", 1.5, 0.01));
}

}  // namespace

namespace {
// Another seat's bankruptcy pauses a solo game until the notice's OK, which a finger must reach.
TEST_F(TurnMenusLook, TheBankruptNoticePausesUntilATouchOnItsOK) {
    // Names seat 2 as the bankrupt before the notice opens, which the player name below relies on.
    tycoon::BankruptMenuScript::setup(2);
    menu->popups.bankruptMenu->setActive(true);
    hb.runFrames(1);
    EXPECT_EQ(e.time().timeScale, 0.0f);
    EXPECT_EQ(textOf(*menu->popups.bankruptMenu, "PlayerName"), PawnController::getPlayer(2)->getModel()->playerName);
    const engine::Camera& ui = *e.find("UICamera")->getComponent<engine::Camera>();
    // The button's place is projected through the interface camera, so the touch has to find the
    // button on screen, unlike a simulated click by name.
    const glm::vec2 at = glm::vec2(ui.worldToScreenPoint(find(*menu->popups.bankruptMenu, "BankruptMenu_OKButton")->transform().position()));
    engine::Input::of(e).pointerDown(1, at);
    // Press and release fall in separate frames with the same finger id, as in a real tap. Frames
    // still run while the time scale is 0, so the paused game can take the touch.
    hb.runFrames(1);
    engine::Input::of(e).pointerUp(1, at);
    hb.runFrames(2);
    EXPECT_FALSE(menu->popups.bankruptMenu->activeSelf());
    EXPECT_EQ(e.time().timeScale, 1.0f) << "the game goes on";
}
}  // namespace
