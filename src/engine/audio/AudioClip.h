#pragma once
// A sound in memory: 16-bit samples at 44.1 kHz, mono or stereo (interleaved). Clips are
// synthesised at start-up (see Synth.h) or decoded from Ogg Vorbis files; other sample rates
// are converted on load so the mixer works at one rate. 16 bits is what the sound card gets in
// the end; kept as floats the game's music and sounds took twice the memory for nothing heard.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    static constexpr int kSampleRate = 44100;

    /// A clip of float samples in -1..1 (interleaved when stereo) at sampleRate, kept rounded
    /// to 16 bits (beyond -1..1 clipped).
    static std::shared_ptr<AudioClip> fromSamples(std::string name, std::vector<float> samples, int channels = 1,
                                                  int sampleRate = kSampleRate);
    /// A clip of 16-bit samples.
    static std::shared_ptr<AudioClip> fromInt16(std::string name, const std::vector<std::int16_t>& samples,
                                                int channels = 1, int sampleRate = kSampleRate);
    /// Decodes an Ogg Vorbis file; null with a message in error when it cannot.
    static std::shared_ptr<AudioClip> loadOgg(const std::filesystem::path& path, std::string* error = nullptr);
    static std::shared_ptr<AudioClip> loadOggFromMemory(std::string name, std::string_view bytes,
                                                        std::string* error = nullptr);

    std::string name;

    int channels() const { return channels_; }
    /// Samples per channel.
    int frames() const { return channels_ > 0 ? static_cast<int>(pcm_.size()) / channels_ : 0; }
    /// Seconds.
    float length() const { return static_cast<float>(frames()) / kSampleRate; }
    /// Interleaved samples at kSampleRate, as kept.
    const std::vector<std::int16_t>& pcm() const { return pcm_; }
    /// The same as floats in -1..1: a copy, for looking at a sound.
    std::vector<float> samples() const;
    /// Sample of a channel at a frame (a mono clip gives the same value on every channel).
    float sample(int frame, int channel) const {
        return static_cast<float>(pcm_[static_cast<size_t>(frame) * channels_ + (channels_ == 1 ? 0 : channel)]) *
               (1.0f / 32768.0f);
    }

    /// Owning pointer when the clip is owned by one; otherwise one that does not own it.
    std::shared_ptr<const AudioClip> share() const;

private:
    std::vector<std::int16_t> pcm_;
    int channels_ = 1;
};

}  // namespace engine
