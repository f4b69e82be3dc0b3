// The auction screen of the game scene: its texts follow the auction (the square, its price, the
// best bid in the bidder's colour, a row per seat, the buyer), and a picture of a finished
// auction against its reference (tests/engine/render/references/auction_outcome.png; `make
// references` draws it afresh when the look changes on purpose).
#include <gtest/gtest.h>

#include <string>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/TextMesh.h"
#include "engine/render/ReferenceImage.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/setup/GameManager.h"
#include "game/setup/Registry.h"
#include "game/setup/StringFormatter.h"
#include "game/turn/PawnController.h"
#include "game/ui/AuctionMenuScript.h"
#include "game/ui/CardIconScript.h"
#include "game/ui/InfoPanelScript.h"
#include "game/ui/InputManager.h"
#include "scenes/Scenes.h"

namespace {

using tycoon::AuctionMenuScript;
using tycoon::LandsController;
using tycoon::PawnController;
using tycoon::StringFormatter;

struct AuctionLook : ::testing::Test {
    engine::Engine e{21};
    engine::HeadlessBackend hb{e};
    AuctionMenuScript* auction = nullptr;

    void SetUp() override {
        scenes::registerAll(e);
        auto& gm = tycoon::GameManager::instance();
        gm.numberOfPlayers = 4;
        gm.isOnline = false;
        PawnController::humanId() = 0;
    }

    // The game scene with the auction of a square open, the human (seat 0) on its first page.
    void openAuction(int landId) {
        ASSERT_TRUE(e.loadSceneNow(scenes::kGame));
        hb.runFrames(1);
        tycoon::GameManager::instance().setupPlayers();
        PawnController::instance()->prepareGame();
        hb.runFrames(1);
        PawnController::getPlayer(0)->setPosition(landId);  // the auction sells the square of the seat on turn
        auction = AuctionMenuScript::find();
        ASSERT_NE(auction, nullptr);
        auction->currentLandId = landId;
        auction->gameObject().setActive(true);
        hb.runFrames(1);
    }

    // The human passes on the first page; the robots bid it out among themselves.
    void robotsBidItOut() {
        tycoon::InputManager::simulatedClickButton() = "AuctionMenu_DeclineButton";
        ASSERT_TRUE(hb.runUntil([&] { return auction->finishButton->activeSelf(); }, 120.0));
        hb.runFrames(1);
    }

