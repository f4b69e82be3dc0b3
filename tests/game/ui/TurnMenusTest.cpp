// The screens of the human's turn: the buy offer, the card and square notice, the jail choice,
// and the heads-up buttons pressed by their keys.
#include "HumanTurnFixture.h"

#include "engine/input/Input.h"
#include "game/ui/BuyMenuScript.h"
#include "game/ui/InfoMenuScript.h"
#include "game/ui/JailMenu.h"
#include "game/ui/LandInfoMenu.h"

using testing_support::HumanTurnFixture;
using tycoon::SoundEffects;

namespace {

// Each test brings the human at seat 0 to a point of the turn by landing on a square, starting a
// roll or finishing a move, then presses a button and checks the money, the ownership and which
// turn button shows. turnButtons() sums the last up as "roll", "end" or an empty string. Tests
// often hide a turn button by hand first, so that its return proves the screen moved the turn on.
// Cases in one loop share the same game, so what one case leaves behind is cleared before the
// next.
struct TurnMenus : HumanTurnFixture {};

TEST_F(TurnMenus, BuyingNeedsThePriceInCash) {
    const int price = land(1).price;
    const struct {
        int cash;
        // The limit lies at the price itself: exactly the price buys and leaves 0, one less is
        // refused, and one more leaves 1.
        bool bought;
    } cases[] = {{price, true}, {price - 1, false}, {price + 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("cash " + std::to_string(c.cash));
        // The case before may have bought the square, and only a square without an owner brings up
        // the buy offer.
        land(1).clear();
        menu->endTurnButton->setActive(false);
        player(0).setInitialCash(c.cash);
        landOn(1);
        ASSERT_TRUE(shown(popups().buyMenu));
        const auto heard = pressHeard("BuyMenu_BuyButton");
        EXPECT_EQ(land(1).ownerId, c.bought ? 0 : -1);
        EXPECT_EQ(player(0).getCash(), c.bought ? c.cash - price : c.cash);
        EXPECT_EQ(shown(popups().buyMenu), !c.bought) << "a refused purchase leaves the offer open";
        EXPECT_EQ(has(heard, &SoundEffects::buttonClickFail), !c.bought);
        EXPECT_EQ(has(heard, &SoundEffects::buttonClick), c.bought);
        EXPECT_EQ(menu->endTurnButton->activeSelf(), c.bought) << "buying completes the turn";
        // A refused purchase leaves the offer up; closing it here lets the next case prove that
        // landing opens it.
        popups().buyMenu->setActive(false);
    }
}

TEST_F(TurnMenus, DecliningLeavesTheSquareOrSendsItToAuction) {
    landOn(5);
    press("BuyMenu_DontBuyButton");
    EXPECT_FALSE(shown(popups().buyMenu));
    EXPECT_EQ(land(5).ownerId, -1);
    EXPECT_EQ(turnButtons(), "end");

    // Declining has just shown the end button. It is hidden again, or the empty turnButtons()
    // below could not tell that the auction leaves the turn unfinished.
    menu->endTurnButton->setActive(false);
    landOn(12);
    press("BuyMenu_AuctionButton");
    EXPECT_FALSE(shown(popups().buyMenu));
    ASSERT_TRUE(shown(popups().auctionMenu));
    EXPECT_EQ(auction().currentLandId, 12);
    EXPECT_EQ(turnButtons(), "") << "the auction completes the turn";
}

TEST_F(TurnMenus, TheNoticeAppliesTaxAndParkingOnlyOnOK) {
    // Free parking pays out what has gathered on its square, so a known 700 is put there for the
    // second case.
    land(20).bonus = 700;
    const struct {
        int landId;
        int change;
        const char* line;
    } cases[] = {{2, -100, "tax"}, {20, 700, "parking"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("square " + std::to_string(c.landId));
        menu->endTurnButton->setActive(false);
        // Cash is read anew for each case, because the tax of 100 from the first is already gone
        // when the second begins.
        const int cash = player(0).getCash();
        landOn(c.landId);
        // Two seconds are allowed to pass so that a payment made late, without waiting for OK,
        // would be caught too.
        hb.runFor(2.0);
        EXPECT_EQ(player(0).getCash(), cash) << "nothing before OK";
        EXPECT_FALSE(menu->endTurnButton->activeSelf());
        // Cleared right before OK, so the first line found below is the one the press wrote and
        // not one from the landing.
        lines.clear();
        press("ChanceMenu_OKButton");
        EXPECT_FALSE(shown(popups().infoMenu));
        EXPECT_EQ(player(0).getCash(), cash + c.change);
        EXPECT_TRUE(menu->endTurnButton->activeSelf());
        // The money the human settled is logged as a robot's is, with its change on its own line.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().type, c.line);
        EXPECT_EQ(lines.front().seat, 0);
        EXPECT_EQ(lines.front().num("land"), c.landId);
        EXPECT_EQ(lines.front().changes[0], c.change);
    }
}

TEST_F(TurnMenus, ACardIsDrawnWhenTheNoticeOpensAndAppliedOnlyOnOK) {
    // The two squares are given their types here, so the test does not depend on the board's own
    // layout. Even draws land on 17, the chest, and odd ones on 7, the chance, twelve of each.
    for (int landId : {7, 17}) land(landId).type = landId == 7 ? tycoon::LandType::Chance : tycoon::LandType::Chest;
    auto& notice = *popups().infoMenu->getComponent<tycoon::InfoMenuScript>();
    int moneyCards = 0;
    for (int draw = 0; draw < 24; ++draw) {
        const int landId = draw % 2 ? 7 : 17;
        SCOPED_TRACE("draw " + std::to_string(draw));
        // A card can pass the turn on or move money between the seats, so each draw starts again
        // with seat 0 to play and 20000 everywhere; the equal-cash check before OK relies on it.
        pc->setCurrentPlayerId(0);
        menu->endTurnButton->setActive(false);
        for (int s = 0; s < 4; ++s) player(s).setInitialCash(20000);
        lines.clear();
        landOn(landId);
        // The card is copied, since a card that moves the pawn may land it on another card square,
        // and the notice would then hold a different card by the time this one is checked.
        const tycoon::ChanceController::Card card = notice.getCurrentCard();
        EXPECT_EQ(notice.message->text, card.text());
        hb.runFor(1.0);
        for (int s = 0; s < 4; ++s) EXPECT_EQ(player(s).getCash(), 20000) << "seat " << s << " before OK";
        EXPECT_TRUE(linesOf("card").empty());
        press("ChanceMenu_OKButton");
        const bool money = card.ownMoney != 0 || card.othersMoney != 0;
        // Cards that also move the pawn are left out, because the square reached can change the
        // cash as well and hide what the card itself did.
        if (money && !card.moveCard && !card.goToJailCard) {
            ++moneyCards;
            EXPECT_NE(player(0).getCash(), 20000) << card.textEnglish;
        }
        const bool moves = card.moveCard || card.goToJailCard;
        if (moves) {
            // The pawn's move ends on a square, which completes the turn or asks again.
            ASSERT_TRUE(hb.runUntil([&] { return menu->endTurnButton->activeSelf() || shown(popups().buyMenu) || shown(popups().infoMenu); },
                                    15.0))
                << card.textEnglish;
            // The square reached may have opened an offer or another notice; both are closed
            // unanswered so that the next draw starts with a clear board.
            for (engine::GameObject* p : {popups().buyMenu, popups().infoMenu}) p->setActive(false);
        } else {
            EXPECT_TRUE(menu->endTurnButton->activeSelf()) << card.textEnglish;
        }
        // A card may have sent the human to jail, and the next landing should be that of a free
        // player.
        player(0).setInJail(false);
    }
    // Without this the money check could pass by never running, if no plain money card came up in
    // the 24 draws.
    EXPECT_GT(moneyCards, 0);
}

TEST_F(TurnMenus, JailOffersPayFromFiveHundredAndTheCardOnlyToItsHolder) {
    // Paying depends on cash alone, with the limit between 499 and 500, and the card button on
    // holding a card alone: the third case has too little cash yet still offers the card.
    const struct {
        int cash;
        bool card;
        bool payShown;
        bool cardShown;
    } cases[] = {{499, false, false, false}, {500, false, true, false}, {499, true, false, true}, {5000, true, true, true}};
    auto& jail = *popups().jailMenu->getComponent<tycoon::JailMenu>();
    for (const auto& c : cases) {
        SCOPED_TRACE("cash " + std::to_string(c.cash) + (c.card ? " with card" : ""));
        player(0).setInitialCash(c.cash);
        if (c.card) player(0).addJailCard();
        player(0).setInJail(true);
        // For a player in jail the start of the roll opens the jail choice instead of showing the
        // roll button.
        pc->doNextRoll();
        hb.runFrames(1);
        ASSERT_TRUE(shown(popups().jailMenu));
        EXPECT_EQ(jail.payButton->activeSelf(), c.payShown);
        EXPECT_EQ(jail.useCardButton->activeSelf(), c.cardShown);
        popups().jailMenu->setActive(false);
        // The card is used up here, or the one given in the third case would still be held when
        // the fourth begins.
        if (player(0).hasJailCard()) player(0).useJailCard();
    }
}

TEST_F(TurnMenus, PayingOrACardFreesTheHumanWhoThenRolls) {
    for (const char* button : {"JailMenu_PayButton", "JailMenu_UseCardButton"}) {
        SCOPED_TRACE(button);
        const bool pay = std::string(button) == "JailMenu_PayButton";
        player(0).setInitialCash(1000);
        if (!pay) player(0).addJailCard();
        player(0).setInJail(true);
        // Hidden first, so that "roll" at the end shows the button was brought back by leaving
        // jail.
        menu->rollButton->setActive(false);
        pc->doNextRoll();
        hb.runFrames(1);
        press(button);
        EXPECT_FALSE(shown(popups().jailMenu));
        EXPECT_FALSE(player(0).getIsInJail());
        // Paying takes 500 of the 1000, while the card costs no money. Either way no card is left
        // afterwards.
        EXPECT_EQ(player(0).getCash(), pay ? 500 : 1000);
        EXPECT_FALSE(player(0).hasJailCard());
        EXPECT_EQ(turnButtons(), "roll") << "the turn starts again, out of jail";
    }
}

TEST_F(TurnMenus, TheTurnButtonsAnswerTheKeysWrittenOnThemWhileTheyShow) {
    engine::Input& input = engine::Input::of(e);
    pc->doNextRoll();
    ASSERT_EQ(turnButtons(), "roll");
    std::vector<std::string> clicks;
    // The click is looked for after each of the three frames, since one look at the end could miss
    // a click that has already passed. Comparing the whole list also shows that a key clicks once:
    // a click seen in two frames would be listed twice.
    const auto pressKey = [&](char key) {
        clicks.clear();
        input.pressKey(key);
        for (int f = 0; f < 3; ++f) {
            hb.runFrames(1);
            if (!tycoon::InputManager::clickedButton().empty()) clicks.push_back(tycoon::InputManager::clickedButton());
        }
    };
    pressKey('x');
    EXPECT_TRUE(clicks.empty()) << "no button has that key";
    EXPECT_EQ(turnButtons(), "roll");
    pressKey(' ');
    EXPECT_EQ(clicks, std::vector<std::string>{"RollButton"});
    EXPECT_EQ(turnButtons(), "") << "the roll button's press, as by a touch";

    // The move is finished directly instead of waiting for the pawn, which brings up the end
    // button at once.
    player(0).finishTurn(0);
    ASSERT_EQ(turnButtons(), "end");
    pressKey('\n');
    EXPECT_EQ(clicks, std::vector<std::string>{"EndTurnButton"});
    EXPECT_EQ(tycoon::PawnController::getCurrentPlayerIndex(), 1) << "the turn passed on";
    // The turn is now with seat 1 and the human's end button is gone, so the same key that worked
    // a moment ago must do nothing.
    pressKey('\n');
    EXPECT_TRUE(clicks.empty()) << "a hidden button ignores its key";

    pc->setCurrentPlayerId(0);
    // Finishing a move with cash below zero leaves the human the way to the bankruptcy prompt,
    // which the 'd' key opens.
    player(0).setInitialCash(-1);
    player(0).finishTurn(0);
    // A popup that blocks the board covers the heads-up buttons: their keys wait.
    engine::GameObject& rules = e.createObject("RulesMenu");
    // An empty object is enough here, because the keys wait only on whether the rules popup is
    // active. Switching it off below lets the same key through.
    popups().rulesMenu = &rules;
    pressKey('d');
    EXPECT_TRUE(clicks.empty());
    rules.setActive(false);
    pressKey('d');
    EXPECT_TRUE(shown(popups().playerBankruptPromtMenu));
}

TEST_F(TurnMenus, AHeadsUpButtonTouchedBesideABlockingPopupIsRefused) {
    // A square's card leaves the turn buttons in sight; a roll pressed then would open the next
    // square's offer behind the card, an end of turn would leave the card over a robot's turn.
    for (const std::string button : {"RollButton", "MortgageButton", "EndTurnButton"}) {
        SCOPED_TRACE(button);
        // The roll button shows only at the start of a turn, while the other two are tried at its
        // end.
        if (button == "RollButton") pc->doNextRoll();
        else player(0).finishTurn(0);
        // The buttons are noted before the card opens, so the check after the press shows that the
        // refusal neither hid nor changed them.
        const std::string buttons = turnButtons();
        // The card is told its square before it is shown, as it has to know which one to describe
        // when it comes up.
        tycoon::LandInfoMenu::setup(1);
        popups().landInfoMenu->setActive(true);
        const auto heard = pressHeard(button);
        EXPECT_TRUE(has(heard, &SoundEffects::buttonClickFail));
        EXPECT_EQ(turnButtons(), buttons);
        EXPECT_EQ(tycoon::PawnController::getCurrentPlayerIndex(), 0);
        EXPECT_TRUE(shown(menu->positionPanels.mainButtonsPanel)) << "still in the main mode";
        EXPECT_TRUE(shown(popups().landInfoMenu));
        popups().landInfoMenu->setActive(false);
        if (button == "EndTurnButton") continue;  // its press once the card is closed: the keys' test
        // The same press is repeated with the card closed. That it works now shows the card was
        // the reason for the refusal, not the button or the state of the turn.
        press(button);
        if (button == "RollButton") EXPECT_EQ(turnButtons(), "") << "rolled once the card was closed";
        else EXPECT_TRUE(shown(menu->positionPanels.mortgagePanel)) << "the mortgage mode once the card was closed";
    }
}

}  // namespace
