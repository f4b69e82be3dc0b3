#pragma once
// Small numeric helpers with the exact rounding the game relies on.
#include <cmath>

namespace engine {

/// Nearest whole number; a tie goes to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline int roundToInt(float value) { return static_cast<int>(std::nearbyint(value)); }
inline int roundToInt(double value) { return static_cast<int>(std::nearbyint(value)); }

/// Positive remainder of a float division (the result has the sign of the divisor).
inline float repeat(float value, float length) {
    float r = std::fmod(value, length);
    return r < 0 ? r + length : r;
}

}  // namespace engine
