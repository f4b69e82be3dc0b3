#pragma once
// How a game pauses and ends on screen: the heads-up pause button (P or the back key), the pause
// page with the rules page it opens, the notice that another seat went bankrupt, the offer of a
// rewarded video beside the bankruptcy button, and the end screen. Built hidden and registered
// with the game menu controller, which shows them.
#include <string>

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace tycoon {
class GameMenuController;
}

namespace scenes {

/// Builds the popups under parent and registers them with menu; the bankruptcy button (built by
/// the turn's menus) gets its video offer.
void buildEndMenus(engine::Scene& scene, engine::GameObject& parent, tycoon::GameMenuController& menu);
/// The rules page's card.
inline constexpr float kRulesPageWidth = 1.56f;
inline constexpr float kRulesPageHeight = 0.92f;
/// The rules page (hidden) under parent, its back button named backButton; with backKeys P and
/// the back key press it. The game's pause page and the menu's home page open it.
engine::GameObject& buildRulesPage(engine::Scene& scene, engine::GameObject& parent, const std::string& backButton, bool backKeys);
/// The heads-up "PauseButton" among the view buttons of the heads-up interface, at x, y; hidden until a
/// table with a local human is set.
engine::GameObject& buildPauseButton(engine::Scene& scene, engine::Transform& holder, float x, float y);

}  // namespace scenes
