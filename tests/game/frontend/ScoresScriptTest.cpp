// The win percentages of the statistics page: whole percents, a half going to the even neighbour.
#include <gtest/gtest.h>

#include "game/frontend/ScoresScript.h"

namespace {

TEST(ScoresScript, WinPercentagesRoundHalvesToEvenAndNoGameIsZero) {
    struct Case {
        int won, played;
        const char* shown;
    };
    for (const Case& c : {Case{1, 3, "33%"}, Case{1, 8, "12%"}, Case{3, 8, "38%"}, Case{0, 0, "0%"}, Case{2, 3, "67%"},
                          Case{5, 5, "100%"}, Case{0, 7, "0%"}})
        EXPECT_EQ(tycoon::ScoresScript::winPercentage(c.won, c.played), c.shown) << c.won << " of " << c.played;
}

}  // namespace
