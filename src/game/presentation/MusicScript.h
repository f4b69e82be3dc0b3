#pragma once
// The menu music. The first one made keeps playing across scene loads; the copy that comes with
// every later load of the menu scene removes itself. Starting a game pauses it and the main menu
// resumes it.
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
}

namespace tycoon {

class MusicScript : public engine::Component {
public:
    static inline thread_local MusicScript* instance = nullptr;
    engine::AudioSource* audioSource = nullptr;

    void awake() override;
    void onDestroy() override;
    void pause();
    void resume();
};

}  // namespace tycoon
