#pragma once
// The on-screen log: lines added with Log() are shown at the top left of the screen while
// guiMode is on (for measuring and debugging on a device without a terminal).
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace tycoon {

class Debuger : public engine::Component {
public:
    bool guiMode = false;
    /// Everything logged on this thread so far, each line after a line break.
    static inline thread_local std::string text;

    /// Appends a line break and the line.
    static void Log(std::string_view log);
    void onGUI() override;
};

}  // namespace tycoon
