#pragma once
// Cutting money estimates to tens.
namespace tycoon {

class NumberFormatter {
public:
    /// The amount cut toward zero to a multiple of 10: 1239 -> 1230, -1239 -> -1230, 15 -> 10.
    static int roundMoney(int money);
    /// The nearest whole amount (a tie goes to the even one), then cut to tens: 1234.5 -> 1230.
    /// Values beyond the range of money are held at its ends; not-a-number reads as 0.
    static int roundMoney(float money);
};

}  // namespace tycoon
