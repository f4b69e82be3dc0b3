#pragma once
// A small synthesis kit for the game's sounds, made at start-up: tones, sweeps, noise,
// envelopes, and ways to put them together. Samples are mono floats at 44.1 kHz.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class Random;

namespace synth {

enum class Wave { Sine, Square, Triangle, Saw };

/// A steady tone.
std::vector<float> tone(float frequency, float seconds, Wave wave = Wave::Sine, float amplitude = 0.5f);
/// A tone gliding from one frequency to another (exponentially, as pitch is heard).
std::vector<float> sweep(float fromFrequency, float toFrequency, float seconds, Wave wave = Wave::Sine,
                         float amplitude = 0.5f);
/// A tone whose frequency follows a function of the time in seconds (sirens, vibrato, bends).
std::vector<float> glide(const std::function<float(float)>& frequencyAt, float seconds, Wave wave = Wave::Sine,
                         float amplitude = 0.5f);

/// One partial of a struck sound: a multiple of the fundamental and its loudness.
struct Partial {
    float ratio;
    float amplitude;
};
/// A struck or plucked sound (bells, coins, clicks, plucked strings): sine partials that ring
/// out exponentially, the higher ones sooner. decay is the fundamental's time to fall to 1/e.
std::vector<float> strike(float frequency, std::initializer_list<Partial> partials, float seconds, float decay);

/// White noise drawn from the engine's seeded random source, so sounds replay by seed.
std::vector<float> noise(float seconds, Random& random, float amplitude = 0.5f);
/// Silence.
std::vector<float> silence(float seconds);
/// Shapes the sound's loudness: rises over attack, falls to sustain over decay, holds, and
/// falls to zero over the last release seconds.
void envelope(std::vector<float>& samples, float attack, float decay, float sustain, float release);
/// Fades the sound out exponentially: falls to 1/e every timeConstant seconds.
void decay(std::vector<float>& samples, float timeConstant);
/// One-pole filters: keep what lies below (lowPass) or above (highPass) the cutoff frequency.
void lowPass(std::vector<float>& samples, float cutoff);
void highPass(std::vector<float>& samples, float cutoff);
/// Adds a sound into another at a time, scaled by gain. The target grows to fit, or, with
/// wrap, what runs past its end comes round to its start (for seamless loops).
void addAt(std::vector<float>& target, const std::vector<float>& sound, float atSeconds, float gain = 1.0f,
           bool wrap = false);
/// Blends the last seconds of a loop into its start, so it repeats without a click; the sound
/// gets that much shorter.
void closeLoop(std::vector<float>& samples, float seconds);
/// The frequency of a note by its MIDI number (69 is A4, 440 Hz).
float note(int midi);
/// Sum of two sounds (the longer one's length).
std::vector<float> mix(const std::vector<float>& a, const std::vector<float>& b);
/// One sound after the other.
std::vector<float> concat(const std::vector<float>& a, const std::vector<float>& b);
/// Scales the sound so its loudest sample has this magnitude.
void normalize(std::vector<float>& samples, float peak = 0.9f);
/// A mono clip of the samples.
std::shared_ptr<AudioClip> clip(std::string name, std::vector<float> samples);

}  // namespace synth
}  // namespace engine
