#pragma once
// Pausing and resuming game time, and the text form of a time span.
#include <string>

namespace tycoon {

class TimerUtil {
public:
    /// True when game time stands still (time scale not above 0).
    static bool paused();
    /// Stops game time; logs "pause" only when it was running.
    static void pause();
    /// Runs game time at normal speed; logs "resume" only when it was not.
    static void release();
    /// "mm:ss", or "h:mm:ss" from an hour on.
    static std::string timeToString(float time);
};

}  // namespace tycoon
