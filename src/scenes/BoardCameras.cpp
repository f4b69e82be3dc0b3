// The board's cameras and the interface camera. Each board camera has its own light, placed for
// its view: the light comes from above and behind the viewer's left shoulder, so the faces of
// the pieces turned to the viewer are lit and the shadows fall away from them.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/ui/ChangeCameraScript.h"
#include "scenes/GameLook.h"
#include "scenes/Kit.h"
#include "scenes/Palette.h"

namespace scenes {
namespace {

struct View {
    const char* name;
    glm::vec3 position;
    glm::vec3 angles;  // Euler degrees
    float fieldOfView;
    glm::vec3 lightAngles;
    float lightIntensity;
};

// Start sits at the bottom right of the first two views, as on a board on the table in front of
// the players; the pawns go round clockwise.
const std::array<View, 3> kViews = {{
    // The whole board, slightly tilted: every title reads, the pieces show their height.
    {"OverviewCamera", {-9.0f, 26.6f, 0.0f}, {72.0f, 90.0f, 0.0f}, 28.0f, {52.0f, 128.0f, 0.0f}, 0.66f},
    // Straight down, like a board game's box picture.
    {"TopCamera", {0.0f, 26.0f, 0.0f}, {90.0f, 90.0f, 0.0f}, 29.0f, {58.0f, 140.0f, 0.0f}, 0.62f},
    // Over the Start corner, low: the dice table and the pieces in relief.
    {"CornerCamera", {-12.2f, 15.0f, -12.2f}, {42.0f, 45.0f, 0.0f}, 38.0f, {48.0f, 80.0f, 0.0f}, 0.7f},
}};

constexpr glm::vec4 kSunColor{1.0f, 0.96f, 0.88f, 1.0f};

}  // namespace

void buildBoardCameras(engine::Scene& scene) {
    const kit::Builder objects(scene);
    engine::GameObject& rig = objects.child(nullptr, "BoardCameras");
    auto& cams = rig.addComponent<tycoon::ChangeCameraScript>();
    cams.defaultCameraIndex = 0;
    const std::uint32_t boardLayers = ~(1u << kUiLayer);
    for (const View& v : kViews) {
        engine::GameObject& o = objects.child(rig, v.name, v.position);
        o.transform().setLocalRotation(engine::Transform::euler(v.angles));
        auto& cam = o.addComponent<engine::Camera>();
        cam.fieldOfView = v.fieldOfView;
        cam.nearClipPlane = 1.0f;
        cam.farClipPlane = 200.0f;
        cam.cullingMask = boardLayers;
        cam.backgroundColor = palette::kBackground;
        cam.depth = 0.0f;
        cams.cameras.push_back(&cam);

        engine::GameObject& l = objects.child(rig, std::string(v.name) + "Light");
        l.transform().setLocalRotation(engine::Transform::euler(v.lightAngles));
        auto& light = l.addComponent<engine::Light>();
        light.color = kSunColor;
        light.intensity = v.lightIntensity;
        light.cullingMask = boardLayers;
        cams.lights.push_back(&light);
    }

    // The interface, drawn over the board.
    buildUiCamera(scene).clearFlags = engine::CameraClearFlags::Depth;
}

engine::Camera& buildUiCamera(engine::Scene& scene) {
    engine::GameObject& ui = kit::Builder(scene, kUiLayer).child(nullptr, "UICamera", {kUiOriginX, 0.0f, -10.0f});
    auto& cam = ui.addComponent<engine::Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 0.5f;
    cam.nearClipPlane = 0.1f;
    cam.farClipPlane = 20.0f;
    cam.depth = 10.0f;
    cam.backgroundColor = palette::kBackground;
    // Flat panels in front of each other: drawn far to near, with no depth buffer work.
    cam.depthTest = false;
    cam.cullingMask = 1u << kUiLayer;
    return cam;
}

}  // namespace scenes
