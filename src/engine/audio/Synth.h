#pragma once
// A small synthesis kit for the game's sounds, made at start-up: tones, sweeps, noise,
// envelopes, and ways to put them together. Samples are mono floats at 44.1 kHz.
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
/// White noise drawn from the engine's seeded random source, so sounds replay by seed.
std::vector<float> noise(float seconds, Random& random, float amplitude = 0.5f);
/// Silence.
std::vector<float> silence(float seconds);
/// Shapes the sound's loudness: rises over attack, falls to sustain over decay, holds, and
/// falls to zero over the last release seconds.
void envelope(std::vector<float>& samples, float attack, float decay, float sustain, float release);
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
