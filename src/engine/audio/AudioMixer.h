#pragma once
// Mixes playing voices into interleaved stereo float frames at 44.1 kHz. No device and no clock
// of its own: whoever pulls sound (the audio device, a test) calls mix().
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioMixer {
public:
    using VoiceId = std::uint64_t;

    /// Starts a voice at a frame of the clip; returns its id (never 0).
    VoiceId play(std::shared_ptr<const AudioClip> clip, float gain, bool loop, int startFrame = 0);
    void setGain(VoiceId id, float gain);
    void setPaused(VoiceId id, bool paused);
    void stop(VoiceId id);
    void stopAll();
    /// Whether the voice still has sound to give.
    bool isPlaying(VoiceId id) const;
    int voiceCount() const { return static_cast<int>(voices_.size()); }

    /// Writes frames stereo frames (2 * frames floats) of every voice times masterGain, clipped
    /// to -1..1. Finished voices are dropped.
    void mix(float* out, int frames, float masterGain = 1.0f);

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        float gain;
        bool loop;
        bool paused;
        int position;
    };
    std::vector<Voice> voices_;
    VoiceId next_ = 1;
};

}  // namespace engine
