/*
 * Judges a rendered picture against a stored PNG and turns the result into GoogleTest outcomes.
 * matchesReference either overwrites the reference, when the environment asks for it, or loads it
 * and hands both pictures to compareImages, whose two figures are held against the caller's
 * limits. On a mismatch the drawn picture goes to a folder under the working directory.
 * makeTarget, pixel and near serve tests that render and probe single colours themselves.
 */
#include "engine/render/ReferenceImage.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/render/OffscreenTarget.h"

namespace testsupport {

namespace {
// __FILE__ is fixed when this file is compiled, so the references are read and written in the
// source tree, wherever the tests run.
std::filesystem::path referenceDir() { return std::filesystem::path(__FILE__).parent_path() / "references"; }
bool updating() {
    const char* v = std::getenv("TYCOON_UPDATE_REFERENCES");
    // The null test must come first, since a string_view cannot be built from a null pointer. An
    // empty value or "0" counts as off.
    return v && std::string_view(v) != "" && std::string_view(v) != "0";
}
}  // namespace

ImageDiff compareImages(const engine::Image& a, const engine::Image& b, int channelThreshold) {
    ImageDiff d;
    // Two empty pictures count as a mismatch, which also keeps n above zero for the divisions
    // below.
    d.sameSize = a.width == b.width && a.height == b.height && !a.empty();
    if (!d.sameSize) return d;
    double sum = 0;
    size_t differing = 0;
    const size_t n = static_cast<size_t>(a.width) * a.height;
    for (size_t i = 0; i < n; ++i) {
        // Channels that are off by 20, 3, 0 and 0 add 23 to the sum, but at a threshold of 16 they
        // count as one differing pixel, through the worst of them.
        int worst = 0;
        for (int c = 0; c < 4; ++c) {
            const int diff = std::abs(static_cast<int>(a.pixels[i * 4 + c]) - static_cast<int>(b.pixels[i * 4 + c]));
            sum += diff;
            worst = std::max(worst, diff);
        }
        if (worst > channelThreshold) ++differing;
    }
    d.meanAbsDiff = sum / static_cast<double>(n * 4);
    d.differingFraction = static_cast<double>(differing) / static_cast<double>(n);
    return d;
}

testing::AssertionResult matchesReference(const engine::Image& image, const std::string& name, double maxMeanAbsDiff,
                                          double maxDifferingFraction) {
    const auto ref = referenceDir() / (name + ".png");
    std::string error;
    if (updating()) {
        if (!engine::writePng(ref, image, &error)) return testing::AssertionFailure() << error;
        return testing::AssertionSuccess() << "wrote " << ref;
    }
    engine::Image expected;
    if (!engine::loadPng(ref, expected, &error))
        return testing::AssertionFailure() << "no reference picture (" << error
                                           << "); run with TYCOON_UPDATE_REFERENCES=1 to make it";
    const ImageDiff d = compareImages(image, expected);
    if (d.sameSize && d.meanAbsDiff <= maxMeanAbsDiff && d.differingFraction <= maxDifferingFraction)
        return testing::AssertionSuccess();
    std::filesystem::create_directories("render-output");
    const auto out = std::filesystem::absolute("render-output") / (name + ".png");
    engine::writePng(out, image);
    auto failure = testing::AssertionFailure();
    if (!d.sameSize)
        return failure << name << ": size " << image.width << "x" << image.height << ", reference " << expected.width
                       << "x" << expected.height << "; picture written to " << out;
    return failure << name << ": mean difference " << d.meanAbsDiff << " (at most " << maxMeanAbsDiff << "), "
                   << d.differingFraction * 100 << "% of pixels differ (at most " << maxDifferingFraction * 100
                   << "%); picture written to " << out;
}

std::unique_ptr<engine::OffscreenTarget> makeTarget(int width, int height) {
    std::string error;
    auto t = engine::OffscreenTarget::create(width, height, &error);
    if (!t) ADD_FAILURE() << "offscreen rendering cannot start: " << error;
    return t;
}

Rgba pixel(const engine::Image& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

bool near(Rgba c, int r, int g, int b, int tolerance) {
    // Alpha plays no part: c.a is not compared.
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

}  // namespace testsupport
