#include "game/setup/StringFormatter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tycoon {
namespace {
constexpr int kExactBelow = 10'000'000;
}  // namespace

// The amount is a single-precision number, which carries about seven significant decimal
// digits. Taking exactly seven (correctly rounded) and then rounding those decimal digits gives
// what a reader of the amount expects: 1.005 shows as 1.01, although the nearest float to it
// lies just below. Rounding the binary value straight to two decimals would show 1.00.
std::string StringFormatter::formatMoney(int money) {
    // Below ten million units the seven digits are the amount's own (a float is that close to
    // it), so the hundredths come straight from the integer: every amount of the game, and far
    // cheaper than printing the float. Checked against the general path for each such amount.
    if (money > -kExactBelow && money < kExactBelow) {
        const std::int64_t magnitude = money < 0 ? -static_cast<std::int64_t>(money) : money;
        const std::int64_t hundredths = (magnitude + 5) / 10;  // a half goes away from zero
        std::string out = money < 0 && hundredths != 0 ? "-" : "";
        out += std::to_string(hundredths / 100);
        out += '.';
        out += static_cast<char>('0' + hundredths % 100 / 10);
        out += static_cast<char>('0' + hundredths % 10);
        out += 'M';
        return out;
    }
    const float millions = static_cast<float>(money) / 1000.0f;

    // "-d.dddddde+XX": sign, seven digits and the power of ten of the first one.
    char sci[32];
    std::snprintf(sci, sizeof sci, "%.6e", static_cast<double>(millions));
    const bool negative = sci[0] == '-';
    const char* p = negative ? sci + 1 : sci;
    std::int64_t digits = p[0] - '0';
    for (int i = 2; i <= 7; ++i) digits = digits * 10 + (p[i] - '0');
    const int exponent = std::atoi(std::strchr(p, 'e') + 1);

    // millions = digits * 10^(exponent - 6); hundredths = digits * 10^(exponent - 4).
    std::int64_t hundredths = digits;
    int shift = exponent - 4;
    for (; shift > 0; --shift) hundredths *= 10;
    if (shift < 0) {
        std::int64_t divisor = 1;
        for (; shift < 0; ++shift) divisor *= 10;
        hundredths = (hundredths + divisor / 2) / divisor;  // a half goes away from zero
    }

    char out[40];
    std::snprintf(out, sizeof out, "%s%lld.%02lldM", negative && hundredths != 0 ? "-" : "",
                  static_cast<long long>(hundredths / 100), static_cast<long long>(hundredths % 100));
    return out;
}

}  // namespace tycoon
