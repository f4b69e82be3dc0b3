/*
 * Checks the board loader against the shipped board file and against broken versions of it. The
 * shipped board is first loaded as it is, and its fixed squares, groups and amounts are compared
 * with the rules of the game. The failure tests parse the same file as JSON or take its text,
 * spoil one thing, write the result to a folder of their own and compare the loader's error with
 * the expected message. The shipped file is therefore the base of the broken cases too: moving a
 * square or changing an amount there can break an edit that looks for it.
 */
#include "support/ScopedEnv.h"
#include "game/board/BoardData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tycoon::LandType;

// A folder of its own per test, removed afterwards.
struct TempDir {
    fs::path path;
    // The process id keeps test programs running side by side apart, and the counter keeps apart
    // the folders made within one process. The counter is a plain int, so folders must be made
    // from one thread at a time.
    TempDir() {
        static int counter = 0;
        path = fs::temp_directory_path() /
               ("tycoon-board-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(path);
    }
    // The error_code form of remove_all reports a failure instead of throwing; an exception
    // leaving a destructor would end the whole test program.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // The stream is a temporary that is closed at the end of its statement, so the text is on file
    // before the path is returned and a loader can read it at once. Binary mode keeps the bytes
    // exactly as given.
    fs::path write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name, std::ios::binary) << text;
        return path / name;
    }
};

using testsupport::ScopedEnv;

// Parses the file anew on each call, so a caller may edit its document without touching another's.
// A missing or malformed file makes parse throw, which fails the calling test.
json shippedJson() {
    std::ifstream in(tycoon::boardFile());
    return json::parse(in);
}

// Finds a square by its "id" value, not by its place in the list, and returns a reference into
// doc, so that assigning to the result edits the document. After an edit changes an id, the old
// number no longer finds that square.
json& square(json& doc, int id) {
    for (json& s : doc["squares"])
        if (s["id"] == id) return s;
    // Without the throw, a case aimed at an id the board lacks would have no square to edit.
    throw std::runtime_error("no square " + std::to_string(id));
}

TEST(BoardData, ShippedBoardKeepsEveryFixedFact) {
    const tycoon::BoardLoad board = tycoon::loadBoard(tycoon::boardFile());
    ASSERT_TRUE(board.ok()) << board.error;
    // This must stop the test on failure, since the checks below index squares up to 39.
    ASSERT_EQ(board.squares.size(), 40u);
    // The groups' colours, "#rrggbb" in the file, all different.
    EXPECT_NEAR(board.groupColors[0].r, 0xCC / 255.0f, 1e-6f);
    // Each pair of hex digits is one channel scaled to 0..1: 0x79 is 121, and 121 / 255 is about
    // 0.4745. One step of a channel is about 0.0039, far above the tolerance, so a digit that is
    // off by one still fails.
    EXPECT_NEAR(board.groupColors[0].g, 0x79 / 255.0f, 1e-6f);
    EXPECT_NEAR(board.groupColors[0].b, 0xA7 / 255.0f, 1e-6f);
    // Starting b at a + 1 compares each of the 28 pairs once and never a colour with itself.
    for (size_t a = 0; a < 8; ++a)
        for (size_t b = a + 1; b < 8; ++b) EXPECT_NE(board.groupColors[a], board.groupColors[b]) << a << " " << b;

    // Looks a square up by position; the loop below checks that position and id agree.
    auto type = [&](int id) { return board.squares[static_cast<size_t>(id)].type; };
    EXPECT_EQ(type(0), LandType::Start);
    EXPECT_EQ(type(10), LandType::Jail);
    for (int id : {5, 15, 25, 35}) EXPECT_EQ(type(id), LandType::Transport) << id;
    for (int id : {12, 29}) EXPECT_EQ(type(id), LandType::Company) << id;
    EXPECT_EQ(board.squares[11].titleEnglish, "Brazil");
    EXPECT_EQ(board.squares[28].titleEnglish, "France");
    EXPECT_EQ(board.squares[39].titleEnglish, "USA");
    EXPECT_EQ(board.squares[39].titleRussian, "США");

    int groupSizes[8] = {};
    int lands = 0;
    for (int id = 0; id < 40; ++id) {
        const tycoon::SquareData& s = board.squares[static_cast<size_t>(id)];
        EXPECT_EQ(s.id, id);
        EXPECT_FALSE(s.titleEnglish.empty()) << id;
        EXPECT_FALSE(s.titleRussian.empty()) << id;
        if (s.type == LandType::Land) {
            ++lands;
            // The group is used as an index into groupSizes just below, so a value outside 0..7
            // has to end the test before it writes past the array.
            ASSERT_GE(s.group, 0) << id;
            ASSERT_LE(s.group, 7) << id;
            ++groupSizes[s.group];
        } else {
            // -1 is how the loaded data marks a square without a colour group.
            EXPECT_EQ(s.group, -1) << id;
        }
        // Only Start, Jail, the transports and the companies are fixed; the rest stays free.
        if (id != 0) {
            EXPECT_NE(s.type, LandType::Start) << id;
        }
        if (id != 10) {
            EXPECT_NE(s.type, LandType::Jail) << id;
        }
    }
    // Two groups of 2 and six groups of 3 make 4 + 18 = 22 lands.
    EXPECT_EQ(lands, 22);
    EXPECT_THAT(groupSizes, testing::ElementsAre(2, 3, 3, 3, 3, 3, 3, 2));
}

