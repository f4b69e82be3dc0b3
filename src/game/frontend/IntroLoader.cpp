/*
 * Keeps one background load in asyncLoad, which EnableScene later releases; before the load
 * exists, that call does nothing.
 */
#include "game/frontend/IntroLoader.h"

#include "engine/core/Engine.h"

namespace tycoon {

IntroLoader::IntroLoader() {
    registerMethod("LoadSceneAfterAnimation", &IntroLoader::LoadSceneAfterAnimation);
    registerMethod("EnableScene", &IntroLoader::EnableScene);
    registerRoutine("LoadSceneAsync", &IntroLoader::LoadSceneAsync);
}

void IntroLoader::LoadSceneAfterAnimation() { startCoroutine("LoadSceneAsync", sceneToLoad); }

engine::Routine IntroLoader::LoadSceneAsync(std::string scene) {
    asyncLoad = engine().loadSceneAsync(scene);
    if (!asyncLoad) co_return;
    // Switched off before the first wait, so the scene can't take over before EnableScene allows
    // it.
    asyncLoad->allowSceneActivation = false;
    while (!asyncLoad->isDone) co_await engine::NextFrame{};
}

void IntroLoader::EnableScene() {
    if (asyncLoad) asyncLoad->allowSceneActivation = true;
}

}  // namespace tycoon
