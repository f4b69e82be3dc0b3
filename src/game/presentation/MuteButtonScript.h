#pragma once
// The sound on/off button ("MuteButton"): flips the game's sound switch and shows its state.
// The icon is refreshed every second, so it follows a switch flipped elsewhere.
#include "engine/core/Component.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace tycoon {

class MuteButtonScript : public engine::Component {
public:
    engine::Material* soundOnIcon = nullptr;
    engine::Material* soundOffIcon = nullptr;

    MuteButtonScript();
    void start() override;
    void update() override;
    void clicked();
    void updateView();

private:
    engine::MeshRenderer* meshRenderer = nullptr;
};

}  // namespace tycoon
