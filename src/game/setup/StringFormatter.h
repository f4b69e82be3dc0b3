#pragma once
// The text form of money amounts.
#include <string>

namespace tycoon {

class StringFormatter {
public:
    /// 1000 units read as one million: 1234 -> "1.23M", -750 -> "-0.75M", 15000 -> "15.00M".
    /// The amount is taken as a single-precision number of millions (seven significant digits)
    /// and rounded to two decimals, a half away from zero (1005 -> "1.01M", -5 -> "-0.01M").
    /// A debt too small to show reads "0.00M", never "-0.00M".
    static std::string formatMoney(int money);
};

}  // namespace tycoon
