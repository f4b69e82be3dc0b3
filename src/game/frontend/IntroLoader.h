#pragma once
// Loads the scene after the intro in the background while the intro plays, and lets it take
// over when the intro allows. The intro's animation calls both operations by name.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace tycoon {

class IntroLoader : public engine::Component {
public:
    IntroLoader();

    std::string sceneToLoad;  ///< the scene that follows the intro
    float speed = 1;          ///< authored; loading does not use it

    /// Starts loading sceneToLoad in the background, held back.
    void LoadSceneAfterAnimation();
    /// Routine: starts the held-back load and waits frame by frame until it is done.
    engine::Routine LoadSceneAsync(std::string scene);
    /// Lets the loaded scene replace the intro; nothing happens before a load started.
    void EnableScene();

    /// The load under way, or null.
    const std::shared_ptr<engine::AsyncLoad>& loadInProgress() const { return asyncLoad; }

private:
    std::shared_ptr<engine::AsyncLoad> asyncLoad;
};

}  // namespace tycoon
