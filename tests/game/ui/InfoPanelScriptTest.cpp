// The player panels of the game scene as they are built: what they show after purchases, rent and
// a bankruptcy, the cash-change flash, the square cards and the turn timer.
#include <gtest/gtest.h>

#include <string>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/setup/GameManager.h"
#include "game/setup/Registry.h"
#include "game/setup/StringFormatter.h"
#include "game/setup/TimerUtil.h"
#include "game/turn/PawnController.h"
#include "game/turn/TimeController.h"
#include "game/ui/CardIconScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InfoPanelScript.h"
#include "game/ui/InputManager.h"
#include "game/ui/MiniInfoScript.h"
#include "scenes/GameLook.h"
#include "scenes/Scenes.h"

namespace {

using tycoon::AbstractPlayer;
using tycoon::InfoPanelScript;
using tycoon::PawnController;
using tycoon::StringFormatter;

struct Panels : ::testing::Test {
    engine::Engine e{5};
    engine::HeadlessBackend hb{e};

    void SetUp() override {
        scenes::registerAll(e);
        auto& gm = tycoon::GameManager::instance();
        gm.numberOfPlayers = 4;
        gm.isOnline = false;
        PawnController::humanId() = 1;  // the human sits in seat 1: the first panel is seat 1's
        ASSERT_TRUE(e.loadSceneNow(scenes::kGame));
        hb.runFrames(1);
        ASSERT_NE(PawnController::instance(), nullptr);
        gm.setupPlayers();
        PawnController::instance()->prepareGame();
        hb.runFrames(1);
    }
    void TearDown() override { PawnController::humanId() = 0; }

