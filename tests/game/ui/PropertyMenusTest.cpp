// The human's property screens: the board modes' buttons, the square's card, the house builder
// with its plan, and the mortgage, each change made through the seat's model and saved.
#include "HumanTurnFixture.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/TextMesh.h"
#include "engine/store/PrefsStore.h"
#include "game/progress/GameStateSaver.h"
#include "game/setup/StringFormatter.h"
#include "game/ui/BuildMenuScript.h"
#include "game/ui/LandInfoMenu.h"
#include "game/ui/MortgageMenuScript.h"

using testing_support::HumanTurnFixture;
using tycoon::GameStateSaver;
using tycoon::SoundEffects;
using tycoon::StringFormatter;

namespace {

// Every test works the screens as the human at seat 0 does: press a mode button, tap a square, let
// a frame pass, press a button of the popup that opened. The result is then read back from the
// widgets, from the land and player in memory and, where a change is applied, from the stored
// preferences. The mode stays as it was when a popup closes, so a later plain tap opens the same
// kind of popup again.
struct PropertyMenus : HumanTurnFixture {
    void SetUp() override {
        HumanTurnFixture::SetUp();
        menu->showPlayerActionButtons();
        hb.runFrames(1);
    }
    // The visible one of the three mode panels.
    std::string mode() const {
        const auto& p = menu->positionPanels;
        // Names are joined rather than the first one returned, so two panels showing at once give
        // "main build" and fail the comparison with a single name; none showing gives an empty
        // string.
        std::string out;
        for (const auto& [name, panel] : {std::pair{"main", p.mainButtonsPanel}, {"build", p.buildPanel}, {"mortgage", p.mortgagePanel}})
            if (panel->activeSelf()) out += (out.empty() ? "" : " ") + std::string(name);
        return out;
    }
    tycoon::BuildMenuScript& builder() { return *popups().buildMenu->getComponent<tycoon::BuildMenuScript>(); }
    // The fallback of -99 is neither a house count nor a mortgage flag, so a key that was never
    // written cannot pass for a saved 0 or 1.
    int saved(GameStateSaver::LandMemoryKeys key, int landId) {
        return e.prefs().getInt(GameStateSaver::key(key, landId), -99);
    }
    int savedCash(int seat) { return e.prefs().getInt(GameStateSaver::key(GameStateSaver::PlayerMemoryKeys::PLAYER_CASH, seat), -99); }
    // Opens the square's popup in the mode's way, as a tap on the board does.
    void tapIn(const std::string& modeButton, int landId) {
        // The mode comes first because the same tap opens the builder, the mortgage or the
        // square's card depending on the panel in force.
        press(modeButton);
        menu->clickOnLandEvent(landId);
        hb.runFrames(1);
    }
};

TEST_F(PropertyMenus, TheModeButtonsSwitchThePanels) {
    EXPECT_EQ(mode(), "main");
    // Each step starts from the panel the step before it left, so the order matters: main, build,
    // main, mortgage, main.
    const struct {
        const char* button;
        const char* mode;
    } steps[] = {{"BuildButton", "build"}, {"BuildFinishButton", "main"}, {"MortgageButton", "mortgage"}, {"MortgageFinishButton", "main"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.button);
        const auto heard = pressHeard(s.button);
        EXPECT_EQ(mode(), s.mode);
        EXPECT_TRUE(has(heard, &SoundEffects::buttonClick2));
    }
}

// B and M work the mode buttons as taps do, and not while a popup covers the board.
TEST_F(PropertyMenus, TheModeKeysPressTheModeButtons) {
    engine::Input& input = engine::Input::of(e);
    // The steps run on from one another. A key whose button is not on the current panel changes
    // nothing: 'm' in build mode stays in build, and 'b' in mortgage mode stays in mortgage.
    const struct {
        char key;
        const char* mode;
    } steps[] = {{'b', "build"}, {'m', "build"}, {'b', "main"}, {'m', "mortgage"}, {'b', "mortgage"}, {'m', "main"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(1, s.key));
        input.pressKey(s.key);
        hb.runFrames(3);
        EXPECT_EQ(mode(), s.mode);
    }
    // The board is back in main mode, where 'b' was seen to open the build panel in the first
    // step, so staying in main can only come from the popup.
    popups().landInfoMenu->setActive(true);
    hb.runFrames(1);
    input.pressKey('b');
    hb.runFrames(3);
    EXPECT_EQ(mode(), "main");
}

TEST_F(PropertyMenus, TheBuildPlanShowsItsTotalAndOnlyTheCloseButtonAppliesIt) {
    for (int id : {1, 3}) give(0, id);
    player(0).setInitialCash(5000);
    const int housePrice = land(3).housePrice;
    tapIn("BuildButton", 3);
    ASSERT_TRUE(shown(popups().buildMenu));
    auto& b = builder();
    EXPECT_FALSE(b.closeButton->activeSelf()) << "nothing planned";
    // The change is the running plan, not the effect of one press. Selling first takes back a
    // planned house at its full price: after two buys and one sale the total is PAY one house
    // price, with no half-price refund mixed in. An amount of 0 stands for blank texts and a
    // hidden close button.
    const struct {
        const char* button;
        int change;
        const char* label;
        int amount;
    } steps[] = {{"BuildMenu_BuyHouseButton", 1, "PAY", housePrice},
                 {"BuildMenu_BuyHouseButton", 2, "PAY", 2 * housePrice},
                 {"BuildMenu_SellButton", 1, "PAY", housePrice},
                 {"BuildMenu_SellButton", 0, "", 0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.button) + " to " + std::to_string(s.change));
        press(s.button);
        EXPECT_EQ(b.getHouseCountChange(), s.change);
        EXPECT_EQ(b.totalLabel->text, s.label);
        EXPECT_EQ(b.totalValue->text, s.amount ? StringFormatter::formatMoney(s.amount) : "");
        EXPECT_EQ(b.closeButton->activeSelf(), s.amount != 0);
        EXPECT_EQ(land(3).houseCount, 0) << "a plan is not applied";
    }
    // The steps above ended with an empty plan, so two houses are planned again; otherwise cancel
    // would have nothing to drop and the checks below would prove nothing.
    press("BuildMenu_BuyHouseButton");
    press("BuildMenu_BuyHouseButton");
    press("BuildMenu_CancelButton");
    EXPECT_FALSE(shown(popups().buildMenu));
    EXPECT_EQ(land(3).houseCount, 0) << "cancel drops the plan";
    EXPECT_EQ(player(0).getCash(), 5000);
}

