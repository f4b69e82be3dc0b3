#pragma once
// The human's property on screen: the board modes' heads-up panels (main with "BuildButton" and
// "MortgageButton", build with "BuildFinishButton", mortgage with "MortgageFinishButton") and
// the popups a tap on a square opens: the square's card, the house builder and the mortgage.
// Built hidden and registered with the game menu controller, which shows them.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace tycoon {
class GameMenuController;
}

namespace scenes {

/// Builds the panels and popups under parent and registers them with menu.
void buildPropertyMenus(engine::Scene& scene, engine::GameObject& parent, tycoon::GameMenuController& menu);

}  // namespace scenes
