/*
 * Covers what happens before the first roll: settings are read from the preference store and
 * clamped, the pawns are shuffled, and the seats get their models, names and cash. A last test
 * checks when the human has won. The game manager, the pawn controller and the preference store
 * are shared state, so a test sets the fields it depends on before it calls in. The player count
 * and the human's colour must be in place before the shuffle, because the human is seated among
 * the seats in play.
 */
#include "../players/TableFixture.h"

#include <algorithm>


#include "engine/store/PrefsStore.h"
#include "support/NextRun.h"
#include "game/progress/GameStateSaver.h"

using testing_support::TableFixture;
using tycoon::GameManager;
using tycoon::PawnController;

using GameSetup = TableFixture;

// Runs 3 player counts, 4 colours and 12 seeds, 144 shuffles in all. The colour is an index into
// the arrays before the shuffle, while humanId is the seat where that pawn ended up. With 2
// players and colour 3, the fourth pawn must therefore come to seat 0 or 1.
TEST_F(GameSetup, ShuffleKeepsTheHumanOnThePawnOfTheChosenColour) {
    // A copy of the order before the shuffle. The shuffle rearranges the controller's array in
    // place, so each pass restores it from here and compares against it.
    std::array<tycoon::PawnScript*, 4> original = pc->pawns;
    std::array<engine::GameObject*, 4> marks{};
    for (int i = 0; i < 4; ++i) marks[static_cast<size_t>(i)] = &e.activeScene().createTemplate("Mark" + std::to_string(i));
    int humanSeats[4] = {};
    for (int players = 2; players <= 4; ++players)
        for (int colour = 0; colour < 4; ++colour)
            for (std::uint64_t seed = 1; seed <= 12; ++seed) {
                SCOPED_TRACE(testing::Message() << players << " players, colour " << colour << ", seed " << seed);
                e.random().setSeed(seed);
                pc->pawns = original;
                // Entry i holds i in all four components, so a colour still tells its starting
                // index after the swaps: for colour 2 the human's seat must hold (2, 2, 2, 2).
                for (int i = 0; i < 4; ++i) pc->colors[static_cast<size_t>(i)] = glm::vec4(static_cast<float>(i));
                lands->ownerMarks = marks;
                auto& gm = GameManager::instance();
                gm.numberOfPlayers = players;
                gm.setHumanColorIndex(colour);
                gm.shuffle();
                const int human = PawnController::humanId();
                // Asserted rather than expected, because the seat indexes the arrays below.
                ASSERT_GE(human, 0);
                ASSERT_LT(human, players);
                EXPECT_EQ(pc->pawns[static_cast<size_t>(human)], original[static_cast<size_t>(colour)]);
                EXPECT_EQ(pc->colors[static_cast<size_t>(human)], glm::vec4(static_cast<float>(colour)));
                EXPECT_EQ(lands->ownerMarks[static_cast<size_t>(human)], marks[static_cast<size_t>(colour)]);
                // Every seat in play has a distinct pawn.
                for (int a = 0; a < players; ++a)
                    for (int b = a + 1; b < players; ++b) EXPECT_NE(pc->pawns[static_cast<size_t>(a)], pc->pawns[static_cast<size_t>(b)]);
                // The swaps are stored for a continued game to replay.
                EXPECT_EQ(e.prefs().getInt("saved_human_colorIndex", -1), colour);
                // Seat i swaps with an index of i or higher. The default of -1 makes a missing key
                // fail too.
                for (int i = 0; i < players; ++i) EXPECT_GE(e.prefs().getInt(tycoon::GameStateSaver::shuffleKey(i), -1), i);
                // Counts only the 12 passes with 4 players and colour 0, so the array sums to 12.
                // Fewer than 12 in seat 0 means that at least one seed put the human elsewhere.
                if (players == 4 && colour == 0) ++humanSeats[human];
            }
    // The human does not always sit first.
    EXPECT_LT(humanSeats[0], 12);
}

