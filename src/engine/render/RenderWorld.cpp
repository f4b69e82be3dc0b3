// The per-engine render state and the registration of drawable components with it: each
// registers while it runs, so the renderer never walks the scene.
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace engine {

// Looks up each engine's own render state through its subsystem store and has cameras, lights and
// drawables add themselves in onEnable and drop out in onDisable. RenderWorld keeps bare pointers
// without checking for duplicates, so the two calls must stay paired.
RenderWorld& RenderWorld::of(Engine& engine) { return engine.subsystem<RenderWorld>(); }
Screen& Screen::of(Engine& engine) { return engine.subsystem<Screen>(); }
Screen& Screen::current() { return of(Engine::current()); }
QualitySettings& QualitySettings::of(Engine& engine) { return engine.subsystem<QualitySettings>(); }
QualitySettings& QualitySettings::current() { return of(Engine::current()); }

// Joins at the end of the list; cameras of equal depth draw in list order, so re-enabling one puts
// it on top of its equals.
void Camera::onEnable() { RenderWorld::of(engine()).add(this); }
// Must run before the camera is destroyed, or renderCameras would follow a dangling pointer.
void Camera::onDisable() { RenderWorld::of(engine()).remove(this); }
void Light::onEnable() { RenderWorld::of(engine()).add(this); }
void Light::onDisable() { RenderWorld::of(engine()).remove(this); }
void MeshRenderer::onEnable() { RenderWorld::of(engine()).add(this); }
void MeshRenderer::onDisable() { RenderWorld::of(engine()).remove(this); }
void SpriteRenderer::onEnable() { RenderWorld::of(engine()).add(this); }
void SpriteRenderer::onDisable() { RenderWorld::of(engine()).remove(this); }
void TextMesh::onEnable() { RenderWorld::of(engine()).add(this); }
void TextMesh::onDisable() { RenderWorld::of(engine()).remove(this); }

// Points the way the light travels; the vertex shader negates it to get the direction towards the
// light.
glm::vec3 Light::direction() const { return transform().forward(); }

}  // namespace engine
