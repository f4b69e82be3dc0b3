#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace engine::synth {

namespace {
constexpr double kTwoPi = 6.283185307179586;

size_t framesOf(float seconds) { return seconds > 0 ? static_cast<size_t>(std::lround(seconds * AudioClip::kSampleRate)) : 0; }

float waveAt(Wave wave, double phase) {  // phase in cycles, 0..1
    switch (wave) {
        case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * phase));
        case Wave::Square: return phase < 0.5 ? 1.0f : -1.0f;
        case Wave::Triangle: return static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
        case Wave::Saw: return static_cast<float>(2 * phase - 1);
    }
    return 0.0f;
}

std::vector<float> oscillate(float from, float to, float seconds, Wave wave, float amplitude) {
    const size_t n = framesOf(seconds);
    std::vector<float> out(n);
    double phase = 0;
    const double ratio = from > 0 && to > 0 ? static_cast<double>(to) / from : 1.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
        const double f = from > 0 && to > 0 ? from * std::pow(ratio, t) : from + (to - from) * t;
        out[i] = amplitude * waveAt(wave, phase);
        phase += f / AudioClip::kSampleRate;
        phase -= std::floor(phase);
    }
    return out;
}
}  // namespace

std::vector<float> tone(float frequency, float seconds, Wave wave, float amplitude) {
    return oscillate(frequency, frequency, seconds, wave, amplitude);
}

std::vector<float> sweep(float fromFrequency, float toFrequency, float seconds, Wave wave, float amplitude) {
    return oscillate(fromFrequency, toFrequency, seconds, wave, amplitude);
}

std::vector<float> noise(float seconds, Random& random, float amplitude) {
    std::vector<float> out(framesOf(seconds));
    for (float& s : out) s = amplitude * random.range(-1.0f, 1.0f);
    return out;
}

std::vector<float> silence(float seconds) { return std::vector<float>(framesOf(seconds), 0.0f); }

void envelope(std::vector<float>& samples, float attack, float decay, float sustain, float release) {
    const auto n = static_cast<double>(samples.size());
    const double a = std::max(0.0f, attack) * AudioClip::kSampleRate, d = std::max(0.0f, decay) * AudioClip::kSampleRate;
    const double r = std::max(0.0f, release) * AudioClip::kSampleRate;
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto x = static_cast<double>(i);
        double g;
        if (x < a) g = x / a;
        else if (x < a + d) g = 1.0 - (1.0 - sustain) * (x - a) / d;
        else g = sustain;
        if (x > n - r) g *= std::max(0.0, (n - x) / r);
        samples[i] = static_cast<float>(samples[i] * g);
    }
}

std::vector<float> mix(const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<float> out(std::max(a.size(), b.size()), 0.0f);
    for (size_t i = 0; i < a.size(); ++i) out[i] += a[i];
    for (size_t i = 0; i < b.size(); ++i) out[i] += b[i];
    return out;
}

std::vector<float> concat(const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<float> out(a);
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

void normalize(std::vector<float>& samples, float peak) {
    float m = 0;
    for (float s : samples) m = std::max(m, std::abs(s));
    if (m <= 0) return;
    for (float& s : samples) s *= peak / m;
}

std::shared_ptr<AudioClip> clip(std::string name, std::vector<float> samples) {
    return AudioClip::fromSamples(std::move(name), std::move(samples), 1);
}

}  // namespace engine::synth
