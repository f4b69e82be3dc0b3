// The countdown text: it counts from its full time each time it is shown, turns red through its
// last five seconds, and calls its method by name once at zero until it is shown again.
#include <gtest/gtest.h>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "game/ui/TimerScript.h"

namespace {

struct Listener : engine::Component {
    int calls = 0;
    Listener() { registerMethod("timeUp", &Listener::timeUp); }
    void timeUp() { ++calls; }
};

TEST(TimerScript, CountsDownTurnsRedAndCallsOnceUntilShownAgain) {
    engine::Engine e{3};
    engine::HeadlessBackend hb{e};
    auto& listener = e.createObject("Listener").addComponent<Listener>();
    engine::GameObject& o = e.createObject("Countdown");
    o.setActive(false);
    auto& text = o.addComponent<engine::TextMesh>();
    const glm::vec4 grey{0.5f, 0.5f, 0.5f, 1.0f}, red{1, 0, 0, 1};
    text.color = grey;
    auto& timer = o.addComponent<tycoon::TimerScript>();
    timer.maxTime = 8.0f;
    timer.notifyObject = &listener;
    timer.notifyMethod = "timeUp";
    o.setActive(true);
    EXPECT_EQ(text.text, "00:08");
    hb.runFor(2.5);
    EXPECT_EQ(text.text, "00:05");
    EXPECT_EQ(text.color, grey);
    hb.runFor(1.0);
    EXPECT_EQ(text.color, red) << "the last five seconds";
    hb.runFor(5.0);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(text.text, "00:00");
    EXPECT_TRUE(timer.isDisabled());
    hb.runFor(10.0);
    EXPECT_EQ(listener.calls, 1) << "once until shown again";

    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(text.color, grey);
    EXPECT_EQ(text.text, "00:08");
    hb.runFor(8.5);
    EXPECT_EQ(listener.calls, 2);
}

}  // namespace
