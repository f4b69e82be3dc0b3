/*
 * Runs a pawn's movement routines on a headless engine and checks where it ends up, what the move
 * pays, which land actions follow and what text appears. The table fixture builds the board and
 * seats two players; seat 0 then gets a model that merely records its landings, so no square's
 * rule can disturb the cash being checked. A test places the pawn with setPosition, starts a
 * routine by name and pumps frames until isMoving drops.
 */
#include "TableFixture.h"

#include "engine/store/PrefsStore.h"
#include "game/ui/GameMenuController.h"

using testing_support::TableFixture;
using tycoon::PawnController;
using tycoon::PawnScript;

namespace {

// Records the squares it lands on and does nothing else.
struct Lander : tycoon::AbstractPlayer {
    // Kept in landing order with repeats, so a test can check both how often and in what sequence
    // the land action ran.
    std::vector<int> landed;
    void doLandAction(int landId) override { landed.push_back(landId); }
};

struct PawnMoves : TableFixture {
    PawnScript* pawn = nullptr;
    Lander* model = nullptr;
    tycoon::MiniInfoScript* centre = nullptr;

    void SetUp() override {
        TableFixture::SetUp();
        // The players are set up first and the Lander is put in afterwards, replacing the model of
        // seat 0 once the game has been prepared.
        seat(2);
        auto m = std::make_unique<Lander>();
        m->setId(0);
        // Taken before the move below hands the model over; from then on this is a plain pointer
        // without ownership.
        model = m.get();
        pawn = PawnController::getPlayer(0);
        pawn->setModel(std::move(m));
        auto& menu = e.createObject("GameMenu").addComponent<tycoon::GameMenuController>();
        auto& mini = e.createObject("MiniInfo");
        mini.addComponent<engine::TextMesh>();
        centre = &mini.addComponent<tycoon::MiniInfoScript>();
        menu.miniInfo = centre;
        hb.runFrames(1);
    }
    std::string centreText() { return centre->gameObject().getComponent<engine::TextMesh>()->text; }
    // Starts a routine and pumps frames until the pawn stops, with 30 as the limit. The extra
    // frame lets whatever reacts to the end of the move run before the caller checks.
    void go(const char* routine, int arg) {
        pawn->startCoroutine(routine, arg);
        hb.runUntil([&] { return !pawn->isMoving; }, 30);
        hb.runFrames(1);
    }
};

}  // namespace

TEST_F(PawnMoves, WalksAndFlightsPayTheStartBonusPassingOrLanding) {
    struct Case {
        const char* routine;
        int from, arg, to, bonus;
        const char* text;
    };
    // The argument is a count of squares for moveDoSteps and flySteps but a target square for
    // flyTo. Squares wrap at 40: 37 + 5 = 42 ends on 2 and pays 2000 for passing, while 37 + 3 =
    // 40 ends exactly on 0 and pays 3000.
    const Case cases[] = {
        {"moveDoSteps", 37, 5, 2, 2000, "PASSED Go, bonus: 2.00M"},
        {"moveDoSteps", 37, 3, 0, 3000, "LANDED Go, bonus: 3.00M"},
        {"flyTo", 36, 0, 0, 3000, "LANDED Go, bonus: 3.00M"},
        {"flyTo", 36, 5, 5, 2000, "PASSED Go, bonus: 2.00M"},
        {"flySteps", 38, 3, 1, 2000, "PASSED Go, bonus: 2.00M"},
        {"flySteps", 36, 8, 4, 2000, "PASSED Go, bonus: 2.00M"},
        {"moveDoSteps", 3, 4, 7, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.routine << " from " << c.from << " by " << c.arg);
        pawn->setPosition(c.from);
        model->landed.clear();
        centre->textMesh->text.clear();
        // The rows share one model and its cash carries over, so the bonus is measured as a
        // difference.
        const int cash = model->getCash();
        go(c.routine, c.arg);
        EXPECT_EQ(pawn->getCurrentPosition(), c.to);
        EXPECT_EQ(model->getCash() - cash, c.bonus);
        EXPECT_EQ(model->landed, std::vector<int>{c.to});
        EXPECT_EQ(centreText(), c.text);
        // The default of -1 makes a missing key fail even in the rows that end on square 0.
        EXPECT_EQ(e.prefs().getInt("PLAYER_POSITION0", -1), c.to);
    }
}

