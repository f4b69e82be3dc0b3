// The game scene drawn frame after frame into a framebuffer that keeps its picture (so each
// frame is drawn again only where it changed) shows at every moment what a renderer drawing it
// whole shows: dice thrown and rolling, pawns walking, pieces placed, panels' figures changing.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/ReferenceImage.h"
#include "engine/render/Renderer.h"
#include "engine/store/PrefsStore.h"
#include "game/presentation/QualityManager.h"
#include "runners/RobotShow.h"

namespace {

TEST(GamePicture, FramesDrawnWhereTheyChangedEqualFramesDrawnWhole) {
    engine::Engine e(11);
    // The mode a software GL plays in (multisampled pictures are always drawn whole).
    e.prefs().setString(tycoon::QualityManager::kPreference, "LOW");
    auto kept = testsupport::makeTarget(640, 360);
    ASSERT_TRUE(kept);
    kept->attach(e);
    std::string error;
    auto show = runners::RobotShow::start(e, 4, &error);
    ASSERT_TRUE(show) << error;
    int partial = 0, compared = 0;
    for (int frame = 1; frame <= 900; ++frame) {
        if (frame % 45 != 0) {
            kept->renderFrame(e);
            continue;
        }
        // The picture of the frame as it ends (the end of a frame may still change the scene
        // after its render step): drawn into the kept picture where it changed, and whole.
        e.onRender = nullptr;
        e.frame(1.0f / 30.0f);
        const engine::Image drawn = kept->capture(e);
        const int draws = kept->renderer().stats().drawCalls;
        auto fresh = testsupport::makeTarget(640, 360);
        ASSERT_TRUE(fresh);
        fresh->attach(e);
        const engine::Image whole = fresh->capture(e);
        partial += draws < fresh->renderer().stats().drawCalls;
        ++compared;
        const testsupport::ImageDiff d = testsupport::compareImages(drawn, whole, 0);
        EXPECT_EQ(d.meanAbsDiff, 0.0) << "frame " << frame << ": " << d.differingFraction * 100 << " % of pixels differ";
        kept->attach(e);
    }
    EXPECT_GT(show->turnsPlayed(), 2);
    // Most of these frames changed only where a die, a pawn or a figure did.
    EXPECT_GT(partial, compared / 2);
}

}  // namespace
