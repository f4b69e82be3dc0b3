// The platform hider and the on-screen log.
#include <gtest/gtest.h>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/render/Gui.h"
#include "game/presentation/Debuger.h"
#include "game/presentation/PlatformHider.h"

namespace {

TEST(PlatformHider, OnlyTheAndroidFlagHidesTheObjectAtCreation) {
    engine::Engine e(1);
    // Each row names one flag through a member pointer and whether the object stays shown with
    // that flag off. The other flags keep their defaults, so a row tests its flag alone.
    const struct {
        bool tycoon::PlatformHider::*flag;
        bool shown;
    } table[] = {{&tycoon::PlatformHider::showInAndroid, false}, {&tycoon::PlatformHider::showInIOS, true},
                 {&tycoon::PlatformHider::showInEditor, true},   {&tycoon::PlatformHider::showInWP8, true},
                 {&tycoon::PlatformHider::showInWebGL, true}};
    for (const auto& row : table) {
        // Made hidden, set up as a scene would, then shown: awake() runs when it first shows.
        engine::GameObject& o = e.createObject("Banner");
        o.setActive(false);
        auto& hider = o.addComponent<tycoon::PlatformHider>();
        hider.*row.flag = false;
        o.setActive(true);
        EXPECT_EQ(o.activeSelf(), row.shown);
    }
}

TEST(Debuger, LogsLinesAndShowsThemOnlyInGuiMode) {
    engine::Engine e(1);
    engine::HeadlessBackend hb(e);
    auto& panel = e.createObject("Debuger").addComponent<tycoon::Debuger>();
    // The text is static and collects across calls. Every line is added with a newline in front,
    // which is why the expected text starts with one; the test counts on nothing having been
    // logged before.
    tycoon::Debuger::Log("first");
    tycoon::Debuger::Log("second");
    EXPECT_EQ(tycoon::Debuger::text(), "\nfirst\nsecond");
    hb.runFrames(1);
    EXPECT_TRUE(engine::GuiFrame::of(e).commands(e.time().frameCount).empty()) << "off by default";
    panel.guiMode = true;
    hb.runFrames(1);
    // Asked for again because the commands belong to a frame number. The whole log is drawn as one
    // command, not one per line.
    const auto& cmds = engine::GuiFrame::of(e).commands(e.time().frameCount);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].text, "\nfirst\nsecond");
    EXPECT_EQ(cmds[0].rect.x, 10.0f);
    EXPECT_EQ(cmds[0].rect.height, 700.0f);
}

}  // namespace
