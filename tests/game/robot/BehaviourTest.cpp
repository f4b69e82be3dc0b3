/*
 * Pins down how the four robot characters price squares and what each plans when its turn ends. A
 * test seats the table, installs a character on a seat's consultant, hands out squares and cash as
 * needed, then either compares an estimate or its factor with a product worked out in the test, or
 * lets doTurnFinishActions() run. In the second case the outcome is read from the board or from
 * the recorded trade lines. Board, cash and hardness are shared by the cases of a test, so a round
 * has to set what it depends on before it acts.
 */
#include "RobotFixture.h"

#include <functional>

#include "game/robot/BuyerBehaviour.h"
#include "game/robot/ExchangerBehaviour.h"
#include "game/robot/PassiveBehaviour.h"
#include "game/setup/NumberFormatter.h"

using testing_support::RobotFixture;
using tycoon::AbstractBehaviour;

namespace {

// A name that matches nothing yields the standard character, so a misspelt table entry would test
// that one instead; the getName() check in the first test catches this.
std::unique_ptr<AbstractBehaviour> make(const std::string& name) {
    if (name == "Buyer") return std::make_unique<tycoon::BuyerBehaviour>();
    if (name == "Exchanger") return std::make_unique<tycoon::ExchangerBehaviour>();
    if (name == "Passive") return std::make_unique<tycoon::PassiveBehaviour>();
    return std::make_unique<tycoon::StandardBehaviour>();
}

struct Behaviours : RobotFixture {
    // The consultant takes ownership, and the next call for the same seat replaces the character,
    // so a reference from an earlier call must not be kept across it.
    AbstractBehaviour& character(int s, const std::string& name) {
        tycoon::BusinessConsultant& c = robot(s).businessConsultant();
        c.setBehaviour(make(name));
        return c.behaviour();
    }
};

}  // namespace

TEST_F(Behaviours, OwnLandFactorIsTheMultiplierShiftedByHardnessAgainstTheHuman) {
    seat();
    struct Case {
        const char* name;
        float multiplier;
    };
    for (const Case c : {Case{"Buyer", 1.2f}, Case{"Exchanger", 0.7f}, Case{"Passive", 1.4f}, Case{"Standard", 1.0f}}) {
        SCOPED_TRACE(c.name);
        AbstractBehaviour& b = character(1, c.name);
        EXPECT_EQ(std::string(b.getName()), std::string(c.name) + "Behaviour");
        for (int h : {0, 1, 2}) {
            // Hardness changes after the character was installed, so the factor has to follow it
            // at call time.
            robot(1).hardness = h;
            EXPECT_FLOAT_EQ(b.getOwnEstimationParam(2), c.multiplier);  // another robot
            EXPECT_FLOAT_EQ(b.getOwnEstimationParam(0), c.multiplier * (h == 0 ? 0.75f : h == 1 ? 1.0f : 1.25f));
        }
    }
    robot(1).hardness = 2;
    EXPECT_FLOAT_EQ(character(1, "Passive").getOwnEstimationParam(0), 1.75f);
}

TEST_F(Behaviours, Estimates) {
    seat();
    // Set once before the loop: the two cases on square 37 count on clear() leaving the price
    // alone.
    land(37).price = 200;  // group 7: 37, 39
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<int(AbstractBehaviour&)> estimate;
        float expected;  // before roundMoney
    };
    const std::vector<Case> cases = {
        {"company from a robot, no company owned, hardness 1", [&] { give(2, 12); },
         [](AbstractBehaviour& b) { return b.estimateOpponentsLand(12, 2); }, 1500 * 0.75f},
        {"company from a robot, hardness 2", [&] { give(2, 12); robot(1).hardness = 2; },
         [](AbstractBehaviour& b) { return b.estimateOpponentsLand(12, 2); }, 1500 * 1.6f},
        {"company from the human, hardness 0", [&] { give(0, 12); robot(1).hardness = 0; },
         [](AbstractBehaviour& b) { return b.estimateOpponentsLand(12, 0); }, 1500 * 0.9375f},
        {"a square of a group its owner holds entirely", [&] { for (int id : {6, 8, 9}) give(2, id); },
         [](AbstractBehaviour& b) { return b.estimateOpponentsLand(8, 2); }, 1800 * 2.2f},
        {"a mortgaged square of 200 that completes the robot's group",
         [&] {
             // 37 and 39 are the whole group, which brings the factor 7: 200 x 7 / 1.7 = 823.5
             // before rounding. Without 39, the next case gets 4 and 470.6.
             give(1, 39);
             give(1, 37);
             player(1).mortgage(37);
             for (int id : {1, 3, 6, 8}) give(1, id);  // five countries or more: no country factor
             robot(1).setInitialCash(5000);            // and no cash factor
         },
         [](AbstractBehaviour& b) { return b.estimateOwnLand(37); }, 200 * 7 / 1.7f},
        {"the same square while one of the group is missing",
         [&] {
             give(1, 37);
             player(1).mortgage(37);
             for (int id : {1, 3, 6, 8}) give(1, id);
             robot(1).setInitialCash(5000);
         },
         [](AbstractBehaviour& b) { return b.estimateOwnLand(37); }, 200 * 4 / 1.7f},
        {"a first transport of a poor robot with no countries",
         [&] { robot(1).setInitialCash(900); },
         [](AbstractBehaviour& b) { return b.estimateOwnLand(5); }, 2000 * 1.4f * 2 / 1.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int id = 0; id < 40; ++id) land(id).clear();
        robot(1).hardness = 1;
        robot(1).setInitialCash(15000);
        AbstractBehaviour& b = character(1, "Standard");
        // Runs last because it may override the hardness and cash set above.
        c.arrange();
        EXPECT_EQ(c.estimate(b), tycoon::NumberFormatter::roundMoney(c.expected));
    }
}

