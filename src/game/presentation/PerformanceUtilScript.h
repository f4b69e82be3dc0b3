#pragma once
// Watches the frame rate while the game runs at normal speed and moves the rendering quality to
// what the machine keeps up with: an average below 20 frames a second gets LOW, below 25
// NORMAL, anything better HIGH. It decides 10 s after the scene starts and then every 50 s,
// each time on the average since the last decision. Optionally shows the rate on screen.
#include <string>

#include "engine/core/Component.h"
#include "game/session/GameSession.h"

namespace tycoon {

class PerformanceUtilScript : public engine::Component {
public:
    bool showGUI = false;
    /// Running average of the frame rate since the last decision; 0 after one.
    static float& avgFPS() { return values().avgFPS; }
    std::string FPSstring;
    float FPSupdateTime = 0.0f;  ///< unscaled time of the last refresh of FPSstring

    PerformanceUtilScript();
    void start() override;
    void onGUI() override;
    void sendAnalytics();

    /// A frame rate as shown on screen: two decimals, no leading zero ("29.97", ".50").
    static std::string formatFps(float fps);
private:
    // This class's values in the game session.
    struct Values {
        float avgFPS{0.0f};
    };
    static Values& values() { return GameSession::current().part<Values>(); }
};

}  // namespace tycoon
