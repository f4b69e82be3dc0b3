#pragma once
// The outside services in a scene: the components that talk to them (advertisements,
// analytics, game services, the daily reminder; each kept across scene loads where it must be)
// and their screens on the interface layer, in front of every popup: the house card, the notice
// of an unlocked achievement, the achievements and leaderboards pages, the rating dialog and the
// notice of a shared picture. Any scene with the interface camera can have them.
namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace scenes {

/// Adds the services and their screens (hidden) to scene.
void addServiceScreens(engine::Scene& scene);

/// The heads-up "ShareButton" with its waiting text, among the view buttons at x, y; hidden
/// until a table with a local human is set.
engine::GameObject& buildShareButton(engine::Scene& scene, engine::Transform& holder, float x, float y);

}  // namespace scenes
