#pragma once
// The menu scene ("menu"): the main menu's home page and its pages, built hidden and registered
// with the main menu controller, which shows them.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace tycoon {
class MainMenuController;
}

namespace scenes {

/// Builds the whole menu scene.
void buildMenu(engine::Scene& scene);
/// The country and character choices' roots under parent (hidden, over the home page): each a
/// card with its title and its close button, registered with menu. Their lists are built into
/// these roots.
void buildMenuPopupRoots(engine::Scene& scene, engine::GameObject& parent, tycoon::MainMenuController& menu);

}  // namespace scenes
