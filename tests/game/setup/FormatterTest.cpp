#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/setup/NumberFormatter.h"
#include "game/setup/StringFormatter.h"

using tycoon::NumberFormatter;
using tycoon::StringFormatter;

TEST(Formatter, FormatMoneyTable) {
    const std::pair<int, const char*> cases[] = {
        {0, "0.00M"},        {500, "0.50M"},      {2000, "2.00M"},      {15000, "15.00M"},
        {1234, "1.23M"},     {-750, "-0.75M"},    {1000000, "1000.00M"}, {-15000, "-15.00M"},
        {10, "0.01M"},       {-10, "-0.01M"},     {999, "1.00M"},        {99999, "100.00M"},
        // Halves of a hundredth go away from zero on the decimal amount, although the nearest
        // floats to 1.005 and 2.675 lie below them and 0.125 is exact.
        {1005, "1.01M"},     {2675, "2.68M"},     {125, "0.13M"},        {-125, "-0.13M"},
        {1004, "1.00M"},     {-1005, "-1.01M"},   {999995, "1000.00M"},
        // Amounts below a hundredth of a million show as zero without a sign.
        {1, "0.00M"},        {4, "0.00M"},        {-1, "0.00M"},         {-4, "0.00M"},
        {5, "0.01M"},        {-5, "-0.01M"},
    };
    for (auto [money, text] : cases) EXPECT_EQ(StringFormatter::formatMoney(money), text) << money;
}

TEST(Formatter, FormatMoneyKeepsSingleFloatPrecisionForHugeAmounts) {
    // A single float holds seven significant digits: 123456.789 reads as 123456.8.
    EXPECT_EQ(StringFormatter::formatMoney(123456789), "123456.80M");
    EXPECT_EQ(StringFormatter::formatMoney(12345678), "12345.68M");
    // Either side of ten million, where the amount stops fitting in seven digits.
    EXPECT_EQ(StringFormatter::formatMoney(9999995), "10000.00M");
    EXPECT_EQ(StringFormatter::formatMoney(-9999994), "-9999.99M");
    EXPECT_EQ(StringFormatter::formatMoney(10000005), "10000.00M");
    EXPECT_EQ(StringFormatter::formatMoney(10000015), "10000.01M");
    EXPECT_EQ(StringFormatter::formatMoney(std::numeric_limits<int>::max()), "2147484.00M");
    EXPECT_EQ(StringFormatter::formatMoney(std::numeric_limits<int>::min()), "-2147484.00M");
}

TEST(Formatter, RoundMoneyCutsTowardZeroToTens) {
    const std::pair<int, int> cases[] = {
        {1239, 1230}, {-1239, -1230}, {9, 0}, {-9, 0}, {15, 10}, {0, 0}, {1230, 1230},
        {std::numeric_limits<int>::max(), 2147483640}, {std::numeric_limits<int>::min(), -2147483640},
    };
    for (auto [in, out] : cases) EXPECT_EQ(NumberFormatter::roundMoney(in), out) << in;
}

TEST(Formatter, RoundMoneyOfFloatRoundsHalfToEvenFirst) {
    const std::pair<float, int> cases[] = {
        {1234.5f, 1230},  // 1234 (even), then 1230
        {1239.5f, 1240},  // 1240 (even) is already a multiple of ten
        {1235.5f, 1230},  // 1236, then 1230
        {9.5f, 10},       // 10
        {8.5f, 0},        // 8
        {-1239.5f, -1240}, {-9.4f, 0}, {19.99f, 20}, {0.0f, 0},
        // Run-away estimates stay within money's range instead of overflowing.
        {1e12f, 2147483640}, {-1e12f, -2147483640}, {std::numeric_limits<float>::infinity(), 2147483640},
        {std::nanf(""), 0},
    };
    for (auto [in, out] : cases) EXPECT_EQ(NumberFormatter::roundMoney(in), out) << in;
}
