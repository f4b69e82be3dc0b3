#pragma once
// The quick-messages popup of an online game, opened from an opponent's panel: the opponent's
// pawn and name, four stickers, three phrases, a field for a text of one's own with WRITE and
// SEND, and CANCEL. Built hidden and registered with the game menu controller, which shows it.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace tycoon {
class GameMenuController;
}

namespace scenes {

/// Builds the popup under parent as the controller's messagesPage.
void buildMessagesMenu(engine::Scene& scene, engine::GameObject& parent, tycoon::GameMenuController& menu);

}  // namespace scenes