TEST_F(GameSetup, FirstRunNameIsATranslatedDefaultWithThreeDigitsAndIsKept) {
    const std::vector<std::string> defaults = {"PLAYER", "MAGNATE", "KARVONIST", "BARON", "BIGWIG",
                                               "VIP",    "GURU",    "STAR",      "RICH",  "BUSINESSMAN"};
    for (std::uint64_t seed = 0; seed < 30; ++seed) {
        // Without this the name kept by the previous seed would be read back and no new one drawn.
        e.prefs().deleteAll();
        std::string name;
        {
            // The inner scope ends this run before the restart below, so the second read has to
            // rely on what was stored.
            testsupport::NextRun firstRun(e, seed);
            name = GameManager::instance().getHumanName();
            // The size is unsigned, so subtracting 3 from a shorter name would wrap round. GURU417
            // splits into GURU and 417.
            ASSERT_GT(name.size(), 3u);
            const std::string word = name.substr(0, name.size() - 3), digits = name.substr(name.size() - 3);
            EXPECT_NE(std::find(defaults.begin(), defaults.end(), word), defaults.end()) << name;
            // Must hold before the conversions below, since std::stoi throws when it finds no
            // number.
            ASSERT_TRUE(std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) << name;
            EXPECT_GE(std::stoi(digits), 100);
            EXPECT_LE(std::stoi(digits), 998);
            EXPECT_EQ(firstRun.engine().prefs().getString("human_name"), name);
        }
        testsupport::NextRun restarted(e);  // the next run reads it back
        EXPECT_EQ(GameManager::instance().getHumanName(), name);
    }
}

TEST_F(GameSetup, SettingsNamesAndClamps) {
    auto& gm = GameManager::instance();
    // Colours run from 0 to 3 and are clamped before they are stored, so the store itself holds 3
    // for 7 and 0 for -2.
    gm.setHumanColorIndex(7);
    EXPECT_EQ(e.prefs().getInt("human_color_index"), 3);
    gm.setHumanColorIndex(-2);
    EXPECT_EQ(e.prefs().getInt("human_color_index"), 0);
    EXPECT_EQ(gm.country(), "Earth");
    gm.setCountry("Brazil");
    EXPECT_EQ(e.prefs().getString("country_name"), "Brazil");
    EXPECT_EQ(gm.character(), 0);

    // Robot indexes start at 0 while the fields start at 1: index 0 reads player1Hardness. Index 3
    // is one past the three fields and still gives 2.
    gm.player1Hardness = 0;
    gm.player2Hardness = 1;
    gm.player3Hardness = 2;
    EXPECT_EQ(gm.getRobotHardness(0), 0);
    EXPECT_EQ(gm.getRobotHardness(1), 1);
    EXPECT_EQ(gm.getRobotHardness(2), 2);
    EXPECT_EQ(gm.getRobotHardness(3), 2);

    EXPECT_EQ(gm.getRobotName(0), "JOHN");
    EXPECT_EQ(gm.getRobotName(1), "ROBERT");
    EXPECT_EQ(gm.getRobotName(2), "AMY");
    // The names follow the flag at the time of the call: index 0 was JOHN a moment ago and is now
    // ROBOT-A.
    gm.isOnline = true;
    EXPECT_EQ(gm.getRobotName(0), "ROBOT-A");
    EXPECT_EQ(gm.getRobotName(2), "ROBOT-C");
    EXPECT_EQ(gm.getRobotName(3), "ROBOT-D");

    // The first robot's hardness is left out of the store on purpose: loading must replace the 0
    // set above with the default 1, not keep it. The rent flag is stored as an integer, with 0 for
    // false.
    e.prefs().setInt("numberOfPlayers", 3);
    e.prefs().setInt("rentInJail", 0);
    e.prefs().setInt("player2Hardness", 0);
    gm.setupSavedSettings();
    EXPECT_EQ(gm.numberOfPlayers, 3);
    EXPECT_FALSE(gm.rentInJail);
    EXPECT_EQ(gm.player1Hardness, 1);
    EXPECT_EQ(gm.player2Hardness, 0);
}

