/*
 * Stops and restarts game time by setting the engine's shared time scale to 0 or 1, and turns
 * seconds into clock text. Pauses are not counted: one release ends any number of them and sets
 * speed 1, whatever the scale was before.
 */
#include "game/setup/TimerUtil.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace tycoon {

// Written as a negated test so that a not-a-number scale also counts as paused.
bool TimerUtil::paused() { return !(engine::Engine::current().time().timeScale > 0); }

void TimerUtil::pause() {
    auto& t = engine::Engine::current().time();
    if (t.timeScale != 0) {
        engine::log::debug("pause");
        t.timeScale = 0;
    }
}

void TimerUtil::release() {
    auto& t = engine::Engine::current().time();
    if (t.timeScale != 1) {
        engine::log::debug("resume");
        t.timeScale = 1;
    }
}

std::string TimerUtil::timeToString(float time) {
    const double t = time;
    if (t >= 0 && t < 3600) {
        // The turn timer's case, shown every frame: "mm:ss" without going through printf.
        const long m = static_cast<long>(std::floor(t / 60));
        const long s = static_cast<long>(std::floor(std::fmod(t, 60.0)));
        // Minutes stay below 60 here, so two digits suffice: 125.9 gives "02:05". There is no
        // terminator, hence the explicit length below.
        const char text[5] = {static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10), ':',
                              static_cast<char>('0' + s / 10), static_cast<char>('0' + s % 10)};
        return std::string(text, sizeof text);
    }
    long m = static_cast<long>(std::floor(t / 60));
    const long s = static_cast<long>(std::floor(std::fmod(t, 60.0)));
    char buf[48];
    // For 3725 seconds m is 62, so h becomes 1 and m the remaining 2: "1:02:05".
    if (m > 59) {
        const long h = static_cast<long>(std::floor(t / 3600));
        m = static_cast<long>(std::floor((t - 3600.0 * static_cast<double>(h)) / 60));
        std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", h, m, s);
    } else {
        std::snprintf(buf, sizeof buf, "%02ld:%02ld", m, s);
    }
    return buf;
}

}  // namespace tycoon
