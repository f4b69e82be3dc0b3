#pragma once
// The game scene's music: heard only while the game is paused. Its source is switched on and
// off by a check every 29 frames, so pausing brings the music in within a second.
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
}

namespace tycoon {

class GameMusicScript : public engine::Component {
public:
    engine::AudioSource* audioSource = nullptr;
    int counter = 1;

    void awake() override;
    void update() override;
};

}  // namespace tycoon
