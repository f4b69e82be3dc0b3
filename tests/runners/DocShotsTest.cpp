// The pictures kept in docs/screenshots are what `make screenshots` draws today: each is drawn
// again from its settings and compared with the kept one, so the docs never show a look the
// game no longer has. After an intended change of the look, `make screenshots` and a look.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/ReferenceImage.h"
#include "runners/DocShots.h"

namespace runners {
// A picture by its name in the test's output.
void PrintTo(const DocShot& shot, std::ostream* os) { *os << shot.file; }
}  // namespace runners

namespace {

class DocShots : public ::testing::TestWithParam<runners::DocShot> {};

TEST_P(DocShots, TheKeptPictureIsWhatItsSettingsDraw) {
    runners::DocShot shot = GetParam();
    const std::filesystem::path kept = std::filesystem::path(TYCOON_SOURCE_DIR) / "docs" / "screenshots" / shot.file;
    const std::filesystem::path drawn = std::filesystem::path(testing::TempDir()) / ("doc-" + shot.file);
    shot.settings.out = drawn.string();
    const runners::Outcome outcome = runners::takeShot(shot.settings);
    ASSERT_EQ(outcome.status, 0) << outcome.error;
    engine::Image a, b;
    std::string error;
    ASSERT_TRUE(engine::loadPng(kept, a, &error)) << error << " (make screenshots draws it)";
    ASSERT_TRUE(engine::loadPng(drawn, b, &error)) << error;
    const testsupport::ImageDiff diff = testsupport::compareImages(a, b);
    ASSERT_TRUE(diff.sameSize) << shot.file;
    // The same tolerance as the picture tests: software GL rounds a little differently between
    // builds, a changed look moves far more.
    EXPECT_LE(diff.meanAbsDiff, 1.5) << shot.file << " no longer matches what make screenshots draws (" << drawn << ")";
    EXPECT_LE(diff.differingFraction, 0.01) << shot.file << " no longer matches what make screenshots draws (" << drawn << ")";
    std::filesystem::remove(drawn);
}

INSTANTIATE_TEST_SUITE_P(Docs, DocShots, ::testing::ValuesIn(runners::docShots()), [](const auto& info) {
    std::string name;
    for (char c : info.param.file)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
});

}  // namespace
