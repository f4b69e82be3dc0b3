#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Timeline.h"
#include "game/frontend/IntroLoader.h"
#include "scenes/Presentation.h"
#include "scenes/Scenes.h"

namespace scenes {
namespace {

// The intro plays for 2.5 s; the menu loads behind it from 0.3 s and takes over at 2 s.
constexpr float kLoadAt = 0.3f;
constexpr float kEnableAt = 2.0f;
constexpr float kLength = 2.5f;

void buildIntro(engine::Scene& scene) {
    engine::GameObject& intro = scene.createObject("Intro");
    auto& loader = intro.addComponent<tycoon::IntroLoader>();
    loader.sceneToLoad = kMenu;
    auto& anim = intro.addComponent<engine::Timeline>();
    anim.events = {{kLoadAt, "LoadSceneAfterAnimation"}, {kEnableAt, "EnableScene"}};
    anim.length = kLength;
}

void buildMenu(engine::Scene& scene) {
    // The menu's screens join this root as they are built.
    scene.createObject("Menu");
    addPresentation(scene, SceneMusic::Menu);
}

}  // namespace

void registerAll(engine::Engine& engine) {
    engine.registerScene(kIntro, buildIntro);
    engine.registerScene(kMenu, buildMenu);
    engine.registerScene(kGame, buildGame);
}

}  // namespace scenes