TEST_F(PropertyMenus, BuildingAndSellingChangeTheModelAndTheSavedGameExactly) {
    for (int id : {1, 3}) give(0, id);
    player(0).setInitialCash(5000);
    const int housePrice = land(3).housePrice;
    tapIn("BuildButton", 3);
    for (int i = 0; i < 3; ++i) press("BuildMenu_BuyHouseButton");
    EXPECT_EQ(builder().closeButtonText->text, "PAY");
    press("BuildMenu_CloseButton");
    EXPECT_FALSE(shown(popups().buildMenu));
    EXPECT_EQ(land(3).houseCount, 3);
    // The same sum is checked in the model here and in the store below, so a purchase that is made
    // but not saved fails as well.
    EXPECT_EQ(player(0).getCash(), 5000 - 3 * housePrice);
    EXPECT_EQ(saved(GameStateSaver::LandMemoryKeys::LAND_HOUSE_COUNT, 3), 3);
    EXPECT_EQ(savedCash(0), 5000 - 3 * housePrice);
    EXPECT_EQ(linesOf("house").size(), 1u) << "the whole plan is one change";

    // The board is still in build mode, so a tap alone brings the builder back, now on a square
    // with three houses.
    menu->clickOnLandEvent(3);
    hb.runFrames(1);
    press("BuildMenu_SellButton");
    press("BuildMenu_SellButton");
    EXPECT_EQ(builder().totalLabel->text, "GET");
    // The refund is half the price rounded down for each house, and only then multiplied: at a
    // price of 25, two houses would give 2 * 12 = 24, not 25.
    EXPECT_EQ(builder().totalValue->text, StringFormatter::formatMoney(2 * (housePrice / 2)));
    press("BuildMenu_CloseButton");
    EXPECT_EQ(land(3).houseCount, 1);
    // Were the house price 500, this would be 5000 - 1500 + 500 = 4000.
    EXPECT_EQ(player(0).getCash(), 5000 - 3 * housePrice + 2 * (housePrice / 2));
    EXPECT_EQ(saved(GameStateSaver::LandMemoryKeys::LAND_HOUSE_COUNT, 3), 1);
}