    static AbstractPlayer& model(int seat) { return *PawnController::getPlayer(seat)->getModel(); }
    static InfoPanelScript& panelOf(int seat) { return *PawnController::getPlayer(seat)->infoPanel; }
    static std::string cash(int seat) { return panelOf(seat).cashValue->text; }
    static std::string netWorth(int seat) { return panelOf(seat).netWorthValue->text; }
    static tycoon::MiniInfoScript& flash(int seat) { return *panelOf(seat).miniInfo; }
    static bool cardShown(int seat, int land) {
        auto* icon = panelOf(seat).landIcons.at(static_cast<size_t>(land));
        return icon && icon->gameObject().getComponent<engine::MeshRenderer>()->enabled();
    }
};

TEST_F(Panels, EverySeatHasAPanelInTurnOrderStartingWithTheHuman) {
    const auto& panels = PawnController::instance()->infoPanels;
    for (int i = 0; i < 4; ++i) {
        const int seat = (PawnController::humanId() + i) % 4;
        InfoPanelScript& p = *panels[static_cast<size_t>(i)];
        SCOPED_TRACE("panel " + std::to_string(i));
        EXPECT_EQ(&p, &panelOf(seat));
        EXPECT_EQ(p.getPlayerId(), seat);
        EXPECT_TRUE(p.gameObject().activeInHierarchy());
        EXPECT_EQ(p.title->text, model(seat).playerName);
        EXPECT_EQ(p.title->color, PawnController::instance()->colors[static_cast<size_t>(seat)]);
        EXPECT_EQ(p.cashValue->text, "15.00M");
        EXPECT_EQ(p.netWorthValue->text, "15.00M");
        EXPECT_FALSE(p.bankruptMarker->activeSelf());
        // Seat 0 is the current seat before the first turn.
        EXPECT_EQ(p.activeMarker->activeSelf(), seat == 0);
        // A card slot for every square that can be owned, none for the others.
        int slots = 0;
        for (int id = 0; id < 40; ++id) {
            const bool ownable = tycoon::isOwnable(tycoon::LandsController::getLand(id)->type);
            EXPECT_EQ(p.landIcons[static_cast<size_t>(id)] != nullptr, ownable) << "square " << id;
            slots += ownable;
        }
        EXPECT_EQ(slots, 28);
    }
}

TEST_F(Panels, APurchaseRentAndABankruptcyShowOnThePanels) {
    tycoon::LandScript& land = *tycoon::LandsController::getLand(39);
    const int price = land.price;
    model(2).buy(price, 39);
    hb.runFor(1.0);  // the card pops in
    EXPECT_EQ(cash(2), StringFormatter::formatMoney(15000 - price));
    EXPECT_EQ(netWorth(2), "15.00M");  // cash went into the square
    EXPECT_TRUE(cardShown(2, 39));
    EXPECT_FALSE(cardShown(3, 39));
    EXPECT_EQ(flash(2).textMesh->text, StringFormatter::formatMoney(-price));
    EXPECT_EQ(flash(2).textMesh->color.r, tycoon::MiniInfoScript::RED.r);

    // Seat 3 lands on it and pays its rent to seat 2.
    PawnController::getPlayer(3)->setPosition(39);
    model(3).payRent(land);
    const int rent = land.rent;
    EXPECT_EQ(cash(3), StringFormatter::formatMoney(15000 - rent));
    EXPECT_EQ(netWorth(3), StringFormatter::formatMoney(15000 - rent));
    EXPECT_EQ(cash(2), StringFormatter::formatMoney(15000 - price + rent));
    EXPECT_EQ(flash(2).textMesh->text, "+" + StringFormatter::formatMoney(rent));
    EXPECT_EQ(flash(2).textMesh->color, tycoon::MiniInfoScript::GREEN);
    EXPECT_EQ(flash(3).textMesh->text, StringFormatter::formatMoney(-rent));

    // Seat 2 goes bankrupt on its own turn: its panel says so, its turn marker goes out, and its
    // cards go back with its squares.
    PawnController::instance()->setNextPlayer();
    PawnController::instance()->setNextPlayer();
    ASSERT_EQ(PawnController::getCurrentPlayerIndex(), 2);
    ASSERT_TRUE(panelOf(2).activeMarker->activeSelf());
    model(2).declareBankrupt();
    // The notice of the bankruptcy pauses the game for the human to read; it is read.
    tycoon::TimerUtil::release();
    hb.runFor(5.0);  // the card shrinks away a frame at a time
    EXPECT_TRUE(panelOf(2).bankruptMarker->activeInHierarchy());
    EXPECT_FALSE(panelOf(2).activeMarker->activeSelf());
    EXPECT_FALSE(cardShown(2, 39));
    EXPECT_EQ(land.ownerId, -1);
    EXPECT_FALSE(panelOf(3).bankruptMarker->activeSelf());
}

TEST_F(Panels, ACashChangeFlashesAndFades) {
    tycoon::MiniInfoScript& m = flash(0);
    panelOf(0).showCashChangeMiniInfo(0);
    EXPECT_EQ(m.textMesh->color.a, 0.0f);  // nothing for no change
    EXPECT_EQ(m.textMesh->text, "");
    panelOf(0).showCashChangeMiniInfo(200);
    hb.runFrames(1);
    EXPECT_EQ(m.textMesh->text, "+0.20M");
    EXPECT_GT(m.textMesh->color.a, 0.0f);
    hb.runFor(0.5);
    EXPECT_GE(m.textMesh->color.a, 1.0f);
    hb.runFor(3.0);
    EXPECT_LE(m.textMesh->color.a, 0.0f);
}

TEST_F(Panels, TheTimerShowsOnTheCurrentSeatsPanelAndTurnsRedForTheLastTenSeconds) {
    tycoon::TimeController& timer = *tycoon::TimeController::instance();
    InfoPanelScript& current = panelOf(0);
    InfoPanelScript& other = panelOf(2);
    const glm::vec4 normal = current.timerText->color;
    timer.isTicking = true;
    timer.currentTurnRemainingTime = 25.0f;
    hb.runFrames(1);
    EXPECT_EQ(current.timerText->text, "00:25");
    EXPECT_EQ(other.timerText->text, "");
    EXPECT_EQ(current.timerText->color, normal);

    auto centreText = [] { return tycoon::GameMenuController::instance()->miniInfo->textMesh->text; };
    timer.currentTurnRemainingTime = 9.5f;
    hb.runFrames(1);
    EXPECT_EQ(current.timerText->color, InfoPanelScript::kTimerWarningColor);
    EXPECT_EQ(centreText(), "time is passing!");
    // A time bonus brings the normal colour back.
    timer.currentTurnRemainingTime = 20.0f;
    hb.runFrames(1);
    EXPECT_EQ(current.timerText->color, normal);

    // The turn passes on: the timer moves to the next seat's panel.
    timer.isTicking = false;
    PawnController::instance()->setNextPlayer();
    timer.isTicking = true;
    timer.currentTurnRemainingTime = 15.0f;
    hb.runFrames(1);
    EXPECT_EQ(current.timerText->text, "");
    EXPECT_EQ(current.timerText->color, normal);
    EXPECT_FALSE(current.activeMarker->activeSelf());
    EXPECT_TRUE(panelOf(1).activeMarker->activeSelf());
    EXPECT_EQ(panelOf(1).timerText->text, "00:15");
}

TEST_F(Panels, ALongNameIsFittedWithinThePanel) {
    model(2).playerName = "Bartholomew Maximilian Featherstonehaugh";
    panelOf(2).activate(2);
    engine::TextMesh& title = *panelOf(2).title;
    EXPECT_EQ(title.text, model(2).playerName) << "the seat's own name";
    const engine::TextMesh::Fit shown = title.fit();
    EXPECT_TRUE(shown.text.ends_with("\u2026")) << shown.text;
    // The title starts right of the avatar: it must end before the panel's edge.
    const float titleX = title.transform().localPosition().x;
    EXPECT_LE(titleX + title.layoutLocal().width, scenes::kPanelWidth / 2.0f);
}

// A solo turn has no time limit, so its panels show no timer (it would stand still at 00:30).
TEST(PanelTimer, ShowsInAnOnlineGameOnly) {
    for (const bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "solo");
        engine::Engine e{5};
        engine::HeadlessBackend hb{e};
        scenes::registerAll(e);
        auto& gm = tycoon::GameManager::instance();
        gm.numberOfPlayers = 2;
        gm.isOnline = online;
        ASSERT_TRUE(e.loadSceneNow(scenes::kGame));
        hb.runFrames(1);
        gm.setupPlayers();
        PawnController::instance()->prepareGame();
        hb.runFrames(1);
        for (int seat = 0; seat < 2; ++seat) {
            InfoPanelScript& panel = *PawnController::getPlayer(seat)->infoPanel;
            EXPECT_TRUE(panel.gameObject().activeInHierarchy());
            EXPECT_EQ(panel.timerText->gameObject().activeInHierarchy(), online) << "seat " << seat;
        }
        gm.isOnline = false;
    }
}

}  // namespace
