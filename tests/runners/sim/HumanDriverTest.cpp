// The sensible human driver carries out its consultant's plan through the screens of the game
// scene: the debt it raises at the end of its turn is the consultant's plan, step for step, each
// made with the board modes, taps on the squares and the popups' buttons; a debt that cannot be
// raised ends in bankruptcy through the prompt. It bids in auctions on the keypad and proposes
// the trades its consultant wants on the composer.
#include <gtest/gtest.h>

#include <memory>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/robot/StandardBehaviour.h"
#include "game/setup/GameStarter.h"
#include "game/setup/Registry.h"
#include "game/robot/BusinessConsultant.h"
#include "game/players/RobotPlayer.h"
#include "game/session/GameScreens.h"
#include "game/turn/PawnController.h"
#include "game/ui/AuctionMenuScript.h"
#include "game/ui/GameMenuController.h"
#include "runners/sim/HumanDriver.h"
#include "scenes/Scenes.h"

namespace {

using runners::sim::HumanDriver;
using tycoon::BusinessConsultant;
using tycoon::PawnController;

struct SensibleDriver : ::testing::Test {
    engine::Engine e{3};
    engine::HeadlessBackend hb{e};
    HumanDriver* driver = nullptr;

    void SetUp() override {
        engine::log::setLevel(engine::LogLevel::Warning);
        scenes::registerAll(e);
        ASSERT_TRUE(e.loadSceneNow(scenes::kGame));
        hb.runFrames(1);
        ASSERT_TRUE(tycoon::GameStarter::robotTable({.players = 2, .humanSeat = 0}, tycoon::GameStarter::Start::Later));
        driver = &e.createObject("HumanDriver").addComponent<HumanDriver>(runners::sim::HumanPolicy::Sensible);
        driver->consultant().setBehaviour(std::make_unique<tycoon::StandardBehaviour>());
        hb.runFrames(1);
    }
    void TearDown() override { engine::log::setLevel(engine::LogLevel::Debug); }

    tycoon::AbstractPlayer& human() { return *PawnController::getPlayer(0)->getModel(); }
    tycoon::LandScript& land(int id) { return *tycoon::LandsController::getLand(id); }

    // Group 0 (1 and 3, two houses on 3), a transport and a square of another group, then a
    // debt, at the end of the human's turn.
    void endTurnInDebt(int cash) {
        for (int id : {1, 3, 5, 6}) human().buy(0, id);
        human().changeHouseCount(3, 2);
        human().setInitialCash(cash);
        tycoon::Registry::setInt("isDouble", 0);
        PawnController::instance()->setCurrentPlayerId(0);
        human().finishTurn(0);
    }
};

TEST_F(SensibleDriver, RaisesTheDebtAsItsConsultantPlansItThroughTheScreens) {
    endTurnInDebt(-2500);
    const BusinessConsultant::MortgagePlan plan = driver->consultant().planMortgages();
    ASSERT_FALSE(plan.bankrupt);
    // Both screens take part: the builder sells the houses before their group is mortgaged.
    ASSERT_EQ(plan.steps.size(), 5u);
    ASSERT_EQ(plan.steps[2].kind, BusinessConsultant::Step::Kind::Houses);

    ASSERT_TRUE(hb.runUntil([] { return PawnController::getCurrentPlayerIndex() != 0; }, 120.0)) << "the turn is ended";
    for (int id : {1, 3, 5, 6}) EXPECT_TRUE(land(id).isMortgaged) << id;
    EXPECT_EQ(land(3).houseCount, 0);
    EXPECT_EQ(human().getCash(), 100) << "the plan's cash: 1000 + 500 + 2 x 250 + 300 + 300 raised";
    EXPECT_FALSE(human().getIsBankrupt());
    EXPECT_TRUE(driver->getFaults().empty()) << driver->getFaults().front();
    EXPECT_GT(driver->getPresses(), 5 * 3) << "mode button, square and popup button for each step";
}

TEST_F(SensibleDriver, ADebtBeyondEverythingEndsInBankruptcyThroughThePrompt) {
    endTurnInDebt(-50000);
    ASSERT_TRUE(driver->consultant().planMortgages().bankrupt);
    ASSERT_TRUE(hb.runUntil([&] { return human().getIsBankrupt(); }, 120.0));
    EXPECT_TRUE(tycoon::GameMenuController::instance()->popups.winLooseMenu->activeSelf()) << "the human's end screen";
    for (int id : {1, 3, 5, 6}) EXPECT_EQ(land(id).ownerId, -1) << id;
    EXPECT_TRUE(driver->getFaults().empty()) << driver->getFaults().front();
}

TEST_F(SensibleDriver, BidsOnTheKeypadAndBuysWhatTheRobotWillNotPayFor) {
    // The robot has 20 in cash: its limit is 10 or 20, and it passes on the human's first bid.
    PawnController::getPlayer(1)->getModel()->setInitialCash(20);
    PawnController::instance()->setCurrentPlayerId(0);
    PawnController::getPlayer(0)->setPosition(39);
    const int cash = human().getCash();
    ASSERT_TRUE(tycoon::GameScreens::current().openAuction(39));
    ASSERT_TRUE(hb.runUntil([&] { return land(39).ownerId != -1; }, 60.0)) << driver->describeScreens();
    EXPECT_EQ(land(39).ownerId, 0);
    const int paid = cash - human().getCash();
    EXPECT_GT(paid, 0);
    EXPECT_EQ(paid % 10, 0) << "typed on the keypad, in tens";
    EXPECT_LE(paid, cash);
    EXPECT_TRUE(driver->getFaults().empty()) << driver->getFaults().front();
}

TEST_F(SensibleDriver, ProposesTheTradeItsConsultantWantsOnTheComposer) {
    // The human holds one company, the robot the other: the consultant's plan asks for it at its
    // estimate. The robot, short of cash and holding five countries, values it less and agrees.
    human().buy(0, 12);
    tycoon::AbstractPlayer& robot = *PawnController::getPlayer(1)->getModel();
    for (int id : {29, 1, 6, 11, 16, 21}) robot.buy(0, id);
    robot.setInitialCash(900);
    dynamic_cast<tycoon::RobotPlayer&>(robot).businessConsultant().setBehaviour(std::make_unique<tycoon::StandardBehaviour>());
    const int estimate = driver->consultant().behaviour().estimateOpponentsLand(29, 1);
    tycoon::TradeOffer offer(0, 1);
    offer.setCash(0, estimate);
    offer.getCards(1).add(29);
    ASSERT_EQ(robot.reviewOffer(offer), tycoon::TradeOffer::Answer::YES);
    const int cash = human().getCash();

    tycoon::Registry::setInt("isDouble", 0);
    PawnController::instance()->setCurrentPlayerId(0);
    human().finishTurn(0);
    ASSERT_TRUE(hb.runUntil([] { return PawnController::getCurrentPlayerIndex() != 0; }, 120.0)) << driver->describeScreens();
    EXPECT_EQ(land(29).ownerId, 0);
    EXPECT_EQ(human().getCash(), cash - estimate);
    EXPECT_FALSE(tycoon::GameMenuController::instance()->popups.tradeMenu->activeSelf());
    EXPECT_TRUE(driver->getFaults().empty()) << driver->getFaults().front();
}

}  // namespace
