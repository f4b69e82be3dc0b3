/*
 * Makes sounds as plain vectors of samples and reworks them. The generators return a new vector,
 * the shaping functions change the one they are given, and clip() hands the result over as an
 * AudioClip. Lengths and times given in seconds become sample counts through framesOf. Levels are
 * not limited to -1..1 on the way, so a sum of loud sounds can go past that until normalize scales
 * it.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace engine::synth {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// Rounds to the nearest sample: 0.002 s is 88.2 samples and gives 88. Zero, negative and NaN
// lengths give 0, so the generators return an empty sound for them.
size_t framesOf(float seconds) { return seconds > 0 ? static_cast<size_t>(std::lround(seconds * AudioClip::kSampleRate)) : 0; }

// At phase 0 the sine starts at 0, the square at 1, the triangle and the saw at -1. The triangle
// climbs to 1 at phase 0.5 and falls back: 0.25 and 0.75 both give 0.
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
    // The frequency moves by a constant factor per sample (by a constant step when an end is 0).
    const bool geometric = from > 0 && to > 0;
    // There are n - 1 moves between n samples, so f reaches the end frequency on the last one.
    // From 100 to 400 Hz in 3 samples the factor is 2: 100, 200, 400. The fallback to 1 avoids
    // dividing by zero for a single sample.
    const double span = n > 1 ? static_cast<double>(n - 1) : 1.0;
    const double factor = geometric ? std::pow(static_cast<double>(to) / from, 1.0 / span) : 1.0;
    const double step = geometric ? 0.0 : (static_cast<double>(to) - from) / span;
    double f = from;
    for (size_t i = 0; i < n; ++i) {
        out[i] = amplitude * waveAt(wave, phase);
        // The phase is summed step by step, not computed as frequency times time, so a changing
        // frequency bends the wave without a jump.
        phase += f / AudioClip::kSampleRate;
        if (phase >= 1.0) phase -= std::floor(phase);
        f = geometric ? f * factor : f + step;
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

std::vector<float> glide(const std::function<float(float)>& frequencyAt, float seconds, Wave wave, float amplitude) {
    const size_t n = framesOf(seconds);
    std::vector<float> out(n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        out[i] = amplitude * waveAt(wave, phase);
        phase += frequencyAt(static_cast<float>(i) / AudioClip::kSampleRate) / AudioClip::kSampleRate;
        // The callback may return a negative frequency, which runs the wave backwards; floor
        // brings the phase back into 0..1 from either side, so -0.25 becomes 0.75.
        if (phase >= 1.0 || phase < 0.0) phase -= std::floor(phase);
    }
    return out;
}

std::vector<float> strike(float frequency, std::initializer_list<Partial> partials, float seconds, float decayTime) {
    const size_t n = framesOf(seconds);
    std::vector<double> acc(n, 0.0);
    for (const Partial& p : partials) {
        const double f = static_cast<double>(frequency) * p.ratio;
        if (f <= 0 || f >= AudioClip::kSampleRate / 2.0) continue;  // above what can be played
        // A sine by the two-term recurrence, faded by a per-sample factor: no sin() per sample.
        const double w = kTwoPi * f / AudioClip::kSampleRate;
        // Higher partials die sooner: at ratio 4 the time constant is divided by 4^0.7, about 2.6.
        // Ratios below 1 count as 1, so they ring no longer than the fundamental. The floor of
        // 1e-4 s keeps the division in fade away from zero.
        const double tau = std::max(1e-4, static_cast<double>(decayTime) / std::pow(std::max(1.0f, p.ratio), 0.7));
        const double fade = std::exp(-1.0 / (tau * AudioClip::kSampleRate));
        const double c = 2 * std::cos(w);
        // The recurrence is seeded with sin(0) and sin(-w). After the shift in the loop y2 holds
        // sin(i * w), so each partial starts at 0.
        double y1 = 0, y2 = -std::sin(w), g = p.amplitude;
        for (size_t i = 0; i < n; ++i) {
            const double y = c * y1 - y2;
            y2 = y1;
            y1 = y;
            acc[i] += g * y2;
            g *= fade;
        }
    }
    // A 2 ms onset so the strike does not start with a click.
    const size_t onset = std::min(n, framesOf(0.002f));
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<float>(acc[i] * (i < onset ? static_cast<double>(i) / static_cast<double>(onset) : 1.0));
    return out;
}

// Draws once per sample, so changing the length also shifts what later users of the same Random
// receive.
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
        // With a zero attack or decay its branch is never taken, so neither division can be by
        // zero.
        if (x < a) g = x / a;
        else if (x < a + d) g = 1.0 - (1.0 - sustain) * (x - a) / d;
        else g = sustain;
        // The release is measured back from the end and multiplies whatever stage is running, so a
        // sound too short for its attack and decay still fades. With a release of 10 samples the
        // last one keeps a tenth of its level.
        if (x > n - r) g *= std::max(0.0, (n - x) / r);
        samples[i] = static_cast<float>(samples[i] * g);
    }
}

void decay(std::vector<float>& samples, float timeConstant) {
    if (timeConstant <= 0) return;
    const double fade = std::exp(-1.0 / (static_cast<double>(timeConstant) * AudioClip::kSampleRate));
    double g = 1;
    for (float& s : samples) {
        s = static_cast<float>(s * g);
        g *= fade;
    }
}

// The output moves a share a of the way to the input on each sample, starting from silence. A
// cutoff of 1000 Hz gives a of about 0.13; a cutoff of 0 gives silence.
void lowPass(std::vector<float>& samples, float cutoff) {
    const double a = 1 - std::exp(-kTwoPi * cutoff / AudioClip::kSampleRate);
    double y = 0;
    for (float& s : samples) {
        y += a * (s - y);
        s = static_cast<float>(y);
    }
}

// Runs the same follower as lowPass and keeps what it leaves over, so a constant offset dies away
// and a cutoff of 0 changes nothing.
void highPass(std::vector<float>& samples, float cutoff) {
    const double a = 1 - std::exp(-kTwoPi * cutoff / AudioClip::kSampleRate);
    double low = 0;
    for (float& s : samples) {
        low += a * (s - low);
        s = static_cast<float>(s - low);
    }
}

void addAt(std::vector<float>& target, const std::vector<float>& sound, float atSeconds, float gain, bool wrap) {
    const size_t at = framesOf(atSeconds);
    if (wrap && !target.empty()) {
        const size_t n = target.size();
        // A start past the end wraps too. With a target of 10 samples, 7 samples placed at 8 fill
        // 8 and 9, then 0 to 4; a sound longer than the target goes round again over itself.
        size_t to = at % n;
        for (size_t from = 0; from < sound.size();) {
            const size_t run = std::min(sound.size() - from, n - to);
            for (size_t i = 0; i < run; ++i) target[to + i] += gain * sound[from + i];
            from += run;
            to = 0;
        }
        return;
    }
    if (target.size() < at + sound.size()) target.resize(at + sound.size(), 0.0f);
    for (size_t i = 0; i < sound.size(); ++i) target[at + i] += gain * sound[i];
}

void closeLoop(std::vector<float>& samples, float seconds) {
    // At most half the sound is blended, so head and tail never overlap.
    const size_t k = std::min(framesOf(seconds), samples.size() / 2);
    if (k == 0) return;
    const size_t n = samples.size() - k;
    // The tail fades out over the head as the head fades in: equal power for uncorrelated sound.
    for (size_t i = 0; i < k; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(k);
        // Sample 0 becomes the old sample n, the one that followed the new last sample, so the
        // jump back to the start is continuous. With 100 samples and k of 10, the old sample 90
        // lands at 0 and 90 samples remain.
        samples[i] = static_cast<float>(samples[i] * std::sin(t * kTwoPi / 4) + samples[n + i] * std::cos(t * kTwoPi / 4));
    }
    samples.resize(n);
}

float note(int midi) { return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0)); }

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
    // Silence has no peak to scale by and stays as it is. Quiet sounds are raised as well as loud
    // ones lowered: a peak of 0.45 with a target of 0.9 doubles every sample.
    if (m <= 0) return;
    for (float& s : samples) s *= peak / m;
}

std::shared_ptr<AudioClip> clip(std::string name, std::vector<float> samples) {
    return AudioClip::fromSamples(std::move(name), std::move(samples), 1);
}

}  // namespace engine::synth
