#pragma once
// The board cameras: one of them (with its own light) shows the board, the heads-up button
// "SwitchCameraButton" moves on to the next, and the choice is remembered in "selected_camera".
// It also turns a touch that begins on a board square into GameMenuController::clickOnLandEvent,
// since squares are hit through the board camera and not through the interface camera.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Camera;
class Light;
}  // namespace engine

namespace tycoon {

class ChangeCameraScript : public engine::Component {
public:
    int defaultCameraIndex = 0;
    std::vector<engine::Camera*> cameras;
    std::vector<engine::Light*> lights;  ///< one per camera, same index

    void start() override;
    void update() override;
    /// Enables camera and light number currentCameraIndex, disables the others, and stores it.
    void changeCamera();
    engine::Camera* getCurrentCamera() const;
    int getCurrentCameraIndex() const { return currentCameraIndex; }

private:
    void castBoardTouches();
    int currentCameraIndex = 0;
};

}  // namespace tycoon
