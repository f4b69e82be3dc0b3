// The menus' looping decorations: a text's colour pulse, a size pulse and an icon's wobble, each
// within its bounds and turning back at them.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"
#include "game/ui/ColorChangeScript.h"
#include "game/ui/IconAnimationScript.h"
#include "game/ui/SizeChangeAnimationScript.h"

namespace {

// Runs each decoration frame by frame on a headless engine and samples the colour, scale or angle
// it writes. The tests keep the lowest and highest sample and compare them with the allowed range,
// and also check the direction of movement.
struct Decorations : ::testing::Test {
    engine::Engine e{1};
    engine::HeadlessBackend hb{e};
    void SetUp() override { e.onRender = [] {}; }  // they run only while the engine is drawn
};

TEST_F(Decorations, AColourPulseDarkensThenLightensWithinItsRangeKeepingAlpha) {
    engine::GameObject& o = e.createObject("Title");
    auto& text = o.addComponent<engine::TextMesh>();
    // The channels lie 0.1 apart, so a constant gap between red and green shows that both shift by
    // the same amount.
    text.color = {0.5f, 0.6f, 0.7f, 0.8f};
    o.addComponent<tycoon::ColorChangeScript>();
    float lo = 1.0f, hi = 0.0f;
    bool darkenedFirst = false;
    for (int i = 0; i < 120; ++i) {
        hb.runFrames(1);
        if (i == 2) darkenedFirst = text.color.r < 0.5f;
        lo = std::min(lo, text.color.r);
        hi = std::max(hi, text.color.r);
        EXPECT_NEAR(text.color.g - text.color.r, 0.1f, 1e-4f);
        EXPECT_EQ(text.color.a, 0.8f);
    }
    EXPECT_TRUE(darkenedFirst);
    // The range is 0.5 minus and plus 0.15; the tolerance leaves room for the size of a step.
    EXPECT_NEAR(lo, 0.35f, 0.011f);
    EXPECT_NEAR(hi, 0.65f, 0.011f);
}

TEST_F(Decorations, ASizePulseGoesBetweenItsSizeAndTheLargerOne) {
    engine::GameObject& o = e.createObject("Badge");
    o.transform().setLocalScale(glm::vec3(2.0f));
    o.addComponent<tycoon::SizeChangeAnimationScript>();
    float lo = 10.0f, hi = 0.0f;
    int turns = 0;
    bool growing = true;
    float last = 2.0f;
    for (int i = 0; i < 400; ++i) {
        hb.runFrames(1);
        const float x = o.transform().localScale().x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        // While growing, a drop from 2.5 to 2.4 is a turn; while shrinking, a rise is. An
        // unchanged value would pass as a rise, so it is excluded.
        if ((x < last) == growing && x != last) {
            growing = !growing;
            ++turns;
        }
        last = x;
    }
    EXPECT_GE(lo, 2.0f - 1e-4f);
    EXPECT_LE(hi, 2.5f + 1e-4f);
    EXPECT_GT(hi, 2.499f);
    EXPECT_GE(turns, 2) << "it turns back at both ends";
}

TEST_F(Decorations, AnIconWobblesAfterItsDelayDiesDownAndWobblesAgainLater) {
    engine::GameObject& o = e.createObject("Icon");
    auto& icon = o.addComponent<tycoon::IconAnimationScript>();
    const auto angle = [&] {
        const float z = o.transform().localEulerAngles().z;
        // Maps angles above 180 to negative ones, 355 to -5, so a swing to the other side lowers
        // the minimum.
        return z > 180.0f ? z - 360.0f : z;
    };
    hb.runFor(0.9);
    EXPECT_NEAR(angle(), 0.0f, 1e-3f) << "still before its delay";
    float lo = 0.0f, hi = 0.0f;
    ASSERT_TRUE(hb.runUntil([&] {
        lo = std::min(lo, angle());
        hi = std::max(hi, angle());
        // Requiring a swing above 1 degree keeps the wait from ending before the wobble has begun.
        return hi > 1.0f && !icon.isAnimate;
    }, 5.0));
    EXPECT_LE(hi, 5.01f);
    EXPECT_LT(lo, -1.0f) << "it swings back the other way";
    EXPECT_NEAR(angle(), 0.0f, 1.6f);
    hb.runFor(4.0);
    EXPECT_FALSE(icon.isAnimate) << "it rests between wobbles";
    EXPECT_TRUE(hb.runUntil([&] { return icon.isAnimate; }, 2.0)) << "and wobbles again";
}

}  // namespace
