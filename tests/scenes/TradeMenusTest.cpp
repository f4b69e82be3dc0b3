// The trade screens in the game scene, played by touches and keys through the interface camera
// as a person plays them: the human composes an offer from an opponent's panel and the robot
// answers; a robot's proposal is accepted or declined; a proposal whose square changed hands
// meanwhile is refused whole. Pictures of the composer and of a robot's proposal against their
// references (tests/engine/render/references/trade_compose.png and trade_offer.png; `make
// references` draws them afresh when the look changes on purpose).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/ReferenceImage.h"
#include "engine/render/TextMesh.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/players/PawnScript.h"
#include "game/players/RobotPlayer.h"
#include "game/robot/BusinessConsultant.h"
#include "game/robot/StandardBehaviour.h"
#include "game/setup/GameManager.h"
#include "game/setup/StringFormatter.h"
#include "game/setup/TimerUtil.h"
#include "game/trade/TradeWatcher.h"
#include "game/turn/PawnController.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InfoPanelScript.h"
#include "game/ui/InputManager.h"
#include "game/ui/MiniInfoScript.h"
#include "game/ui/MoneyInputScript.h"
#include "game/ui/TradeMenuScript.h"
#include "scenes/Scenes.h"

namespace {

using tycoon::GameMenuController;
using tycoon::LandsController;
using tycoon::PawnController;
using tycoon::TradeMenuScript;
using tycoon::TradeOffer;

struct TradeMenus : ::testing::Test {
    engine::Engine e{31};
    engine::HeadlessBackend hb{e};
    GameMenuController* menu = nullptr;
    std::int64_t finger = 0;

    void SetUp() override { start("EN"); }
    void start(const std::string& language) {
        tycoon::TranslatorUtil::getInstance().setLanguage(language);
        scenes::registerAll(e);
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
        for (int seat = 1; seat < 4; ++seat)
            robot(seat).businessConsultant().setBehaviour(std::make_unique<tycoon::StandardBehaviour>());
    }

