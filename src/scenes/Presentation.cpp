#include "scenes/Presentation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/presentation/PerformanceUtilScript.h"
#include "game/ui/InputManager.h"
#include "scenes/Sounds.h"

namespace scenes {

void addPresentation(engine::Scene& scene, SceneMusic music) {
    scene.createObject("InputManager").addComponent<tycoon::InputManager>();
    addSoundEffects(scene);
    if (music == SceneMusic::Menu) addMenuMusic(scene);
    else addGameMusic(scene);
    scene.createObject("PerformanceUtil").addComponent<tycoon::PerformanceUtilScript>();
}

}  // namespace scenes
