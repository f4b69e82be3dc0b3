#pragma once
// The game scene's popups that the robots open: the auction, the bankruptcy notice, the end
// screen, the trade composer and the trade announcement (TradeMenus.h), each a hidden object tree with its
// component, registered with the game menu controller. Buttons are named objects; their look and
// touch areas come with the screens' layout.
namespace engine {
class Scene;
}

namespace tycoon {
class GameMenuController;
}

namespace scenes {

/// Builds the popups under the scene's game menu controller (made as "GameMenu" when the scene
/// has none yet) and returns the controller. The trade composer gets a card slot per square of
/// the board that can be traded, so the board is built first.
tycoon::GameMenuController& buildPopups(engine::Scene& scene);

}  // namespace scenes
