#pragma once
// The human's turn: the heads-up "RollButton", "EndTurnButton" and "BankruptButton" (each also
// pressed by the key written on it), and the turn's popups: the buy offer, the card and square
// notice, the jail choice and the bankruptcy prompt. Built hidden and registered with the game
// menu controller, which shows them.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace tycoon {
class GameMenuController;
}

namespace scenes {

/// Builds the buttons and popups under parent and registers them with menu.
void buildTurnMenus(engine::Scene& scene, engine::GameObject& parent, tycoon::GameMenuController& menu);

}  // namespace scenes
