#pragma once
// The menu music. The first one made keeps playing across scene loads; the copy that comes with
// every later load of the menu scene removes itself. Starting a game pauses it and the main menu
// resumes it.
#include "engine/core/Component.h"
#include "game/session/GameSession.h"

namespace engine {
class AudioSource;
}

namespace tycoon {

class MusicScript : public engine::Component {
public:
    static MusicScript*& instance() { return GameSession::current().instance<MusicScript>(); }
    engine::AudioSource* audioSource = nullptr;

    void awake() override;
    void onDestroy() override;
    void pause();
    void resume();
};

}  // namespace tycoon
