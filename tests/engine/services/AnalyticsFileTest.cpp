// The analytics file: one JSON object a line with the time, the name and the parameters, the
// folder made when missing, and a file that cannot be written costing one warning and nothing
// else.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/Analytics.h"
#include "../store/StoreTestUtil.h"

namespace {

std::vector<nlohmann::json> lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));  // throws on a bad line
    return out;
}

TEST(AnalyticsFile, WritesOneJsonLinePerEventIntoAFolderItMakes) {
    engine::testing::TempDir dir;
    const std::filesystem::path file = dir.path() / "state" / "globe-tycoon" / "analytics.jsonl";
    {
        engine::AnalyticsFile analytics(file);
        analytics.event("2020_android_win_solo", {});
        analytics.event("buy", {{"place", "a \"quoted\"\nline"}});
        analytics.flush();
        ASSERT_EQ(lines(file).size(), 2u) << "flushed lines are in the file while the service runs";
        analytics.event("last_before_exit", {});
    }
    const std::vector<nlohmann::json> got = lines(file);
    ASSERT_EQ(got.size(), 3u) << "the last events are written as the service goes";
    EXPECT_EQ(got[0]["event"], "2020_android_win_solo");
    EXPECT_TRUE(got[0]["params"].is_object() && got[0]["params"].empty());
    EXPECT_EQ(got[1]["params"]["place"], "a \"quoted\"\nline");
    EXPECT_EQ(got[2]["event"], "last_before_exit");
    const std::string time = got[0]["time"];
    ASSERT_EQ(time.size(), 20u) << time;
    EXPECT_EQ(time[4], '-');
    EXPECT_EQ(time[10], 'T');
    EXPECT_EQ(time.back(), 'Z');
}

TEST(AnalyticsFile, WritesWithinASecondWithoutBeingAsked) {
    engine::testing::TempDir dir;
    engine::AnalyticsFile analytics(dir.path() / "a.jsonl");
    analytics.event("e", {});
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (lines(dir.path() / "a.jsonl").empty()) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the writer thread appends at least once a second";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

TEST(AnalyticsFile, AFileThatCannotBeWrittenIsLoggedOnceAndNeverStopsTheGame) {
    engine::testing::TempDir dir;
    // A plain file where the folder should be.
    std::ofstream(dir.path() / "blocked") << "x";
    engine::AnalyticsFile analytics(dir.path() / "blocked" / "analytics.jsonl");
    for (int i = 0; i < 3; ++i) {
        analytics.event("e" + std::to_string(i), {});
        analytics.flush();
    }
    // The writer thread's own log line, counted (log sinks are per thread).
    EXPECT_EQ(analytics.problemsLogged(), 1);
}

}  // namespace