TEST_F(PropertyMenus, TheBuilderRefusesPastAHotelBelowNoHouseAndBeyondTheCash) {
    for (int id : {1, 3}) give(0, id);
    const int housePrice = land(3).housePrice;
    // Cash for a hundred houses keeps money out of the first half of the test, so a refusal there
    // comes from the house limits alone.
    player(0).setInitialCash(100 * housePrice);
    tapIn("BuildButton", 3);
    auto& b = builder();
    const auto sell = pressHeard("BuildMenu_SellButton");
    EXPECT_TRUE(has(sell, &SoundEffects::buttonClickFail)) << "no house to sell";
    EXPECT_EQ(b.getHouseCountChange(), 0);
    // Four houses are the most a square takes; there the house button gives way to the hotel
    // button. The hotel is the fifth step of the same count, which is why the plan reads 5 further
    // down.
    for (int i = 0; i < 4; ++i) press("BuildMenu_BuyHouseButton");
    EXPECT_FALSE(b.buyHouseButton->activeSelf());
    EXPECT_TRUE(b.buyHotelButton->activeSelf());
    press("BuildMenu_BuyHotelButton");
    EXPECT_TRUE(b.hotel->activeSelf());
    // The hotel stands in place of the four houses in the picture, not beside them.
    for (engine::GameObject* house : b.houses) EXPECT_FALSE(house->activeSelf());
    EXPECT_FALSE(b.buyHotelButton->activeSelf());
    // The press is sent although the button is already hidden; it must be refused with the fail
    // sound and leave the plan at 5.
    const auto beyond = pressHeard("BuildMenu_BuyHotelButton");
    EXPECT_TRUE(has(beyond, &SoundEffects::buttonClickFail)) << "nothing above a hotel";
    EXPECT_EQ(b.getHouseCountChange(), 5);
    press("BuildMenu_CancelButton");

    // One and a half house prices pay for the first house but not the second: at a price of 100,
    // cash of 150 covers a plan of 100 and not one of 200. The cancel above left the square
    // without houses, so the plan starts from nothing.
    player(0).setInitialCash(housePrice + housePrice / 2);
    menu->clickOnLandEvent(3);
    hb.runFrames(1);
    press("BuildMenu_BuyHouseButton");
    const auto broke = pressHeard("BuildMenu_BuyHouseButton");
    EXPECT_TRUE(has(broke, &SoundEffects::buttonClickFail));
    EXPECT_EQ(b.getHouseCountChange(), 1) << "the step that could not be paid is undone";
    EXPECT_EQ(b.totalValue->text, StringFormatter::formatMoney(housePrice));
}

