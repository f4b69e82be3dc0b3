/*
 * Builds clips of interleaved 16-bit samples at the mixer's rate from floats, 16-bit samples or
 * Ogg Vorbis data. A file is read whole, decoded in memory and handed on as 16-bit samples. Those
 * are stored unchanged when the rate already fits; otherwise they go through floats and
 * fromSamples, where the resampling is done.
 */
#include "engine/audio/AudioClip.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace engine {

namespace {
// Linear resampling to the mixer's rate; enough for short game sounds.
std::vector<float> resample(const std::vector<float>& in, int channels, int fromRate) {
    if (fromRate == AudioClip::kSampleRate || in.empty()) return in;
    const size_t inFrames = in.size() / static_cast<size_t>(channels);
    // 100 frames at 22050 Hz become 200, read in steps of 0.5 input frames.
    const auto outFrames = static_cast<size_t>(static_cast<double>(inFrames) * AudioClip::kSampleRate / fromRate);
    std::vector<float> out(outFrames * static_cast<size_t>(channels));
    const double step = static_cast<double>(fromRate) / AudioClip::kSampleRate;
    for (size_t f = 0; f < outFrames; ++f) {
        const double pos = static_cast<double>(f) * step;
        const auto i0 = static_cast<size_t>(pos);
        // The last output frames can fall past the last input frame. In that example frame 199
        // reads at 99.5, and with no frame 100 to blend with, frame 99 is used twice.
        const size_t i1 = std::min(i0 + 1, inFrames - 1);
        const auto t = static_cast<float>(pos - static_cast<double>(i0));
        for (int c = 0; c < channels; ++c)
            out[f * channels + c] = in[i0 * channels + c] * (1 - t) + in[i1 * channels + c] * t;
    }
    return out;
}
std::int16_t toInt16(float s) {
    // -1 maps to -32768, but +1 would give 32768, one more than 16 bits hold, so it is cut to
    // 32767.
    return static_cast<std::int16_t>(std::clamp(std::lrint(s * 32768.0f), -32768L, 32767L));
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    // Any count other than 2 is taken as mono.
    clip->channels_ = channels == 2 ? 2 : 1;
    // Drops an incomplete last frame: five stereo samples become four, so each frame has both
    // channels.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(clip->channels_));
    // A rate of zero or less gives an empty clip, not null; Audio and the mixer start no voice for
    // it.
    if (sampleRate <= 0) return clip;
    if (sampleRate != kSampleRate) samples = resample(samples, clip->channels_, sampleRate);
    clip->pcm_.resize(samples.size());
    std::transform(samples.begin(), samples.end(), clip->pcm_.begin(), toInt16);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromInt16(std::string name, const std::vector<std::int16_t>& samples,
                                                int channels, int sampleRate) {
    if (sampleRate == kSampleRate) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = std::move(name);
        clip->channels_ = channels == 2 ? 2 : 1;
        clip->pcm_.assign(samples.begin(), samples.end() - static_cast<std::ptrdiff_t>(samples.size() % clip->channels_));
        return clip;
    }
    std::vector<float> f(samples.size());
    // Divides by the same 32768 that toInt16 multiplies by, so the level is unchanged by the trip
    // through floats.
    std::transform(samples.begin(), samples.end(), f.begin(), [](std::int16_t s) { return static_cast<float>(s) / 32768.0f; });
    return fromSamples(std::move(name), std::move(f), channels, sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::loadOggFromMemory(std::string name, std::string_view bytes, std::string* error) {
    int channels = 0, rate = 0;
    short* data = nullptr;
    // Returns frames per channel, negative on failure. The samples are allocated by the decoder
    // and must be freed here on every path.
    const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &channels, &rate, &data);
    if (frames < 0 || !data || channels < 1 || rate <= 0) {
        std::free(data);
        if (error) *error = name + ": not an Ogg Vorbis sound";
        return nullptr;
    }
    // More than two channels fold into the first two.
    const int kept = std::min(channels, 2);
    std::vector<std::int16_t> pcm(static_cast<size_t>(frames) * kept);
    // With six channels, frame 10 is read from data[60] and data[61] and written to pcm[20] and
    // pcm[21].
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < kept; ++c) pcm[static_cast<size_t>(f) * kept + c] = data[static_cast<size_t>(f) * channels + c];
    std::free(data);
    return fromInt16(std::move(name), pcm, kept, rate);
}

std::shared_ptr<AudioClip> AudioClip::loadOgg(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path.string();
        return nullptr;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto clip = loadOggFromMemory(path.stem().string(), bytes, &why);
    // Replaces the decoder's message, which has only the file's stem, with one that gives the full
    // path.
    if (!clip && error) *error = path.string() + ": not an Ogg Vorbis sound";
    return clip;
}

std::vector<float> AudioClip::samples() const {
    std::vector<float> out(pcm_.size());
    std::transform(pcm_.begin(), pcm_.end(), out.begin(), [](std::int16_t s) { return static_cast<float>(s) / 32768.0f; });
    return out;
}

std::shared_ptr<const AudioClip> AudioClip::share() const {
    // Succeeds only when a shared_ptr already owns the clip.
    if (auto owned = weak_from_this().lock()) return owned;
    // The aliasing constructor with an empty owner makes a pointer that counts no references, so
    // the caller must keep the clip alive for as long as the pointer is used.
    return std::shared_ptr<const AudioClip>(std::shared_ptr<const AudioClip>(), this);
}

}  // namespace engine
