/*
 * Checks that the intro's loader can build the next scene ahead of time and hold it back until it
 * is let in. The fixture registers two tiny scenes, loads the first and keeps pointers to its
 * loader and a frame counter. The tests then call the loader's methods by name and step frames by
 * hand. The last test runs the registered start-up scene instead and measures when the menu takes
 * over.
 */
#include <gtest/gtest.h>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "game/frontend/IntroLoader.h"
#include "scenes/Scenes.h"

using tycoon::IntroLoader;

namespace {
struct Ticker : engine::Component {
    int frames = 0;
    void update() override { ++frames; }
};

struct IntroFixture : ::testing::Test {
    engine::Engine e;
    engine::HeadlessBackend hb{e};
    IntroLoader* loader = nullptr;
    Ticker* ticker = nullptr;
    int nextBuilt = 0;

    void SetUp() override {
        e.registerScene("intro", [this](engine::Scene& s) {
            auto& g = s.createObject("Intro");
            g.addComponent<IntroLoader>().sceneToLoad = "next";
            g.addComponent<Ticker>();
        });
        e.registerScene("next", [this](engine::Scene& s) {
            // Counts builds, not switches: it can reach 1 while the intro is still the active
            // scene.
            ++nextBuilt;
            s.createObject("NextRoot");
        });
        e.loadSceneNow("intro");
        loader = e.find("Intro")->getComponent<IntroLoader>();
        ticker = e.find("Intro")->getComponent<Ticker>();
    }
};
}  // namespace

TEST_F(IntroFixture, EnableSceneBeforeAnyLoadDoesNothing) {
    EXPECT_TRUE(loader->callMethod("EnableScene"));
    // Ten frames give a load started by mistake time to show itself.
    hb.runFrames(10);
    EXPECT_EQ(e.activeScene().name(), "intro");
    EXPECT_EQ(nextBuilt, 0);
    EXPECT_EQ(loader->loadInProgress(), nullptr);
}

TEST_F(IntroFixture, HeldBackLoadLetsTheIntroRunAndShowsNothingOfTheNextScene) {
    EXPECT_TRUE(loader->callMethod("LoadSceneAfterAnimation"));
    hb.runFrames(30);
    EXPECT_EQ(nextBuilt, 1);
    EXPECT_EQ(e.activeScene().name(), "intro");
    EXPECT_EQ(e.find("NextRoot"), nullptr);
    EXPECT_GE(ticker->frames, 30);
    ASSERT_NE(loader->loadInProgress(), nullptr);
    EXPECT_FALSE(loader->loadInProgress()->isDone);

    // Taken before the switch, because the loader sits in the intro scene, which is no longer
    // active when isDone is checked.
    auto load = loader->loadInProgress();
    loader->callMethod("EnableScene");
    hb.runFrames(1);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(e.activeScene().name(), "next");
    EXPECT_NE(e.find("NextRoot"), nullptr);
}

TEST(IntroScene, TheStartUpSceneHandsOverToTheMenu) {
    engine::Engine e;
    engine::HeadlessBackend hb(e);
    scenes::registerAll(e);
    ASSERT_TRUE(e.loadSceneNow(scenes::kIntro));
    EXPECT_TRUE(hb.runUntil([&] { return e.activeScene().name() == scenes::kMenu; }, 10.0));
    // The intro's animation lets the menu in at 0.25 s, not before.
    EXPECT_GE(e.time().time, 0.25);
    EXPECT_LT(e.time().time, 0.4);
}
