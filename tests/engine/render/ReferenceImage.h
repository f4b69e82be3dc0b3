#pragma once
// Compares rendered pictures with reference PNGs kept beside the tests (references/<name>.png).
// Run the tests with TYCOON_UPDATE_REFERENCES=1 to write the current pictures as the new
// references instead; look at them before keeping them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Image.h"

namespace engine {
class OffscreenTarget;
}

namespace testsupport {

struct ImageDiff {
    bool sameSize = false;
    double meanAbsDiff = 0;        ///< mean over every channel of every pixel, 0..255
    double differingFraction = 0;  ///< pixels with some channel off by more than the threshold
};

ImageDiff compareImages(const engine::Image& a, const engine::Image& b, int channelThreshold = 16);

/// Passes when the picture is within tolerance of references/<name>.png; on failure the picture
/// is written to render-output/<name>.png (in the working directory) for a look.
testing::AssertionResult matchesReference(const engine::Image& image, const std::string& name,
                                          double maxMeanAbsDiff = 1.0, double maxDifferingFraction = 0.005);

/// An offscreen target, or a failed test with the reason when GL cannot start.
std::unique_ptr<engine::OffscreenTarget> makeTarget(int width, int height);

/// The RGBA of a pixel, x from the left and y from the top.
struct Rgba {
    int r, g, b, a;
};
Rgba pixel(const engine::Image& image, int x, int y);
/// Whether two colours are within tolerance on every channel.
bool near(Rgba c, int r, int g, int b, int tolerance = 12);

}  // namespace testsupport