// The values balance a game that starts with 15000 and pays 2000 at Start.
TEST(BoardData, ShippedAmountsRiseAroundTheBoard) {
    const tycoon::BoardLoad board = tycoon::loadBoard(tycoon::boardFile());
    ASSERT_TRUE(board.ok()) << board.error;
    int lastPrice = 0;
    for (const tycoon::SquareData& s : board.squares) {
        if (s.type != LandType::Land) continue;
        // Equal prices pass, so neighbouring lands may cost the same; only a drop fails. The walk
        // follows the order of the list, which is the order of ids.
        EXPECT_GE(s.price, lastPrice) << s.id;
        lastPrice = s.price;
        EXPECT_GT(s.rent, 0) << s.id;
        // Together with the loop below this makes one strictly rising chain: bare rent, then 1 to
        // 4 houses, then the hotel at index 4.
        EXPECT_LT(s.rent, s.houseRents[0]) << s.id;
        for (size_t i = 1; i < 5; ++i) EXPECT_GT(s.houseRents[i], s.houseRents[i - 1]) << s.id;
        EXPECT_GT(s.housePrice, 0) << s.id;
        EXPECT_LT(s.houseRents[4], 2 * 15000) << s.id;  // a hotel hurts but does not end a game at once
    }
    for (const tycoon::SquareData& s : board.squares) {
        if (s.type == LandType::Transport || s.type == LandType::Company) {
            EXPECT_GT(s.price, 0) << s.id;
            EXPECT_GT(s.rent, 0) << s.id;
        }
        if (s.type == LandType::Tax) {
            EXPECT_GT(s.tax, 0) << s.id;
        }
        if (s.type == LandType::Parking) {
            EXPECT_GT(s.bonus, 0) << s.id;
        }
    }
    EXPECT_GT(board.squares[10].tax, 0);
    EXPECT_LT(board.squares[10].tax, 2000);  // leaving jail costs less than a lap pays
}