    tycoon::AbstractPlayer& player(int seat) { return *PawnController::getPlayer(seat)->getModel(); }
    tycoon::RobotPlayer& robot(int seat) { return dynamic_cast<tycoon::RobotPlayer&>(player(seat)); }
    tycoon::LandScript& land(int id) { return *LandsController::getLand(id); }
    void give(int seat, std::initializer_list<int> ids) {
        for (int id : ids) player(seat).buy(0, id);
    }
    engine::GameObject& composer() { return *menu->popups.tradeMenu; }
    TradeMenuScript& script() { return *composer().getComponent<TradeMenuScript>(); }
    bool shown(const engine::GameObject* o) const { return o && o->activeInHierarchy(); }
    // The human between rolls: the panels' trade buttons show.
    void humanOnTurn() {
        PawnController::instance()->setCurrentPlayerId(0);
        menu->showPlayerActionButtons();
        hb.runFrames(1);
    }
    engine::GameObject& object(const std::string& name) {
        engine::GameObject* o = e.find(name);
        if (!o) ADD_FAILURE() << "no " << name << " shows";
        return o ? *o : composer();
    }
    // The text of the first object of that name under root.
    static std::string textUnder(engine::GameObject& root, const std::string& name) {
        for (engine::Transform* c : root.transform().children()) {
            if (c->gameObject().name == name)
                if (auto* t = c->gameObject().getComponent<engine::TextMesh>()) return t->text;
            if (std::string found = textUnder(c->gameObject(), name); !found.empty()) return found;
        }
        return {};
    }
    // A finger on a shown object, as a person taps it.
    void touch(const std::string& name) {
        const engine::Camera& ui = *e.find("UICamera")->getComponent<engine::Camera>();
        const glm::vec2 at = glm::vec2(ui.worldToScreenPoint(object(name).transform().position()));
        engine::Input& input = engine::Input::of(e);
        input.pointerDown(++finger, at);
        hb.runFrames(1);
        input.pointerUp(finger, at);
        hb.runFrames(2);
    }
    void type(const std::string& keys) {
        for (char k : keys) touch(k == '.' ? "MoneyInput_DotButton" : "MoneyInput_" + std::string(1, k) + "Button");
    }
    void pressKey(char key) {
        engine::Input::of(e).pressKey(key);
        hb.runFrames(3);
    }
    bool marked(const std::string& slot, const std::string& mark) {
        for (engine::Transform* c : object(slot).transform().children())
            if (!c->gameObject().isDestroyed() && c->gameObject().tag == TradeMenuScript::kMarkTag &&
                (mark.empty() ? c->gameObject().name != "Mortgaged" && c->gameObject().name != "Housed" : c->gameObject().name == mark))
                return true;
        return false;
    }
    std::string centreMessage() const { return menu->miniInfo->textMesh->text; }
    engine::Image picture() {
        auto target = testsupport::makeTarget(1280, 720);
        if (!target) return {};
        target->attach(e);
        hb.runFrames(2);
        engine::Image image = target->renderFrame(e);
        e.onRender = nullptr;
        return image;
    }
};

TEST_F(TradeMenus, TheHumanComposesAnOfferOnAnOpponentsPanelAndTheRobotAnswersIt) {
    give(0, {1, 3, 6});
    give(1, {5, 12});
    humanOnTurn();
    EXPECT_FALSE(shown(e.find("MessageButton1"))) << "quick messages are for online games";
    ASSERT_TRUE(shown(e.find("TradeButton1")));
    pressKey('t');  // the first opponent's trade button, as a touch would
    ASSERT_TRUE(shown(&composer()));
    EXPECT_EQ(TradeMenuScript::opponentId(), 1);
    EXPECT_EQ(script().title->text, "TRADE WITH " + player(1).playerName);
    EXPECT_TRUE(tycoon::TimerUtil::paused());
    // Each side shows the squares its player owns, and only those.
    for (int id : {1, 3, 6}) EXPECT_TRUE(shown(e.find("TradeMenu_L_" + std::to_string(id)))) << id;
    for (int id : {5, 12}) EXPECT_TRUE(shown(e.find("TradeMenu_R_" + std::to_string(id)))) << id;
    EXPECT_EQ(e.find("TradeMenu_L_5"), nullptr);
    EXPECT_EQ(e.find("TradeMenu_R_6"), nullptr);

    // Asking for the transport for nothing: the robot will not.
    EXPECT_EQ(textUnder(object("TradeMenu_SubmitButton"), "Label"), "OFFER");
    touch("TradeMenu_R_5");
    EXPECT_TRUE(marked("TradeMenu_R_5", ""));
    EXPECT_EQ(script().getValue->text, "Total Value: 2.00M");
    touch("TradeMenu_SubmitButton");
    ASSERT_TRUE(shown(script().negativeResultPopup));
    EXPECT_EQ(textUnder(*script().negativeResultPopup, "Text"), player(1).playerName + " declined the offer");
    touch("TradeMenu_NegativeReultOKButton");
    EXPECT_FALSE(shown(script().negativeResultPopup));
    EXPECT_EQ(land(5).ownerId, 1);

    // Adding a square and cash typed on the keypad: agreed, and applied exactly.
    touch("TradeMenu_L_6");
    touch("TradeMenu_ChangeGiveButton");
    ASSERT_TRUE(shown(&script().moneyInput->gameObject()));
    type("7.55");
    EXPECT_EQ(script().moneyInput->getInputString(), "7.55");
    touch("TradeMenu_MoneyInputOKButton");
    EXPECT_FALSE(shown(&script().moneyInput->gameObject()));
    EXPECT_EQ(script().giveCash->text, "7.55M");
    EXPECT_EQ(script().giveValue->text, "Total Value: 8.55M");
    const int humanCash = player(0).getCash(), robotCash = player(1).getCash();
    touch("TradeMenu_SubmitButton");
    EXPECT_FALSE(shown(&composer()));
    EXPECT_FALSE(tycoon::TimerUtil::paused());
    EXPECT_EQ(land(5).ownerId, 0);
    EXPECT_EQ(land(6).ownerId, 1);
    EXPECT_EQ(land(12).ownerId, 1);
    EXPECT_EQ(player(0).getCash(), humanCash - 7550);
    EXPECT_EQ(player(1).getCash(), robotCash + 7550);

    // The human's own offer is cancelled without a trade.
    EXPECT_FALSE(shown(menu->popups.landInfoMenu)) << "the touch on the button stayed off the square under it";
    touch("TradeButton2");
    ASSERT_TRUE(shown(&composer()));
    EXPECT_EQ(TradeMenuScript::opponentId(), 2);
    touch("TradeMenu_L_5");
    touch("TradeMenu_CancelButton");
    EXPECT_FALSE(shown(&composer()));
    EXPECT_FALSE(tycoon::TimerUtil::paused());
    EXPECT_EQ(land(5).ownerId, 0);
}

TEST_F(TradeMenus, TheKeyThePanelButtonsAndASquaresCardOpenTradesWithOpponentsStillInTheGameOverNoOtherPopup) {
    give(2, {24});
    player(1).declareBankrupt();
    // The bankruptcy notice is another screen's: closed as its OK would.
    tycoon::InputManager::simulatedClickButton() = "BankruptMenu_OKButton";
    hb.runFrames(2);
    ASSERT_FALSE(shown(menu->popups.bankruptMenu));
    humanOnTurn();
    EXPECT_FALSE(shown(e.find("TradeButton1")));
    pressKey('t');
    ASSERT_TRUE(shown(&composer())) << "T goes to the next opponent still playing";
    EXPECT_EQ(TradeMenuScript::opponentId(), 2);
    touch("TradeMenu_CancelButton");

    // A square's card stays open beside the panels: its trade buttons refuse to open a trade
    // over it, and T waits.
    menu->clickOnLandEvent(24);
    ASSERT_TRUE(shown(menu->popups.landInfoMenu));
    tycoon::InputManager::simulatedClickButton() = "TradeButton2";
    hb.runFrames(2);
    EXPECT_FALSE(shown(&composer()));
    pressKey('t');
    EXPECT_FALSE(shown(&composer()));

    // The card's own trade button asks its owner for the square.
    touch("LandInfoMenu_TradeButton");
    ASSERT_TRUE(shown(&composer()));
    EXPECT_FALSE(shown(menu->popups.landInfoMenu));
    EXPECT_EQ(TradeMenuScript::opponentId(), 2);
    EXPECT_TRUE(marked("TradeMenu_R_24", ""));
    EXPECT_EQ(script().getValue->text, "Total Value: 2.40M");
}

TEST_F(TradeMenus, ARobotsProposalIsAcceptedOrDeclinedOnTheComposer) {
    // One robot's proposal is accepted, another's declined (a robot proposes once a turn).
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepted" : "declined");
        const int seat = accept ? 1 : 2;
        land(12).clear();
        give(0, {12});
        robot(seat).businessConsultant().tryBuyCompany();  // the robot wants the company
        ASSERT_TRUE(shown(&composer()));
        const TradeOffer proposal = *TradeMenuScript::offer();
        const int price = proposal.getCash(seat);
        ASSERT_GT(price, 0);
        EXPECT_EQ(script().title->text, "TRADE OFFER FROM " + player(seat).playerName);
        EXPECT_TRUE(shown(script().declineButton));
        EXPECT_FALSE(shown(script().cancelButton));
        EXPECT_EQ(textUnder(object("TradeMenu_SubmitButton"), "Label"), "ACCEPT");
        EXPECT_TRUE(marked("TradeMenu_L_12", "")) << "the square asked for is marked";
        EXPECT_EQ(script().getCash->text, tycoon::StringFormatter::formatMoney(price));
        const int humanCash = player(0).getCash(), robotCash = player(seat).getCash();
        touch(accept ? "TradeMenu_SubmitButton" : "TradeMenu_DeclineButton");
        EXPECT_FALSE(shown(&composer()));
        EXPECT_FALSE(tycoon::TimerUtil::paused());
        EXPECT_EQ(land(12).ownerId, accept ? seat : 0);
        EXPECT_EQ(player(0).getCash(), humanCash + (accept ? price : 0));
        EXPECT_EQ(player(seat).getCash(), robotCash - (accept ? price : 0));
        EXPECT_EQ(tycoon::TradeWatcher::getInstance().isDeclined(proposal), !accept);
    }
}

