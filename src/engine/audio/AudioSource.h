#pragma once
// Plays clips from an object: one main clip (play, pause, stop, loop) and any number of
// overlapping one-shots. A source sounds only while it runs: disabling it or hiding its object
// stops it, and enabling it again starts the clip from the top when playOnAwake is set.
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioSource() = default;
    /// Copies the settings, not what is playing.
    AudioSource(const AudioSource& other);

    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;      ///< 0..1, applies to the clip and one-shots, also while they play
    bool loop = false;
    bool playOnAwake = true;  ///< plays the clip whenever the source starts running
    bool mute = false;

    /// Plays the clip from the start (replacing the clip's previous playing).
    void play();
    /// Stops the clip and every one-shot.
    void stop();
    /// Pauses the clip where it is; unPause() goes on from there.
    void pause();
    void unPause();
    /// Plays a clip once over whatever plays, at volume times volumeScale.
    void playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
    void playOneShot(const AudioClip* oneShot, float volumeScale = 1.0f) {
        if (oneShot) playOneShot(oneShot->share(), volumeScale);
    }
    /// The clip or a one-shot is sounding.
    bool isPlaying() const;
    /// Seconds into the clip.
    float time() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class Audio;
    bool canPlay(const char* what) const;
    Audio::VoiceId main_ = 0;
    std::vector<Audio::VoiceId> oneShots_;
};

}  // namespace engine
