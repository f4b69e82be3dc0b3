// The lines an include may not cross: the platform layer knows no game, the rules know no
// screen, the programs know no rules, and the game sees no library header. A crossing fails
// here, naming the file, the line and the rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/store/StoreTestUtil.h"

namespace fs = std::filesystem;

namespace {

// One rule of the table. It binds a file that lies below from and outside each excepted subfolder,
// and an include breaks it when its path starts with one of the forbidden prefixes.
struct Line {
    std::string from;                    ///< folder, relative to the tree's root
    std::vector<std::string> excepted;   ///< subfolders of from the line does not bind
    // The opening quote or bracket is part of the prefix, because the text it is compared with
    // keeps it: "<SDL" catches <SDL2/SDL.h> but not a quoted "SDL2/SDL.h".
    std::vector<std::string> forbidden;  ///< include path prefixes ("game/ui/", "<SDL")
    std::string why;
};

// src/game has three rows because an exception holds for its own row only: a file in game/ui may
// include "game/ui/", yet it is still bound by the rows against "scenes/" and "<SDL".
const std::vector<Line>& lines() {
    static const std::vector<Line> table = {
        {"src/engine", {}, {"\"game/", "\"scenes/", "\"runners/"}, "the engine knows nothing of the game"},
        {"src/game", {"ui", "presentation", "frontend"}, {"\"game/ui/", "\"game/presentation/", "\"game/frontend/"},
         "rules never include a screen: screens follow the game path"},
        {"src/game", {}, {"\"scenes/", "\"runners/"}, "the game is below the scenes and the programs"},
        {"src/game", {}, {"<SDL", "<GL/", "<EGL/", "<epoxy/", "<btBullet", "<bullet/", "<sqlite3", "<boost/", "<ft2build", "<freetype",
                          "\"engine/net/Beast.h", "\"engine/net/Wire.h"},
         "the game sees only engine types"},
        {"src/scenes", {}, {"\"runners/"}, "the scenes are below the programs"},
        {"apps", {}, {"\"game/"}, "programs only read their arguments and call the runners"},
    };
    return table;
}

// Compares path text without touching the disk. Against src/game/ui, src/game/ui/Panel.cpp gives
// "Panel.cpp" and is under it; src/game/board/Square.cpp gives "../board/Square.cpp" and is not.
// The empty check must come first, since an empty path has no first element to read.
bool under(const fs::path& file, const fs::path& folder) {
    const auto rel = file.lexically_relative(folder);
    return !rel.empty() && *rel.begin() != "..";
}

/// Every crossing in the tree at root, as "file:line: #include ... (why)".
std::vector<std::string> crossings(const fs::path& root) {
    // Matched line by line. The group runs from the opening delimiter to the closing one, and
    // spaces may stand on both sides of the #.
    static const std::regex include(R"(^\s*#\s*include\s*([<"][^>"]+[>"]))");
    std::vector<std::string> found;
    for (const Line& line : lines()) {
        const fs::path from = root / line.from;
        // The directory iterator throws on a missing folder, and the small tree of the second test
        // has no src/scenes.
        if (!fs::is_directory(from)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(from)) {
            if (!entry.is_regular_file()) continue;
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            bool excepted = false;
            for (const std::string& sub : line.excepted) excepted = excepted || under(entry.path(), from / sub);
            if (excepted) continue;
            std::ifstream in(entry.path());
            std::string text;
            // The count goes up in the loop header, so lines skipped by continue are still
            // numbered.
            for (int number = 1; std::getline(in, text); ++number) {
                std::smatch m;
                if (!std::regex_search(text, m, include)) continue;
                for (const std::string& prefix : line.forbidden)
                    if (m[1].str().rfind(prefix, 0) == 0)
                        found.push_back(entry.path().lexically_relative(root).string() + ":" + std::to_string(number) + ": " +
                                        text + " (" + line.why + ")");
            }
        }
    }
    return found;
}

// The stream is a temporary: it closes, and so flushes, at the end of the statement, before
// crossings reads the file.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

}  // namespace

TEST(IncludeLines, NoIncludeCrossesALine) {
    const std::vector<std::string> found = crossings(TYCOON_SOURCE_DIR);
    // One failure per crossing, so a single run lists them all.
    for (const std::string& f : found) ADD_FAILURE() << f;
    EXPECT_TRUE(found.empty());
}

TEST(IncludeLines, ACrossingIsFoundAndNamed) {
    engine::testing::TempDir dir;
    const fs::path root = dir.path();
    write(root / "src/game/board/Square.cpp", "#include \"game/board/LandScript.h\"\n#include \"game/ui/InfoPanelScript.h\"\n");
    write(root / "src/game/ui/Panel.cpp", "#include \"game/board/LandScript.h\"\n");       // screens see the rules
    write(root / "src/engine/core/World.cpp", "  #  include \"game/setup/GameManager.h\"\n");
    write(root / "src/game/turn/Turn.h", "#include <SDL2/SDL.h>\n");
    write(root / "apps/main.cpp", "#include \"runners/Programs.h\"\n#include \"game/turn/PawnController.h\"\n");
    const std::vector<std::string> found = crossings(root);
    // Seven includes are written and four cross; the exact count also shows that the three allowed
    // ones are not reported.
    ASSERT_EQ(found.size(), 4u);
    // Searches the whole list because directory iteration has no fixed order.
    auto has = [&](const std::string& start, const std::string& why) {
        for (const std::string& f : found)
            if (f.rfind(start, 0) == 0 && f.find(why) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("src/game/board/Square.cpp:2: ", "rules never include a screen"));
    EXPECT_TRUE(has("src/engine/core/World.cpp:1: ", "the engine knows nothing of the game"));
    EXPECT_TRUE(has("src/game/turn/Turn.h:1: ", "only engine types"));
    EXPECT_TRUE(has("apps/main.cpp:2: ", "programs only read their arguments"));
}