TEST_F(TradeMenus, AProposalWhoseSquareChangedHandsMeanwhileIsRefusedWholeAndSaidSo) {
    give(0, {12});
    robot(1).businessConsultant().tryBuyCompany();
    ASSERT_TRUE(shown(&composer()));
    // The company's card had only begun to pop in on the human's panel when the proposal paused
    // the game; it settles all the same.
    const engine::Transform& card = *e.find("InfoPanel0")->transform().find("Card12");
    EXPECT_GT(card.localScale().x, 2.0f);
    hb.runFrames(60);
    EXPECT_FLOAT_EQ(card.localScale().x, 1.0f);
    // The company goes elsewhere while the proposal waits for its answer.
    player(0).sellLand(land(12), 0);
    give(3, {12});
    const int humanCash = player(0).getCash(), robotCash = player(1).getCash();
    touch("TradeMenu_SubmitButton");
    EXPECT_FALSE(shown(&composer()));
    EXPECT_EQ(land(12).ownerId, 3);
    EXPECT_EQ(player(0).getCash(), humanCash) << "no cash moves for a square not handed over";
    EXPECT_EQ(player(1).getCash(), robotCash);
    EXPECT_EQ(centreMessage(), "the trade is off: its squares changed hands");
}

TEST_F(TradeMenus, SquaresOfABuiltGroupAreMarkedAndStayOutOfTheOfferAMortgagedOneGoesAtHalf) {
    give(0, {1, 3, 6});
    player(0).changeHouseCount(1, 1);
    player(0).mortgage(6);
    humanOnTurn();
    touch("TradeButton1");
    EXPECT_TRUE(marked("TradeMenu_L_1", "Housed"));
    EXPECT_FALSE(marked("TradeMenu_L_3", "Housed")) << "no houses on it, but on its group";
    EXPECT_TRUE(marked("TradeMenu_L_6", "Mortgaged"));
    for (const char* slot : {"TradeMenu_L_1", "TradeMenu_L_3"}) {
        touch(slot);
        EXPECT_FALSE(marked(slot, "")) << slot;
    }
    EXPECT_TRUE(TradeMenuScript::offer()->getCards(0).empty());
    touch("TradeMenu_L_6");
    EXPECT_TRUE(marked("TradeMenu_L_6", ""));
    EXPECT_TRUE(marked("TradeMenu_L_6", "Mortgaged")) << "the mark stays with the choice";
    EXPECT_EQ(script().giveValue->text, "Total Value: 0.50M");
    touch("TradeMenu_L_6");
    EXPECT_FALSE(marked("TradeMenu_L_6", ""));
    EXPECT_TRUE(marked("TradeMenu_L_6", "Mortgaged"));
}