    static std::string textOf(engine::GameObject& row, const std::string& name) {
        for (engine::Transform* c : row.transform().children())
            if (c->gameObject().name == name) return c->gameObject().getComponent<engine::TextMesh>()->text;
        ADD_FAILURE() << "no " << name << " under " << row.name;
        return {};
    }
    static engine::GameObject& partOf(engine::GameObject& row, const std::string& name) {
        for (engine::Transform* c : row.transform().children())
            if (c->gameObject().name == name) return c->gameObject();
        ADD_FAILURE() << "no " << name << " under " << row.name;
        return row;
    }
    engine::GameObject& bidderRow(int seat) { return partOf(*auction->page2, "Bidder" + std::to_string(seat)); }
    static tycoon::AbstractPlayer& model(int seat) { return *PawnController::getPlayer(seat)->getModel(); }
};

TEST_F(AuctionLook, TheScreenShowsTheSquareTheBidsAndTheBuyer) {
    openAuction(24);
    const tycoon::LandScript& land = *LandsController::getLand(24);
    ASSERT_TRUE(auction->page1->activeSelf());
    EXPECT_FALSE(auction->page2->activeSelf());
    EXPECT_EQ(auction->landNames.front()->text, land.title());
    EXPECT_EQ(auction->priceText->text, StringFormatter::formatMoney(land.price));
    // The colour band takes the square's card colour from the panels.
    const auto* card = dynamic_cast<engine::MeshRenderer*>(
        PawnController::instance()->infoPanels[0]->landIcons[24]->meshRenderer);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(auction->landIcon->sharedMaterial()->color, card->sharedMaterial()->color);

    robotsBidItOut();
    EXPECT_EQ(auction->page2LandTitle->text, land.title());
    const int buyer = auction->getCurrentMaxBidderId();
    ASSERT_GE(buyer, 1) << "the robots bid for a square they can afford";
    const glm::vec4 colour = PawnController::instance()->colors[static_cast<size_t>(buyer)];
    EXPECT_EQ(auction->currentBidPlayerName->text, model(buyer).playerName);
    EXPECT_EQ(auction->currentBidPrice->text, StringFormatter::formatMoney(auction->getCurrentMaxBidValue()));
    EXPECT_EQ(auction->currentBidPrice->color, colour);
    EXPECT_EQ(auction->winnerName->text, model(buyer).playerName);
    EXPECT_TRUE(auction->winnerName->gameObject().activeInHierarchy()) << "the outcome shows with its button";

    // A row per seat: the human passed (crossed out, no bid), the buyer shows its bid, nobody is
    // marked as asked once the auction is over.
    for (int seat = 0; seat < 4; ++seat) {
        SCOPED_TRACE("seat " + std::to_string(seat));
        engine::GameObject& row = bidderRow(seat);
        EXPECT_EQ(textOf(row, "Name"), model(seat).playerName);
        EXPECT_FALSE(partOf(row, "Asked").activeSelf());
        const int bid = auction->getMaxBids()[static_cast<size_t>(seat)];
        EXPECT_EQ(partOf(row, "Out").activeSelf(), bid < 0);
        if (bid > 0) {
            EXPECT_EQ(textOf(row, "Bid"), StringFormatter::formatMoney(bid));
        }
    }
    EXPECT_TRUE(partOf(bidderRow(0), "Out").activeSelf());
    EXPECT_EQ(textOf(bidderRow(0), "Bid"), "-");
    EXPECT_EQ(textOf(bidderRow(buyer), "Bid"), StringFormatter::formatMoney(auction->getCurrentMaxBidValue()));
}

TEST_F(AuctionLook, AMissingSeatHasNoRowAndTheAskedSeatIsMarked) {
    tycoon::GameManager::instance().numberOfPlayers = 3;
    openAuction(24);
    tycoon::InputManager::simulatedClickButton() = "AuctionMenu_DeclineButton";
    // The next seat is asked while its robot thinks.
    ASSERT_TRUE(hb.runUntil([&] { return auction->getActivePlayerId() != 0; }, 5.0));
    hb.runFrames(1);
    const int asked = auction->getActivePlayerId();
    EXPECT_TRUE(partOf(bidderRow(asked), "Asked").activeSelf());
    EXPECT_FALSE(partOf(bidderRow(0), "Asked").activeSelf());
    EXPECT_FALSE(bidderRow(3).activeSelf());
    EXPECT_FALSE(auction->winnerName->gameObject().activeInHierarchy()) << "no outcome while bidding";
}

TEST_F(AuctionLook, AFinishedAuctionMatchesItsReference) {
    auto target = testsupport::makeTarget(960, 540);
    ASSERT_TRUE(target);
    target->attach(e);
    e.onRender = nullptr;  // only the last frame is drawn
    openAuction(24);
    robotsBidItOut();
    hb.runFor(1.0);  // the panels' cash changes fade
    const engine::Image image = target->renderFrame(e);
    e.onRender = nullptr;
    EXPECT_TRUE(testsupport::matchesReference(image, "auction_outcome", 1.5, 0.01));
}

// The first page of each kind of square: the picture (carrying a transport's or company's
// name), a country's name over it, the price, the table of the square's kind, the question and
// the running countdown.
TEST_F(AuctionLook, TheFirstPageShowsTheSquareAndTheTableOfItsKind) {
    const struct {
        int landId;
        const char* table;
    } cases[] = {{24, "LandPriceDetails"}, {15, "TransportPriceDetails"}, {29, "CompanyPriceDetails"}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE("square " + std::to_string(c.landId));
        if (first) {
            openAuction(c.landId);
            first = false;
        } else {
            auction->gameObject().setActive(false);
            PawnController::getPlayer(0)->setPosition(c.landId);
            auction->currentLandId = c.landId;
            auction->gameObject().setActive(true);
            hb.runFrames(1);
        }
        const tycoon::LandScript& land = *LandsController::getLand(c.landId);
        ASSERT_TRUE(auction->page1->activeSelf());
        ASSERT_NE(land.popupImage, nullptr);
        ASSERT_EQ(auction->popupImages.size(), 1u);
        EXPECT_EQ(auction->popupImages[0]->sharedMaterial(), land.popupImage);
        EXPECT_NE(auction->popupImages[0]->mesh, nullptr);
        EXPECT_EQ(auction->landNames.front()->text, land.type == tycoon::LandType::Land ? land.title() : "");
        EXPECT_EQ(auction->priceText->text, StringFormatter::formatMoney(land.price));
        for (const char* table : {"LandPriceDetails", "TransportPriceDetails", "CompanyPriceDetails"})
            EXPECT_EQ(partOf(*auction->page1, table).activeSelf(), std::string(table) == c.table) << table;
        EXPECT_EQ(textOf(partOf(*auction->page1, c.table), "Value_Mortgage value"),
                  StringFormatter::formatMoney(land.getMortgageValue()));
        EXPECT_EQ(textOf(*auction->page1, "Question"), "Take part in the auction?");
        EXPECT_EQ(textOf(*auction->page1, "Countdown").substr(0, 3), "00:");
    }
}

// The first page, and the keypad with its countdown, against their references
// (auction_first_page.png, auction_keypad.png, auction_first_page_ru.png).
TEST_F(AuctionLook, TheFirstPageAndTheKeypadMatchTheirReferences) {
    auto target = testsupport::makeTarget(1280, 720);
    ASSERT_TRUE(target);
    target->attach(e);
    e.onRender = nullptr;  // only the frames read are drawn
    openAuction(24);
    hb.runFor(1.0);  // the panels' cash changes fade
    EXPECT_TRUE(testsupport::matchesReference(target->renderFrame(e), "auction_first_page", 1.5, 0.01));
    e.onRender = nullptr;
    tycoon::InputManager::simulatedClickButton() = "AuctionMenu_SubmitButton";
    ASSERT_TRUE(hb.runUntil([&] { return auction->inputPanel->activeInHierarchy(); }, 30.0));
    hb.runFor(1.0);
    EXPECT_TRUE(testsupport::matchesReference(target->renderFrame(e), "auction_keypad", 1.5, 0.01));
    e.onRender = nullptr;
}

TEST_F(AuctionLook, TheFirstPageInRussianMatchesItsReference) {
    tycoon::TranslatorUtil::getInstance().setLanguage("RU");
    auto target = testsupport::makeTarget(1280, 720);
    ASSERT_TRUE(target);
    target->attach(e);
    e.onRender = nullptr;
    openAuction(15);
    hb.runFor(1.0);
    EXPECT_EQ(textOf(*auction->page1, "Question"), "Участвовать в аукционе?");
    EXPECT_TRUE(testsupport::matchesReference(target->renderFrame(e), "auction_first_page_ru", 1.5, 0.01));
    e.onRender = nullptr;
}

}  // namespace
