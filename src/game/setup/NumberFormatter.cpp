#include "game/setup/NumberFormatter.h"

#include <cmath>
#include <limits>

#include "engine/core/MathUtil.h"

namespace tycoon {

int NumberFormatter::roundMoney(int money) { return money / 10 * 10; }

int NumberFormatter::roundMoney(float money) {
    // Converting a float outside the int range is undefined, so an estimate that ran away
    // (or a 0/0 in a ratio) is held to a value money can have.
    if (std::isnan(money)) return 0;
    constexpr float limit = 2147483648.0f;  // 2^31, exactly representable
    if (money >= limit) return roundMoney(std::numeric_limits<int>::max());
    if (money < -limit) return roundMoney(std::numeric_limits<int>::min());
    return roundMoney(engine::roundToInt(money));
}

}  // namespace tycoon
