#include "../robot/RobotFixture.h"

#include "game/ui/MoneyInputScript.h"
#include "game/ui/TradeMenuScript.h"

using testing_support::RobotFixture;
using tycoon::TradeMenuScript;
using tycoon::TradeOffer;

namespace {

struct TradeMenu : RobotFixture {
    TradeMenuScript& composer() { return *menu->popups.tradeMenu->getComponent<TradeMenuScript>(); }
    void open() {
        menu->popups.tradeMenu->setActive(false);
        menu->popups.tradeMenu->setActive(true);
    }
    // The robot at seat 1 proposes to buy the human's square 3 for 2000.
    TradeOffer proposal() {
        TradeOffer offer(0, 1);
        offer.setCash(1, 2000);
        offer.getCards(0).add(3);
        return offer;
    }
};

}  // namespace

TEST_F(TradeMenu, AnUnchangedRobotProposalIsAppliedWithoutAskingAgainAChangedOneIsReviewed) {
    seat();
    give(0, 3);
    consultant(1);
    TradeMenuScript::setup(proposal(), 1);
    open();
    EXPECT_TRUE(tycoon::TimerUtil::paused());
    EXPECT_TRUE(shown(composer().declineButton));
    press("TradeMenu_SubmitButton");
    EXPECT_FALSE(shown(menu->popups.tradeMenu));
    EXPECT_FALSE(tycoon::TimerUtil::paused());
    EXPECT_EQ(land(3).ownerId, 1);
    auto answers = linesOf("trade");
    ASSERT_EQ(answers.size(), 2u);  // answered by the human, then applied
    EXPECT_EQ(answers[0].num("by"), 1);

    // Asking for much more: the robot reviews it and says no; the composer stays open.
    land(3).clear();
    give(0, 3);
    lines.clear();
    TradeMenuScript::setup(proposal(), 1);
    open();
    press("TradeMenu_ChangeGetButton");
    composer().moneyInput->setup(9000);
    press("TradeMenu_MoneyInputOKButton");
    EXPECT_EQ(TradeMenuScript::offer()->getCash(1), 9000);
    press("TradeMenu_SubmitButton");
    EXPECT_TRUE(shown(menu->popups.tradeMenu));
    EXPECT_TRUE(shown(composer().negativeResultPopup));
    EXPECT_EQ(land(3).ownerId, 0);
    ASSERT_EQ(linesOf("trade").size(), 1u);
    EXPECT_EQ(linesOf("trade")[0].str("answer"), "NO");
    EXPECT_EQ(linesOf("trade")[0].num("by"), 0);
}

TEST_F(TradeMenu, AnAgreedTradeWhosePayerSpentTheCashIsRefusedWholeAndTheGameGoesOn) {
    // A robot may spend what it offered (on houses, later in the same turn-end plan) before the
    // human accepts its proposal, or closes the announcement of its trade with another robot.
    seat();
    struct Case {
        const char* what;
        int giver;  // hands square 3 to seat 1, which pays 2000
        bool announced;
    };
    for (const Case& c : {Case{"the robot's proposal, accepted unchanged", 0, false}, Case{"two robots' trade, announced", 2, true}}) {
        SCOPED_TRACE(c.what);
        land(3).clear();
        give(c.giver, 3);
        TradeOffer offer(c.giver, 1);
        offer.setCash(1, 2000);
        offer.getCards(c.giver).add(3);
        engine::GameObject* popup = c.announced ? menu->popups.tradeInfoMenu : menu->popups.tradeMenu;
        if (c.announced) {
            offer.showInfoMenu();
        } else {
            TradeMenuScript::setup(offer, 1);
            open();
        }
        ASSERT_TRUE(shown(popup));
        ASSERT_TRUE(tycoon::TimerUtil::paused());
        player(1).addCash(1990 - player(1).getCash());  // 10 short of what it pays
        const int giverCash = player(c.giver).getCash();
        lines.clear();
        press(c.announced ? "TradeInfoMenu_OKButton" : "TradeMenu_SubmitButton");
        EXPECT_FALSE(shown(popup));
        EXPECT_FALSE(tycoon::TimerUtil::paused()) << "the game goes on";
        EXPECT_EQ(land(3).ownerId, c.giver);
        EXPECT_EQ(player(1).getCash(), 1990);
        EXPECT_EQ(player(c.giver).getCash(), giverCash);
        const auto trades = linesOf("trade");
        ASSERT_FALSE(trades.empty());
        EXPECT_EQ(trades.back().str("step"), "refused");
        EXPECT_EQ(trades.back().num("payer"), 1);
        EXPECT_EQ(trades.back().num("holds"), 1990);
        EXPECT_TRUE(linesOf("buy").empty());
    }
    // An offer the human makes is still refused by its fail sound only, and stays open to be
    // changed: asking the robot for more than it holds.
    TradeMenuScript::setupClean(1);
    open();
    TradeMenuScript::offer()->setCash(1, 5000);
    press("TradeMenu_SubmitButton");
    EXPECT_TRUE(shown(menu->popups.tradeMenu));
}

