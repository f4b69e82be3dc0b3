#pragma once
// Small numeric helpers with the exact rounding the game relies on.
#include <cmath>
#include <cstring>
#include <type_traits>

namespace engine {

/// Nearest whole number; a tie goes to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline int roundToInt(float value) { return static_cast<int>(std::nearbyint(value)); }
inline int roundToInt(double value) { return static_cast<int>(std::nearbyint(value)); }

/// Positive remainder of a float division (the result has the sign of the divisor).
inline float repeat(float value, float length) {
    float r = std::fmod(value, length);
    return r < 0 ? r + length : r;
}

/// Bit-for-bit equality of plain values without padding (floats, float vectors, quaternions):
/// a NaN equals itself and -0 differs from +0, so a value set again never looks new and a
/// change never looks old.
template <class V>
bool sameBits(const V& a, const V& b) {
    static_assert(std::is_trivially_copyable_v<V>);
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}

}  // namespace engine
