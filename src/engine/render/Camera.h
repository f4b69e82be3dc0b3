#pragma once
// A camera: draws the layers in its culling mask into its part of the screen, looking along its
// object's +z with +y up. Cameras draw in ascending depth (then creation order), so an interface
// camera with a higher depth and "depth only" clearing draws over the board cameras.
//
// Screen points are pixels with the origin at the bottom-left corner of the screen, y up (the
// same as touch positions); z of a screen point is the distance in front of the camera.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Rect.h"

namespace engine {

class Light;

/// A half-line in world space.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  ///< unit length
    glm::vec3 getPoint(float distance) const { return origin + direction * distance; }
};

/// What a camera does to its viewport before drawing.
enum class CameraClearFlags {
    SolidColor,  ///< fill with backgroundColor and clear depth
    Depth,       ///< clear depth only, keeping what earlier cameras drew
    Nothing,     ///< draw over everything
};

class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60.0f;       ///< vertical, degrees (perspective)
    float orthographicSize = 5.0f;   ///< half the view's height in world units (orthographic)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;              ///< draw order: higher draws later, on top
    std::uint32_t cullingMask = 0xFFFFFFFFu;  ///< bit n: objects of layer n are drawn
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    Rect rect{0, 0, 1, 1};           ///< viewport as fractions of the screen, from the bottom-left
    /// False for flat layers drawn over the rest (an interface): no depth test and no depth
    /// clear; everything is drawn far to near instead, so what is nearer still covers what is
    /// behind it. Surfaces that cut through each other would show wrongly.
    bool depthTest = true;

    /// The viewport in pixels on this engine's screen.
    Rect pixelRect() const;
    float aspect() const;
    /// World to the GL eye space (x right, y up, looking along -z).
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;

    /// The ray from the camera through a screen point (z ignored); its origin lies on the near
    /// plane.
    Ray screenPointToRay(glm::vec2 screenPoint) const;
    Ray screenPointToRay(float x, float y) const { return screenPointToRay(glm::vec2(x, y)); }
    /// The screen point of a world position; z is its distance in front of the camera.
    glm::vec3 worldToScreenPoint(glm::vec3 world) const;
    /// The world position at a screen point, z world units in front of the camera.
    glm::vec3 screenToWorldPoint(glm::vec3 screenPoint) const;

    /// The light this camera draws with: the first running light whose culling mask shares a
    /// layer with the camera's, or null (then lit surfaces get ambient light only).
    Light* activeLight() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