TEST_F(Behaviours, TurnEndPlans) {
    seat();
    // Seat 1 is planned for; seats 2 and 3 hold what it might want to buy.
    struct Case {
        const char* name;
        // Lowest cash at which nothing is mortgaged: a Buyer mortgages at 2999 but not at 3000.
        int mortgageBelow;
        bool buysCompanies;
        int transportsNeeded;
        // Highest number of owned squares at which the group purchase is still held back, at
        // hardness 2 and at hardness 1.
        int groupBarHard, groupBarOther;
    };
    const std::vector<Case> cases = {{"Buyer", 3000, true, 1, 4, 10},
                                     {"Exchanger", 1000, true, 1, 5, 12},
                                     {"Passive", 700, false, 2, 6, 14},
                                     {"Standard", 700, true, 1, 5, 12}};
    auto reset = [&] {
        for (int id = 0; id < 40; ++id) land(id).clear();
        // 15000 is above every mortgage threshold in the table, so the robot is short of cash only
        // where step 1 lowers it.
        for (int s = 1; s < 4; ++s) robot(s).forceSetMoneyData(15000, 15000);
        lines.clear();
    };
    auto proposedFor = [&]() -> int {
        // Only seat 1's first answered proposal counts. std::stoi stops at the first non-digit, so
        // "29-" reads as 29; no proposal gives -1.
        for (const auto& l : linesOf("trade"))
            if (l.str("step") == "answer" && l.num("by") == 1) return std::stoi(l.str("a_cards"));
        return -1;
    };
    auto plan = [&](const Case& c) {
        character(1, c.name);
        robot(1).businessConsultant().doTurnFinishActions();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        robot(1).hardness = 1;
        // The sellers get a fixed character too, so their answers don't depend on a drawn one.
        for (int s = 2; s < 4; ++s) character(s, "Standard");

        // 1. Raising cash: a spare square is mortgaged just below the threshold, not at it.
        for (int cash : {c.mortgageBelow - 1, c.mortgageBelow}) {
            reset();
            give(1, 6);
            robot(1).forceSetMoneyData(cash, cash);
            plan(c);
            EXPECT_EQ(land(6).isMortgaged, cash < c.mortgageBelow) << cash;
        }

        // 3. A company, once the robot has one.
        reset();
        give(1, 12);
        give(2, 29);
        plan(c);
        EXPECT_EQ(proposedFor(), c.buysCompanies ? 29 : -1);

        // 4. A transport, once it has N and more than 8 squares are owned on the board.
        for (int owned : {8, 9}) {
            reset();
            give(1, 5);
            if (c.transportsNeeded == 2) give(1, 15);
            give(2, 25);
            // Squares already handed out: seat 1's transports plus square 25. With one transport
            // needed it starts at 2, so six fillers make 8 and seven make 9.
            int filler = 1 + c.transportsNeeded;
            for (int id : {31, 32, 34, 37, 39, 21, 23}) {
                if (filler >= owned) break;
                give(3, id);
                ++filler;
            }
            ASSERT_EQ(tycoon::LandsController::countOwnedLands(tycoon::LandsController::getLands()), owned);
            plan(c);
            EXPECT_EQ(proposedFor(), owned > 8 ? 25 : -1) << owned;
            robot(1).hardness = 1;
        }
        reset();
        give(1, 5);  // one transport only
        give(2, 25);
        // Ten squares are owned, past the limit of 8, so the transport count alone decides;
        // Passive, which needs two, makes no proposal.
        for (int id : {31, 32, 34, 37, 39, 21, 23, 24}) give(3, id);
        plan(c);
        EXPECT_EQ(proposedFor(), c.transportsNeeded == 1 ? 25 : -1);

        // 5. The last square of a group, once enough squares are owned on the board.
        for (int h : {2, 1}) {
            const int bar = h == 2 ? c.groupBarHard : c.groupBarOther;
            for (int owned : {bar, bar + 1}) {
                reset();
                robot(1).hardness = h;
                give(1, 6);
                give(1, 8);
                give(2, 9);
                // Counts 6, 8 and 9. For Standard at hardness 1, nine fillers make 12 and no
                // proposal, ten make 13 and a proposal for square 9.
                int n = 3;
                for (int id : {31, 32, 34, 37, 39, 21, 23, 24, 26, 27, 28, 16, 18})
                    if (n < owned) {
                        give(3, id);
                        ++n;
                    }
                plan(c);
                EXPECT_EQ(proposedFor(), owned > bar ? 9 : -1) << "hardness " << h << ", owned " << owned;
            }
        }
        robot(1).hardness = 1;
    }
}