// Stored settings outside their ranges (another build's, or edited by hand) are read as the
// nearest value in range, each said once, instead of indexing past the four seats.
TEST_F(GameSetup, StoredSettingsAreReadWithinTheirRanges) {
    struct Case {
        const char* key;
        int stored;
        int read;
    };
    // The ranges are 2 to 4 players, hardness 0 to 2 and colour 0 to 3. The last two cases are
    // already in range and must come through unchanged.
    const Case cases[] = {{"numberOfPlayers", 9, 4},  {"numberOfPlayers", 1, 2},   {"numberOfPlayers", -7, 2},
                          {"player1Hardness", 5, 2},  {"player3Hardness", -1, 0},  {"human_color_index", 4, 3},
                          {"human_color_index", -3, 0}, {"human_color_index", 2, 2}, {"numberOfPlayers", 3, 3}};
    auto& gm = GameManager::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.stored);
        // Leaves the key under test as the only stored setting, so one case cannot affect the
        // next.
        e.prefs().deleteAll();
        e.prefs().setInt(c.key, c.stored);
        gm.setupSavedSettings();
        // A key without a branch here falls through to the colour index, so a case with a new key
        // needs its own branch.
        const int read = std::string(c.key) == "numberOfPlayers"   ? gm.numberOfPlayers
                         : std::string(c.key) == "player1Hardness" ? gm.player1Hardness
                         : std::string(c.key) == "player3Hardness" ? gm.player3Hardness
                                                                   : gm.getHumanColorIndex();
        EXPECT_EQ(read, c.read);
    }
    // A game set up from such settings starts with the seats it has.
    e.prefs().setInt("numberOfPlayers", 40);
    // 40 players are read as 4 and colour 17 as 3, which gives the shuffle indexes that exist.
    e.prefs().setInt("human_color_index", 17);
    gm.setupSavedSettings();
    gm.shuffle();
    EXPECT_GE(PawnController::humanId(), 0);
    EXPECT_LT(PawnController::humanId(), gm.numberOfPlayers);
}

TEST_F(GameSetup, SetupPlayersMakesTheModelsAndGivesEveryoneTheStartingCash) {
    auto& gm = GameManager::instance();
    gm.numberOfPlayers = 3;
    gm.initialCash = 20000;
    gm.player1Hardness = 2;
    gm.player2Hardness = 0;
    // With the human in seat 1, the robots take their settings in seat order, skipping the human:
    // seat 0 is the first robot (JOHN, hardness 2) and seat 2 the second (ROBERT, hardness 0).
    PawnController::humanId() = 1;
    e.prefs().setString("human_name", "Ann");
    gm.setupPlayers();
    EXPECT_EQ(player(1).playerName, "Ann");
    EXPECT_EQ(player(0).playerName, "JOHN");
    EXPECT_EQ(player(0).hardness, 2);
    EXPECT_EQ(player(2).playerName, "ROBERT");
    EXPECT_EQ(player(2).hardness, 0);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(player(s).getCash(), 20000);
        EXPECT_EQ(player(s).getId(), s);
    }
    // Seat 3 is outside a game of three, so it has a pawn script but no model.
    EXPECT_EQ(PawnController::getPlayer(3)->getModel(), nullptr);
    EXPECT_FALSE(e.prefs().hasKey("PLAYER_CASH0"));  // setting the starting cash writes nothing
}

TEST_F(GameSetup, HumanWinsWhenEveryOtherSeatIsBankrupt) {
    seat(2);
    EXPECT_FALSE(PawnController::isHumanWin());
    player(1).setBankrupt();
    EXPECT_TRUE(PawnController::isHumanWin());
    // Seats a new table of four. Two bankruptcies still leave seat 3 in play, so the win comes
    // only with the third.
    seat(4);
    player(1).setBankrupt();
    player(2).setBankrupt();
    EXPECT_FALSE(PawnController::isHumanWin());
    player(3).setBankrupt();
    EXPECT_TRUE(PawnController::isHumanWin());
}