// Many squares on both sides, long names, marks of every kind, an amount the opponent lacks.
TEST_F(TradeMenus, TheComposerWithManySquaresMatchesItsReference) {
    give(0, {1, 3, 5, 6, 8, 9, 11, 13, 14, 15, 25, 29, 31, 32, 34, 37});
    player(0).changeHouseCount(1, 2);
    player(0).mortgage(15);
    give(1, {12, 16, 18, 19, 21, 23, 24, 26, 27, 28, 35, 39});
    player(1).playerName = "Konstantinopolsky";
    PawnController::getPlayer(1)->infoPanel->activate(1);
    hb.runFor(1.5);  // the panels' new cards pop in
    humanOnTurn();
    touch("TradeButton1");
    for (const char* slot : {"TradeMenu_L_6", "TradeMenu_L_15", "TradeMenu_R_21", "TradeMenu_R_35"}) touch(slot);
    touch("TradeMenu_ChangeGetButton");
    type("999");
    touch("TradeMenu_MoneyInputOKButton");
    const engine::Image image = picture();
    ASSERT_GT(image.width, 0);
    EXPECT_TRUE(testsupport::matchesReference(image, "trade_compose", 1.5, 0.01));
}

struct TradeMenusInRussian : TradeMenus {
    void SetUp() override { start("RU"); }
    void TearDown() override { tycoon::TranslatorUtil::getInstance().setLanguage("EN"); }
};

TEST_F(TradeMenusInRussian, ARobotsProposalMatchesItsReference) {
    give(0, {1, 12, 24});
    give(1, {3});
    hb.runFor(1.5);
    robot(1).businessConsultant().tryBuyCompany();
    ASSERT_TRUE(shown(&composer()));
    EXPECT_EQ(textUnder(object("TradeMenu_DeclineButton"), "Label"), "ОТКЛОНИТЬ");
    EXPECT_EQ(textUnder(object("TradeMenu_SubmitButton"), "Label"), "ПРИНЯТЬ");
    const engine::Image image = picture();
    ASSERT_GT(image.width, 0);
    EXPECT_TRUE(testsupport::matchesReference(image, "trade_offer", 1.5, 0.01));
}

}  // namespace