TEST_F(TradeMenu, SquaresOfABuiltGroupCannotChangeSidesAndSlotsShowOwnSquaresOnly) {
    seat();
    for (int id : {1, 3}) give(0, id);
    player(0).changeHouseCount(1, 1);
    give(0, 6);
    give(1, 8);
    TradeMenuScript::setupClean(1);
    open();
    EXPECT_TRUE(shown(composer().cancelButton));
    auto slot = [&](const std::string& name) { return e.find(name); };
    ASSERT_NE(slot("TradeMenu_L_6"), nullptr);
    EXPECT_EQ(slot("TradeMenu_R_6"), nullptr);  // hidden slots are not found
    EXPECT_NE(slot("TradeMenu_R_8"), nullptr);
    composer().cardClickEvent(3, true);  // group 0 carries a house
    EXPECT_FALSE(TradeMenuScript::offer()->getCards(0).contains(3));
    composer().cardClickEvent(6, true);
    composer().cardClickEvent(8, false);
    EXPECT_TRUE(TradeMenuScript::offer()->getCards(0).contains(6));
    EXPECT_TRUE(TradeMenuScript::offer()->getCards(1).contains(8));
    composer().cardClickEvent(6, true);
    EXPECT_FALSE(TradeMenuScript::offer()->getCards(0).contains(6));
    // Asking more than the human has is refused on the keypad.
    press("TradeMenu_ChangeGiveButton");
    composer().moneyInput->setup(player(0).getCash() + 10);
    press("TradeMenu_MoneyInputOKButton");
    EXPECT_TRUE(shown(&composer().moneyInput->gameObject()));
    EXPECT_EQ(TradeMenuScript::offer()->getCash(0), 0);
    press("TradeMenu_CancelButton");
    EXPECT_FALSE(shown(menu->popups.tradeMenu));
    EXPECT_FALSE(tycoon::TimerUtil::paused());
}

TEST_F(TradeMenu, Keypad) {
    seat();
    tycoon::MoneyInputScript& keypad = *composer().moneyInput;
    auto type = [&](const std::string& keys) {
        for (char k : keys) keypad.numberCicked(std::string(1, k));
        return keypad.getInputString();
    };
    keypad.setup();
    EXPECT_EQ(type("5"), "5");
    keypad.setup();
    EXPECT_EQ(type("1234."), "1234");  // no point after four digits
    keypad.setup();
    EXPECT_EQ(type("12.34"), "12.34");
    EXPECT_EQ(type("5."), "12.34");  // and nothing after two decimals
    EXPECT_EQ(keypad.getInputMoney(), 12340);
    keypad.setup();
    type("7");
    keypad.deleteClicked();
    EXPECT_EQ(keypad.getInputString(), "0");
    keypad.setup(1004);
    EXPECT_EQ(keypad.getInputString(), "1.00");
    EXPECT_EQ(keypad.getInputMoney(), 1000);
}
