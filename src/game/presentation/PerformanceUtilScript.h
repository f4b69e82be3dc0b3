#pragma once
// Watches what frames cost while the game runs at normal speed and moves the rendering quality
// to what the machine keeps up with: a rate below 20 frames a second gets LOW, below 25
// NORMAL, anything better HIGH. It checks 10 s after the scene starts and then every 50 s,
// each time on the average since the last check. The rate is worked out from each drawn
// frame's own cost where the backend measures it (the paced rate would read 30 on any machine
// fast enough), else from the frame's length. A mode is left only when two checks in a row
// fall outside its band, and a mode left for being too slow is not chosen again in this run:
// otherwise a machine between two modes flips back and forth, dropping frames at each flip. On
// a software renderer the watch goes no higher than NORMAL (see QualityManager::bestMode).
// Optionally shows the rate on screen.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "game/presentation/QualityManager.h"
#include "game/session/GameSession.h"

namespace tycoon {

class PerformanceUtilScript : public engine::Component {
public:
    bool showGUI = false;
    /// Running average of the frame rate since the last decision; 0 after one.
    static float& avgFPS() { return values().avgFPS; }
    std::string FPSstring;
    float FPSupdateTime = 0.0f;  ///< unscaled time of the last refresh of FPSstring

    /// Checks in a row outside the current mode's band before the mode changes.
    static constexpr int kChecksToLeave = 2;

    PerformanceUtilScript();
    void start() override;
    void onGUI() override;
    void sendAnalytics();

    /// A frame rate as shown on screen: two decimals, no leading zero ("29.97", ".50").
    static std::string formatFps(float fps);

private:
    using Mode = QualityManager::QualityMode;
    Mode proposed = Mode::NONE;  ///< where the checks in a row point, NONE when at the mode's band
    int missedChecks = 0;
    std::array<bool, 4> tooSlow{};  ///< by mode: left for being too slow in this run
    // This class's values in the game session.
    struct Values {
        float avgFPS{0.0f};
    };
    static Values& values() { return GameSession::current().part<Values>(); }
};

}  // namespace tycoon
