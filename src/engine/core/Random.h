#pragma once
// The one seeded random source. Everything the game draws goes through it, so a seed replays
// a whole game. Ranges are mapped by hand (not std distributions) so results are the same
// with every standard library.
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 0) { setSeed(seed); }

    /// Restarts the sequence from this seed.
    void setSeed(std::uint64_t seed);
    /// The next raw 64-bit value.
    std::uint64_t next();
    /// A whole number from min (inclusive) to max (exclusive); min when max <= min.
    int range(int min, int max);
    /// A float from min to max, both inclusive.
    float range(float min, float max);
    /// A float from 0 to 1, both inclusive.
    float value();

private:
    std::uint64_t s_[4]{};
};

}  // namespace engine