TEST_F(PawnMoves, GoingToJailAndJumpingPayNothing) {
    // Going forward from 30 to 10 would cross square 0, so that start would show a wrongly paid
    // bonus; 7 lies just before the jail.
    for (int from : {30, 7}) {
        pawn->setPosition(from);
        const int cash = model->getCash();
        pawn->startCoroutine("goToJail");
        hb.runUntil([&] { return !pawn->isMoving; }, 30);
        EXPECT_EQ(pawn->getCurrentPosition(), 10);
        EXPECT_EQ(model->getCash(), cash);
        EXPECT_TRUE(model->landed.empty());  // no land action on the jail square
    }
    const int cash = model->getCash();
    pawn->setPosition(35);
    pawn->setPosition(2);  // forward across square 0: 7 steps
    EXPECT_EQ(pawn->getCurrentPosition(), 2);
    EXPECT_EQ(model->getCash(), cash);
}

// The legs chain round the four sides of ten squares: +z to 10, +x to 20, -z to 30, -x to 40,
// which is 0 again. Each leg starts where the last one ended, so an error in one carries into the
// next.
TEST_F(PawnMoves, PiecesFollowTheRingOneUnitPerSquare) {
    const glm::vec3 start = pawn->transform().position();
    pawn->setPosition(10);
    EXPECT_NEAR(glm::distance(pawn->transform().position(), start + glm::vec3(0, 0, 10)), 0, 1e-4);
    go("moveDoSteps", 10);  // along +x, and back at the same height after every hop
    EXPECT_NEAR(glm::distance(pawn->transform().position(), start + glm::vec3(10, 0, 10)), 0, 1e-4);
    go("flyTo", 30);  // down -z
    EXPECT_NEAR(glm::distance(pawn->transform().position(), start + glm::vec3(10, 0, 0)), 0, 1e-4);
    go("flySteps", 10);  // home along -x
    EXPECT_NEAR(glm::distance(pawn->transform().position(), start), 0, 1e-4);
}

TEST_F(PawnMoves, FlyingToTheOwnSquareRunsItsLandActionAgain) {
    pawn->setPosition(16);
    go("flyTo", 16);
    EXPECT_EQ(pawn->getCurrentPosition(), 16);
    EXPECT_EQ(model->landed, std::vector<int>{16});
}

TEST_F(PawnMoves, AMoveStartedDuringAnotherWaitsForIt) {
    pawn->setPosition(0);
    pawn->startCoroutine("moveDoSteps", 4);
    pawn->startCoroutine("moveDoSteps", 3);
    hb.runFor(0.2);
    EXPECT_TRUE(pawn->isMoving);
    // Counts landings instead of watching isMoving, which could be false between the two moves.
    // The second walk counts from where the first ended, 4 + 3 = 7; from square 0 it would have
    // landed on 3.
    hb.runUntil([&] { return model->landed.size() == 2; }, 30);
    EXPECT_EQ(model->landed, (std::vector<int>{4, 7}));
}

TEST_F(PawnMoves, AFlightTakesOneFramePerSubStep) {
    pawn->setPosition(0);
    const auto frames = e.time().frameCount;
    pawn->startCoroutine("flyTo", 2);
    // Not done through go(), whose extra frame would add one to the count.
    hb.runUntil([&] { return !pawn->isMoving; }, 30);
    // 20 up, 6 per square, 20 down.
    EXPECT_EQ(e.time().frameCount - frames, 20 + 12 + 20);
}
