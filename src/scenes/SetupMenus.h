#pragma once
// The way into a solo game: the new-game popup (players, starting cash, rent in jail, the
// robots' difficulties), the continue popup of a saved game, and the turn-order screen. Built
// hidden and registered with the game menu controller, which opens the first of them.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace tycoon {
class GameMenuController;
}

namespace scenes {

/// Builds the three popups under parent and registers them with menu.
void buildSetupMenus(engine::Scene& scene, engine::GameObject& parent, tycoon::GameMenuController& menu);

}  // namespace scenes