// Each case makes its edit on a fresh copy of the shipped board and expects the whole message,
// word for word. An edit that breaks a second rule by accident could bring up another message, so
// several edits also fill in or remove fields to keep the changed square otherwise valid.
TEST(BoardData, BrokenBoardsGiveOneLineNamingFileSquareAndRule) {
    const std::string group = "(groups 0 and 7 hold 2 lands, groups 1 to 6 hold 3)";
    struct Case {
        const char* label;
        std::function<void(json&)> edit;
        std::string message;  // after "<file>: "
    };
    // Quoted values are cut at 40 bytes: the long English title shows 30 a's and 10 b's. The
    // Russian one stops at 39, because each "ж" takes two bytes in UTF-8 and byte 40 would be half
    // a letter. An unusable id is reported by its place in the list ("entry 7"), other faults of a
    // square by its id.
    const std::vector<Case> cases = {
        {"a company moved to 7",
         [](json& d) {
             // This leaves 12 without its company as well, so two squares are wrong; the expected
             // message is about 7, the lower one.
             square(d, 12)["type"] = "Chance";
             square(d, 7)["type"] = "Company";
             // With a price and a rent given, the new company lacks no amount, and its place is
             // what gets reported.
             square(d, 7)["price"] = 1500;
             square(d, 7)["rent"] = 50;
         },
         "square 7: cannot be a Company (companies stand on 12 and 29)"},
        {"a company replaced by a tax",
         [](json& d) {
             square(d, 12)["type"] = "Tax";
             square(d, 12)["tax"] = 100;
         },
         "square 12: must be a Company (companies stand on 12 and 29)"},
        {"a transport off its place", [](json& d) { square(d, 35)["type"] = "Chance"; },
         "square 35: must be a Transport (transports stand on 5, 15, 25 and 35)"},
        {"a group of 4", [](json& d) { square(d, 21)["group"] = 3; }, "square 21: group 3 already has 3 lands " + group},
        {"a group of 1",
         [](json& d) {
             // Only Land squares may have a group, so the group goes along with the type;
             // otherwise square 37 would break that rule too.
             square(d, 37)["type"] = "Chance";
             square(d, 37).erase("group");
         },
         "group 7 must hold 2 lands, holds 1 " + group},
        {"no Russian title", [](json& d) { square(d, 7).erase("titleRussian"); },
         "square 7: has no \"titleRussian\" (every square has an English and a Russian title)"},
        {"an empty Russian title", [](json& d) { square(d, 24)["titleRussian"] = ""; },
         "square 24: \"titleRussian\" is empty (every square has an English and a Russian title)"},
        {"39 squares", [](json& d) { d["squares"].erase(d["squares"].begin() + 3); }, "must list 40 squares, found 39"},
        {"an id twice", [](json& d) { square(d, 7)["id"] = 8; }, "square 8: listed twice (every square id appears once)"},
        {"an id off the board", [](json& d) { square(d, 7)["id"] = 40; },
         "entry 7 of \"squares\": \"id\" must be a whole number from 0 to 39, not 40"},
        {"France renamed", [](json& d) { square(d, 28)["titleEnglish"] = "Belgium"; },
         "square 28: must be the Land \"France\" (cards send pawns to Brazil on 11, France on 28 and the USA on 39)"},
        {"a negative price", [](json& d) { square(d, 6)["price"] = -5; },
         "square 6: \"price\" must be a whole number from 0 to 1000000, not -5"},
        {"a fractional rent", [](json& d) { square(d, 6)["rent"] = 12.5; },
         "square 6: \"rent\" must be a whole number from 0 to 1000000, not 12.5"},
        {"an amount beyond 32 bits", [](json& d) { square(d, 6)["price"] = 3000000000LL; },
         "square 6: \"price\" must be a whole number from 0 to 1000000, not 3000000000"},
        // Within 32 bits but past what keeps the money sums in range (a company's rent is 48 times its amount).
        {"the largest int as a company rent", [](json& d) { square(d, 12)["rent"] = 2147483647; },
         "square 12: \"rent\" must be a whole number from 0 to 1000000, not 2147483647"},
        {"an amount just past the bound", [](json& d) { square(d, 4)["tax"] = 1000001; },
         "square 4: \"tax\" must be a whole number from 0 to 1000000, not 1000001"},
        {"a hotel rent past the bound", [](json& d) { square(d, 6)["houseRents"][4] = 2147483647; },
         "square 6: \"houseRents\" must hold whole numbers from 0 to 1000000, not 2147483647"},
        {"a house rent that is a list", [](json& d) { square(d, 6)["houseRents"][0] = json::array({1, 2}); },
         "square 6: \"houseRents\" must hold whole numbers from 0 to 1000000, not a list"},
        {"a long title, quoted short",
         [](json& d) { square(d, 6)["titleEnglish"] = std::string(30, 'a') + std::string(200, 'b'); },
         "square 6: \"titleEnglish\" is longer than 64 bytes: \"" + std::string(30, 'a') + std::string(10, 'b') +
             "\"..."},
        {"a long Russian title, cut between letters",
         [](json& d) { square(d, 6)["titleRussian"] = std::string(39, 'x') + "жжж" + std::string(60, 'y'); },
         "square 6: \"titleRussian\" is longer than 64 bytes: \"" + std::string(39, 'x') + "\"..."},
        {"a kind given as a long text", [](json& d) { square(d, 6)["type"] = std::string(100000, 'L'); },
         "square 6: \"type\" must be one of Land, Start, Chance, Chest, Jail, GoToJail, Transport, Company, Tax, "
         "Parking, not \"" + std::string(40, 'L') + "\"..."},
        {"four house rents", [](json& d) { square(d, 6)["houseRents"].erase(4); },
         "square 6: \"houseRents\" must list 5 amounts (1 to 4 houses, then the hotel)"},
        {"a misspelt field", [](json& d) { square(d, 6)["prise"] = 1000; }, "square 6: unknown field \"prise\""},
        {"a transport in a group", [](json& d) { square(d, 5)["group"] = 2; },
         "square 5: \"group\" must be -1 or absent on a Transport square (only Land squares have a colour group)"},
        {"a land without a group", [](json& d) { square(d, 6).erase("group"); },
         "square 6: has no \"group\" (every Land square is in a colour group 0..7)"},
        {"an unknown kind", [](json& d) { square(d, 6)["type"] = "Hotel"; },
         "square 6: \"type\" must be one of Land, Start, Chance, Chest, Jail, GoToJail, Transport, Company, Tax, "
         "Parking, not \"Hotel\""},
        {"a jail without its fee", [](json& d) { square(d, 10).erase("tax"); },
         "square 10: has no \"tax\" (the Jail's tax is the fee to leave jail)"},
        {"no squares list", [](json& d) { d = json::array(); }, "must be an object with a \"squares\" list"},
        {"no group colours", [](json& d) { d.erase("groupColors"); },
         "must list the 8 colour groups' colours in \"groupColors\""},
        {"a group colour that is not #rrggbb", [](json& d) { d["groupColors"][3] = "yellow"; },
         "colour 3 of \"groupColors\" must be written \"#rrggbb\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Made inside the loop, so each case has an empty folder and can use the same file name.
        TempDir dir;
        json doc = shippedJson();
        c.edit(doc);
        const fs::path file = dir.write("board.json", doc.dump(2));
        const tycoon::BoardLoad board = tycoon::loadBoard(file);
        EXPECT_EQ(board.error, file.string() + ": " + c.message);
        // A failed load returns no squares at all, never the part read before the fault.
        EXPECT_TRUE(board.squares.empty());
    }
}

TEST(BoardData, UnreadableFilesSayWhy) {
    TempDir dir;
    // The folder exists and only the file is missing, which is what "no such file" is checked
    // against.
    const fs::path missing = dir.path / "board.json";
    tycoon::BoardLoad board = tycoon::loadBoard(missing);
    EXPECT_EQ(board.error, missing.string() + ": cannot read the board file (no such file)");
    EXPECT_TRUE(board.squares.empty());

    EXPECT_EQ(tycoon::loadBoard(dir.path).error, dir.path.string() + ": cannot read the board file (not a regular file)");

    std::string text = shippedJson().dump(2);
    text.pop_back();  // the closing brace
    const fs::path cut = dir.write("cut.json", text);
    board = tycoon::loadBoard(cut);
    // Only the start is compared, since the position and the JSON library's own wording follow it.
    EXPECT_THAT(board.error, testing::StartsWith(cut.string() + ": not valid JSON: parse error at line "));
    EXPECT_EQ(board.error.find('\n'), std::string::npos);
    EXPECT_TRUE(board.squares.empty());

    // An empty file exists and can be read, so it is refused as JSON and not as unreadable.
    const fs::path empty = dir.write("empty.json", "");
    EXPECT_THAT(tycoon::loadBoard(empty).error, testing::StartsWith(empty.string() + ": not valid JSON: "));
}

// Text no board editor makes: each is refused with one short line, without reading it whole
// into memory or recursing through it.
TEST(BoardData, HostileTextIsRefusedInOneShortLine) {
    const std::string shipped = shippedJson().dump(2);
    // Puts raw text where a price stood, so a value need not be one the JSON library would write.
    // The search relies on the layout of dump(2), with one space after the colon, and on the
    // comma, since further keys follow "price" in sorted order.
    auto withPrice = [&](const std::string& value) {
        std::string text = shipped;
        const std::string from = "\"price\": 1000,";  // the first such price on the board
        const auto at = text.find(from);
        // An ASSERT cannot be used in a lambda that returns a value. If the price is not found,
        // replace throws on the bad position and the test still fails.
        EXPECT_NE(at, std::string::npos);
        return text.replace(at, from.size(), "\"price\": " + value + ",");
    };
    struct Case {
        const char* label;
        std::string text;
        std::string start;  // of the message, after "<file>: "
    };
    // A price already sits 3 levels down, inside the board object, the list and the square, so 6
    // brackets reach 9, one past the limit of 8. The title adds 50 * 1024 * 1024 = 52,428,800
    // bytes, hence a message starting with "is 52".
    const std::vector<Case> cases = {
        {"a price nested 80,000 deep", withPrice(std::string(80000, '[') + std::string(80000, ']')),
         "nests deeper than 8 levels (a board nests 4)"},
        {"a square nested 9 deep", withPrice("[[[[[[1]]]]]]"), "nests deeper than 8 levels"},
        {"a 50 MB title",
         [&] {
             std::string text = shipped;
             // 17 is the length of the searched text, so the insertion starts just after the
             // title's opening quote.
             const auto at = text.find("\"titleEnglish\": \"") + 17;
             return text.insert(at, std::string(50 * 1024 * 1024, 'x'));
         }(),
         "is 52"},
        {"an unclosed long text", "{\"squares\": [\"" + std::string(500000, 'q'), "not valid JSON: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const fs::path file = dir.write("board.json", c.text);
        const tycoon::BoardLoad board = tycoon::loadBoard(file);
        EXPECT_THAT(board.error, testing::StartsWith(file.string() + ": " + c.start));
        // Leaves 300 bytes beyond the path, so a message that echoed the huge input would fail.
        EXPECT_LT(board.error.size(), file.string().size() + 300) << board.error.substr(0, 300);
        EXPECT_EQ(board.error.find('\n'), std::string::npos);
        EXPECT_TRUE(board.squares.empty());
        // The same text goes straight to the parser, which must refuse it without the file loader
        // in front. An empty error would fail here as well.
        EXPECT_EQ(tycoon::parseBoard(c.text, "text").error.substr(0, 6), "text: ");
    }
}

TEST(BoardData, AssetsFolderComesFromTheEnvironmentFirst) {
    {
        ScopedEnv env("TYCOON_ASSETS", "/opt/elsewhere/assets");
        // Only the path is compared, so this folder need not exist.
        EXPECT_EQ(tycoon::assetsDir(), fs::path("/opt/elsewhere/assets"));
        EXPECT_EQ(tycoon::boardFile(), fs::path("/opt/elsewhere/assets/board.json"));
    }
    // The block above has ended the first override before this one begins. With null in place of a
    // folder, the path must lead to a real file.
    ScopedEnv env("TYCOON_ASSETS", nullptr);
    EXPECT_TRUE(fs::is_regular_file(tycoon::boardFile())) << tycoon::boardFile();
}

}  // namespace
