#pragma once
// The sound of one engine: the listener volume and every voice that AudioSources play. Whether
// a voice is playing, and how far it is, follows the engine's unscaled clock, so game logic is
// the same with a sound card, with a silent device and headless (where nothing is heard).
// When an output is connected (the window backend's AudioDevice), voices are also mixed for it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

class Engine;
class AudioSource;

class Audio {
public:
    using VoiceId = std::uint64_t;

    explicit Audio(Engine& engine) : engine_(&engine) {}
    static Audio& of(Engine& engine);
    static Audio& current();

    /// Master volume of everything heard, 0..1 (0 mutes the game).
    float listenerVolume = 1.0f;

    // ---- Voices, used by AudioSource ----
    /// Starts a clip from a point in it (seconds); gain is owner volume times scale.
    VoiceId start(const AudioSource* owner, std::shared_ptr<const AudioClip> clip, float scale, bool loop,
                  float fromSeconds = 0.0f);
    void stop(VoiceId id);
    void pause(VoiceId id);
    void resume(VoiceId id);
    /// Sounding now: started, not stopped, not paused, and (unless looping) not past its end.
    bool isPlaying(VoiceId id) const;
    bool isPaused(VoiceId id) const;
    /// Seconds into the clip (wrapped for a loop).
    float position(VoiceId id) const;
    /// Voices sounding now.
    int playingCount() const;
    /// The clips of the voices sounding now, in the order they started (tests, diagnostics).
    std::vector<const AudioClip*> playingClips() const;

    // ---- Output ----
    /// Connects or disconnects an output; voices started while connected are mixed for it.
    void setOutput(bool connected);
    bool hasOutput() const { return output_; }
    /// Mixes the next frames of sound (stereo, 2 * frames floats) for the output.
    void mix(float* out, int frames);

private:
    struct Voice {
        VoiceId id;
        const AudioSource* owner;
        std::shared_ptr<const AudioClip> clip;
        float scale;
        bool loop;
        bool paused;
        double startedAt;  // unscaled time when it last started or resumed
        double offset;     // seconds into the clip at startedAt
        AudioMixer::VoiceId out;
    };
    double now() const;
    double positionOf(const Voice& v) const;
    bool ended(const Voice& v) const;
    const Voice* find(VoiceId id) const;
    Voice* find(VoiceId id);
    void prune();

    Engine* engine_;
    std::vector<Voice> voices_;
    AudioMixer mixer_;
    VoiceId next_ = 1;
    bool output_ = false;
};

}  // namespace engine
