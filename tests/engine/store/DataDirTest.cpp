/*
 * Checks which folder the preferences go to for a given environment, and whether a path is
 * recognised as that folder. The first part runs a table of environments through defaultDataDir
 * and prefsFile. The second makes real folders and a symlink, points TYCOON_DATA_DIR at one of
 * them and asks isDefaultDataDir about several spellings. Both depend on process-wide state, the
 * environment and the current directory.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/ScopedEnv.h"
#include "engine/store/PrefsStore.h"

namespace engine {
namespace {

using testsupport::ScopedEnv;

// One environment and the folder expected from it. Null and empty strings are separate cases, and
// the table expects both to fall through to the next source. The name becomes the test's suffix,
// so it must be unique and use characters gtest accepts.
struct DataDirCase {
    const char* name;
    const char* tycoon;
    const char* xdg;
    const char* home;
    const char* expected;
};

class PrefsStoreDataDir : public ::testing::TestWithParam<DataDirCase> {};

TEST_P(PrefsStoreDataDir, FollowsTheOverrideThenXdgThenHome) {
    const DataDirCase& c = GetParam();
    ScopedEnv tycoon("TYCOON_DATA_DIR", c.tycoon);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(defaultDataDir(), std::filesystem::path(c.expected));
    EXPECT_EQ(prefsFile(defaultDataDir()), std::filesystem::path(c.expected) / "prefs.sqlite");
}

// The override is used as it stands, while the other sources get a folder appended: /x/data
// becomes /x/data/globe-tycoon.
INSTANTIATE_TEST_SUITE_P(
    PrefsStore, PrefsStoreDataDir,
    ::testing::Values(
        DataDirCase{"Override", "/srv/tycoon", "/x/data", "/home/ann", "/srv/tycoon"},
        DataDirCase{"Xdg", nullptr, "/x/data", "/home/ann", "/x/data/globe-tycoon"},
        DataDirCase{"EmptyOverrideAndXdg", "", "", "/home/ann", "/home/ann/.local/share/globe-tycoon"},
        DataDirCase{"RelativeXdgIsIgnored", nullptr, "rel/data", "/home/ann", "/home/ann/.local/share/globe-tycoon"},
        DataDirCase{"Home", nullptr, nullptr, "/home/ann", "/home/ann/.local/share/globe-tycoon"}),
    [](const ::testing::TestParamInfo<DataDirCase>& info) { return info.param.name; });

// The simulator refuses to write into the player's folder by accident, so every spelling of it
// must be recognised, and a neighbour must not be.
TEST(PrefsStoreDataDir, TheDefaultFolderIsKnownHoweverItIsSpelled) {
    // The process id keeps test processes running side by side out of each other's folders;
    // leftovers under the same id are cleared first.
    const std::filesystem::path base = std::filesystem::temp_directory_path() / ("tycoon-datadir-" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "data");
    std::filesystem::create_directory_symlink(base / "data", base / "link");
    ScopedEnv tycoon("TYCOON_DATA_DIR", (base / "data").c_str());
    // The relative spellings below need base as the current directory. The old one must be back
    // before base is removed, or later tests would run in a deleted directory.
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(base);
    EXPECT_TRUE(isDefaultDataDir(base / "data"));
    EXPECT_TRUE(isDefaultDataDir((base / "data").string() + "/"));
    EXPECT_TRUE(isDefaultDataDir("data"));
    // Following the link first leads to base/data, whose parent is base, so this ends at the same
    // folder as plain text folding does.
    EXPECT_TRUE(isDefaultDataDir("./link/../data"));
    EXPECT_TRUE(isDefaultDataDir(base / "link"));
    EXPECT_FALSE(isDefaultDataDir(base / "data" / "sub"));
    EXPECT_FALSE(isDefaultDataDir(base / "other"));
    EXPECT_FALSE(isDefaultDataDir(""));
    std::filesystem::current_path(cwd);
    {
        // A folder not made yet is still the player's.
        ScopedEnv missing("TYCOON_DATA_DIR", (base / "later").c_str());
        // Nothing exists at this path, so a comparison resting on std::filesystem::equivalent
        // alone would fail here.
        EXPECT_TRUE(isDefaultDataDir(base / "later/"));
    }
    std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace engine
