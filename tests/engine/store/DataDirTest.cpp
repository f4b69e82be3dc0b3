#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/ScopedEnv.h"
#include "engine/store/PrefsStore.h"

namespace engine {
namespace {

using testsupport::ScopedEnv;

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

INSTANTIATE_TEST_SUITE_P(
    PrefsStore, PrefsStoreDataDir,
    ::testing::Values(
        DataDirCase{"Override", "/srv/tycoon", "/x/data", "/home/ann", "/srv/tycoon"},
        DataDirCase{"Xdg", nullptr, "/x/data", "/home/ann", "/x/data/globe-tycoon"},
        DataDirCase{"EmptyOverrideAndXdg", "", "", "/home/ann", "/home/ann/.local/share/globe-tycoon"},
        DataDirCase{"RelativeXdgIsIgnored", nullptr, "rel/data", "/home/ann", "/home/ann/.local/share/globe-tycoon"},
        DataDirCase{"Home", nullptr, nullptr, "/home/ann", "/home/ann/.local/share/globe-tycoon"}),
    [](const ::testing::TestParamInfo<DataDirCase>& info) { return info.param.name; });

}  // namespace
}  // namespace engine
