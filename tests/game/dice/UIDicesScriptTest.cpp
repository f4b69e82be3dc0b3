// The on-screen dice of an online game: they spin, turn to the drawn faces, hand the roll to the
// turn controller and hide two seconds later; a value that is not a die's is never applied.
#include "../players/TableFixture.h"
#include "../turn/ScriptedPlayer.h"
#include "DiceFixture.h"
#include "engine/core/Transform.h"
#include "game/dice/UIDicesScript.h"

namespace {

struct OnScreenDice : testing_support::TableFixture {
    tycoon::UIDicesScript* ui = nullptr;
    testing_support::ScriptedPlayer* mover = nullptr;

    void SetUp() override {
        TableFixture::SetUp();
        e.onRender = [] {};  // the spin runs only while something draws the engine
        ui = scenes::buildDiceTable(e.activeScene(), pc->gameObject()).uiDices;
        pc->uiDices = nullptr;  // only the test rolls these dice: the seats' own rolls would mix in
        seat(2, true);
        auto model = std::make_unique<testing_support::ScriptedPlayer>();
        model->setId(0);
        model->setInitialCash(15000);
        mover = model.get();
        tycoon::PawnController::getPlayer(0)->setModel(std::move(model));
        pc->prepareGame();
        hb.runFrames(1);
    }
    bool shown() const { return ui->dices[0]->gameObject().activeSelf() && ui->dices[1]->gameObject().activeSelf(); }
    bool hidden() const { return !ui->dices[0]->gameObject().activeSelf() && !ui->dices[1]->gameObject().activeSelf(); }
    // The face whose axis points up on an on-screen die.
    static int faceUp(const engine::Transform& die) {
        for (int v = 1; v <= 6; ++v)
            if ((die.rotation() * tycoon::Dice::faceAxis(v)).y > 0.999f) return v;
        return 0;
    }
};

TEST_F(OnScreenDice, ARollSpinsThenShowsItsFacesHandsThemOnAndHidesTwoSecondsLater) {
    ASSERT_TRUE(hidden());
    ui->roll(0, {3.0f, 4.0f});
    EXPECT_TRUE(shown());
    const glm::quat before = ui->dices[0]->rotation();
    hb.runFor(0.4);
    EXPECT_NE(ui->dices[0]->rotation(), before) << "spinning";
    EXPECT_TRUE(mover->landed.empty()) << "the local human's roll is shown for 0.8 s first";
    hb.runFor(0.5);
    EXPECT_EQ(faceUp(*ui->dices[0]), 3);
    EXPECT_EQ(faceUp(*ui->dices[1]), 4);
    const glm::quat shownFace = ui->dices[0]->rotation();
    hb.runFor(1.7);  // 2.6 s
    EXPECT_EQ(ui->dices[0]->rotation(), shownFace) << "the spin stopped on the face";
    EXPECT_TRUE(shown());
    hb.runFor(0.3);  // 2.9 s: hidden 2 s after the faces were shown
    EXPECT_TRUE(hidden());
    ASSERT_TRUE(hb.runUntil([&] { return !mover->landed.empty(); }, 10.0));
    EXPECT_EQ(mover->landed, std::vector<int>{7});
}

TEST_F(OnScreenDice, ASecondRollWithinTwoSecondsIsNotHiddenByTheFirstOnesHide) {
    ui->roll(0, {1.0f, 2.0f});
    hb.runFor(1.5);  // the first roll is shown; its hide is due at 2.8 s
    ui->roll(0, {2.0f, 2.0f});
    hb.runFor(1.5);  // 3.0 s
    EXPECT_TRUE(shown());
    EXPECT_EQ(faceUp(*ui->dices[0]), 2);
    hb.runFor(1.5);  // 4.5 s: the second one's hide (due at 4.3 s) has run
    EXPECT_TRUE(hidden());
}

TEST_F(OnScreenDice, AValueThatIsNoDiesFaceIsNeitherShownNorApplied) {
    for (const auto& [a, b] : {std::pair{0.0f, 3.0f}, std::pair{4.0f, -1.0f}, std::pair{7.0f, 2.0f}, std::pair{3.0f, 12.0f}}) {
        SCOPED_TRACE(testing::Message() << a << "," << b);
        ui->roll(0, {a, b});
        hb.runFor(3.0);
        EXPECT_TRUE(mover->landed.empty());
        EXPECT_EQ(tycoon::PawnController::getPlayer(0)->getCurrentPosition(), 0);
        EXPECT_TRUE(hidden());
    }
}

}  // namespace
