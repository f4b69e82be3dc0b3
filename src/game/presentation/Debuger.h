#pragma once
// The on-screen log: lines added with Log() are shown at the top left of the screen while
// guiMode is on (for measuring and debugging on a device without a terminal).
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "game/session/GameSession.h"

namespace tycoon {

class Debuger : public engine::Component {
public:
    bool guiMode = false;
    /// Everything logged in this game session so far, each line after a line break.
    static std::string& text() { return GameSession::current().part<Lines>().text; }

    /// Appends a line break and the line.
    static void Log(std::string_view log);
    void onGUI() override;

private:
    struct Lines {
        std::string text;
    };
};

}  // namespace tycoon
