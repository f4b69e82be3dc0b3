#pragma once
// The game scene's music: heard only while the game is paused. Its source is switched on and
// off by a check every 29 frames, so pausing brings the music in within a second. The clip is
// made by the first check that finds the game paused: most games are never paused, and the
// music held from the start was megabytes nobody heard.
#include <functional>
#include <memory>

#include "engine/core/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
}

namespace tycoon {

class GameMusicScript : public engine::Component {
public:
    engine::AudioSource* audioSource = nullptr;
    int counter = 1;
    /// Makes the music, once, when the source has no clip yet (null: nothing to make).
    std::function<std::shared_ptr<engine::AudioClip>()> music;

    void awake() override;
    void update() override;
};

}  // namespace tycoon