TEST_F(PropertyMenus, MortgageAndUnmortgageMoveTheValueAndUnmortgagingNeedsTheCash) {
    give(0, 5);
    player(0).setInitialCash(1000);
    // The two amounts are separate: value is what the player gets for mortgaging, back is what it
    // costs to lift the mortgage again.
    const int value = land(5).getMortgageValue(), back = land(5).getUnmortgagePrice();
    tapIn("MortgageButton", 5);
    auto& m = *popups().mortgageMenu->getComponent<tycoon::MortgageMenuScript>();
    ASSERT_TRUE(shown(popups().mortgageMenu));
    EXPECT_EQ(m.mortgagePrice->text, StringFormatter::formatMoney(value));
    EXPECT_FALSE(m.unmortageButton->activeSelf());
    press("MortgageMenu_MortgageButton");
    EXPECT_FALSE(shown(popups().mortgageMenu));
    EXPECT_TRUE(land(5).isMortgaged);
    EXPECT_EQ(player(0).getCash(), 1000 + value);
    EXPECT_EQ(saved(GameStateSaver::LandMemoryKeys::LAND_IS_MORTGAGED, 5), 1);

    // The limit is tried from both sides: one short is refused, the exact price is taken and
    // leaves 0. The refusal has to come first, because it leaves the square mortgaged for the
    // second case to lift.
    const struct {
        int cash;
        bool taken;
    } cases[] = {{back - 1, false}, {back, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("cash " + std::to_string(c.cash));
        player(0).setInitialCash(c.cash);
        menu->clickOnLandEvent(5);
        hb.runFrames(1);
        // The one price text serves both directions and shows the cost of lifting now that the
        // square is mortgaged.
        EXPECT_EQ(m.mortgagePrice->text, StringFormatter::formatMoney(back));
        EXPECT_TRUE(m.unmortageButton->activeSelf());
        EXPECT_FALSE(m.mortgageButton->activeSelf());
        const auto heard = pressHeard("MortgageMenu_UnmortgageButton");
        EXPECT_EQ(has(heard, &SoundEffects::buttonClickFail), !c.taken);
        EXPECT_EQ(shown(popups().mortgageMenu), !c.taken) << "a refusal keeps the popup open";
        EXPECT_EQ(land(5).isMortgaged, !c.taken);
        EXPECT_EQ(player(0).getCash(), c.taken ? 0 : c.cash);
        EXPECT_EQ(saved(GameStateSaver::LandMemoryKeys::LAND_IS_MORTGAGED, 5), c.taken ? 0 : 1);
        // The refused case leaves the popup open, so it is closed by hand to let the next tap open
        // it afresh.
        popups().mortgageMenu->setActive(false);
    }
}

TEST_F(PropertyMenus, TheSquaresCardOffersWhatTheHumanMayDo) {
    for (int id : {1, 3}) give(0, id);
    give(1, 6);
    give(1, 8);
    give(1, 9);
    // The house stands on 9 while the card is opened on 8, so the missing trade button shows that
    // one house anywhere in the group bars the trade of its other squares.
    player(1).changeHouseCount(9, 1);
    give(2, 11);
    // Seat 0 may build on and mortgage its own square but not trade for it, and may trade for the
    // bare square of seat 2. Of the owner names only "-" is used by the loop, for the square
    // nobody owns; the others just tell the cases apart.
    const struct {
        int landId;
        const char* owner;
        bool trade, mortgage, build;
    } cases[] = {{3, "owned", false, true, true}, {11, "other", true, false, false}, {8, "built", false, false, false},
                 {12, "-", false, false, false}};
    auto& info = *popups().landInfoMenu->getComponent<tycoon::LandInfoMenu>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.landId);
        menu->clickOnLandEvent(c.landId);
        hb.runFrames(1);
        ASSERT_TRUE(shown(popups().landInfoMenu));
        EXPECT_EQ(info.tradeButton->activeSelf(), c.trade);
        EXPECT_EQ(info.mortgageButton->activeSelf(), c.mortgage);
        EXPECT_EQ(info.buildButton->activeSelf(), c.build);
        if (std::string(c.owner) == "-") {
            EXPECT_EQ(info.ownerName->text, "-");
        }
        press("LandInfoMenu_CloseButton");
        EXPECT_FALSE(shown(popups().landInfoMenu));
    }
    // From the card to the builder of the same square.
    menu->clickOnLandEvent(3);
    hb.runFrames(1);
    press("LandInfoMenu_BuildButton");
    EXPECT_FALSE(shown(popups().landInfoMenu));
    EXPECT_TRUE(shown(popups().buildMenu));
    // Addresses are compared, so the builder must hold the board's own square and not a copy, or
    // its changes would miss the model.
    EXPECT_EQ(tycoon::BuildMenuScript::currentLand(), &land(3));
}

}  // namespace
