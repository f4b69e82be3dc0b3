// The loader of prepared objects: the copy comes 0.2 s after the first frame and goes with the
// loader; a name that is no resource makes nothing, whatever it holds.
#include <gtest/gtest.h>

#include <string>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "game/ui/ResourceLoaderScript.h"

namespace {

struct ResourceLoader : ::testing::Test {
    engine::Engine e{1};
    engine::HeadlessBackend hb{e};
    void SetUp() override {
        engine::ResourceRegistry::instance().add("Other/Sparkles",
                                                 [](engine::Scene& s) -> engine::GameObject& { return s.createObject("Sparkles"); });
    }
    void TearDown() override { engine::ResourceRegistry::instance().remove("Other/Sparkles"); }
    tycoon::ResourceLoaderScript& loader(const std::string& name) {
        auto& l = e.createObject("Loader").addComponent<tycoon::ResourceLoaderScript>();
        l.resourceName = name;
        return l;
    }
};

TEST_F(ResourceLoader, TheCopyComesAfterAFifthOfASecondAndGoesWithTheLoader) {
    auto& l = loader("Sparkles");
    hb.runFor(0.15);
    EXPECT_EQ(e.find("Sparkles"), nullptr);
    hb.runFor(0.1);
    ASSERT_NE(e.find("Sparkles"), nullptr);
    EXPECT_EQ(l.loaded(), e.find("Sparkles"));
    e.destroy(l.gameObject());
    hb.runFrames(1);
    EXPECT_EQ(e.find("Sparkles"), nullptr);

    // A copy taken away first leaves its loader nothing to take away.
    auto& again = loader("Sparkles");
    hb.runFor(0.3);
    ASSERT_NE(again.loaded(), nullptr);
    e.destroy(*again.loaded());
    hb.runFrames(1);
    EXPECT_EQ(again.loaded(), nullptr);
    e.destroy(again.gameObject());
    hb.runFrames(1);
}

TEST_F(ResourceLoader, ANameOutsideTheResourcesMakesNothing) {
    const std::string names[] = {"../Other/Sparkles", "", std::string(10240, 'x'), "Sparkles/../Sparkles", std::string("Sparkles\0", 9),
                                 "Sparkles\n", "sparkles", "/etc/passwd"};
    const size_t before = e.activeScene().objects().size();
    for (const std::string& name : names) loader(name);
    hb.runFor(0.5);
    EXPECT_EQ(e.find("Sparkles"), nullptr);
    EXPECT_EQ(e.activeScene().objects().size(), before + std::size(names)) << "only the loaders themselves";
}

}  // namespace
