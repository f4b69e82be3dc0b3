// The quick-message line of a panel: out of sight until a message comes, shown for its time in
// its colour, and each new message takes the whole time again.
#include <gtest/gtest.h>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "game/ui/PlayerUIMessageScript.h"

namespace {

using tycoon::PlayerUIMessageScript;

struct MessageLine : ::testing::Test {
    engine::Engine e{5};
    engine::HeadlessBackend hb{e};
    engine::GameObject& o = e.createObject("Message");
    engine::TextMesh& text = o.addComponent<engine::TextMesh>();
    PlayerUIMessageScript& line = o.addComponent<PlayerUIMessageScript>();
};

TEST_F(MessageLine, HidesOnItsFirstFrameAndShowsEachMessageForItsTime) {
    hb.runFrames(1);
    EXPECT_FALSE(o.activeSelf()) << "nothing to say yet";

    const glm::vec4 yellow{0.94f, 0.89f, 0.26f, 1.0f};
    line.show("@BORIS Like!", yellow);
    EXPECT_TRUE(o.activeSelf());
    EXPECT_EQ(text.text, "@BORIS Like!");
    EXPECT_EQ(text.color, yellow);
    hb.runFor(1.5);
    // A second message replaces the first at once and stays its own two seconds.
    line.show("@BORIS WHY?");
    EXPECT_EQ(text.text, "@BORIS WHY?");
    EXPECT_EQ(text.color, yellow) << "the colour stays unless given";
    hb.runFor(1.8);
    EXPECT_TRUE(o.activeSelf()) << "3.3 s after the first, 1.8 s after the second";
    hb.runFor(0.3);
    EXPECT_FALSE(o.activeSelf());

    line.show("@ANNA HELP!", 0.5f);
    hb.runFor(0.4);
    EXPECT_TRUE(o.activeSelf());
    hb.runFor(0.2);
    EXPECT_FALSE(o.activeSelf());
}

TEST_F(MessageLine, ShownBeforeItsFirstFrameStays) {
    // A panel that comes up with a message already on its way: the first frame must not hide it.
    line.show("@ANNA Donkey");
    hb.runFrames(2);
    EXPECT_TRUE(o.activeSelf());
    hb.runFor(2.1);
    EXPECT_FALSE(o.activeSelf());
}

}  // namespace
