/*
 * Sums voices into a stereo float buffer, moving each one on by the frames it is asked for, with
 * no clock of its own. Voices that reach their end are dropped after a mix, and calls with an id
 * that is gone do nothing.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>

namespace engine {

AudioMixer::VoiceId AudioMixer::play(std::shared_ptr<const AudioClip> clip, float gain, bool loop, int startFrame) {
    // An empty looping clip would wrap to frame 0 and read a sample that does not exist.
    if (!clip || clip->frames() == 0) return 0;
    const VoiceId id = next_++;
    voices_.push_back({id, std::move(clip), gain, loop, false, std::max(0, startFrame)});
    return id;
}

void AudioMixer::setGain(VoiceId id, float gain) {
    for (auto& v : voices_)
        if (v.id == id) v.gain = gain;
}

void AudioMixer::setPaused(VoiceId id, bool paused) {
    for (auto& v : voices_)
        if (v.id == id) v.paused = paused;
}

void AudioMixer::stop(VoiceId id) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; }), voices_.end());
}

void AudioMixer::stopAll() { voices_.clear(); }

// A paused voice counts as playing here, unlike in Audio.
bool AudioMixer::isPlaying(VoiceId id) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
}

void AudioMixer::mix(float* out, int frames, float masterGain) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    for (auto& v : voices_) {
        if (v.paused) continue;
        const AudioClip& c = *v.clip;
        const int length = c.frames();
        const float g = v.gain * masterGain;
        for (int f = 0; f < frames; ++f) {
            if (v.position >= length) {
                // Wrapping inside the buffer leaves no gap: a three-frame loop at frame 2 fills
                // four frames with 2, 0, 1, 2.
                if (!v.loop) break;
                v.position = 0;
            }
            out[2 * f] += c.sample(v.position, 0) * g;
            out[2 * f + 1] += c.sample(v.position, 1) * g;
            ++v.position;
        }
    }
    // Limited only after all voices are added, so two at 0.7 give 1.0, not 1.4.
    for (size_t i = 0; i < static_cast<size_t>(frames) * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return !v.loop && v.position >= v.clip->frames(); }),
                  voices_.end());
}

}  // namespace engine
