#pragma once
// The auction popup's object tree: the two pages, the bid keypad, the outcome buttons and the
// texts the auction writes, wired to its AuctionMenuScript. The popup is built hidden, like every
// popup; the game menu controller shows it. Buttons are named objects; their look and touch
// areas are added with the popup's layout.
namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace tycoon {
class AuctionMenuScript;
}

namespace scenes {

/// Builds the hidden popup "AuctionMenu" under parent (a root when null) and returns its script.
tycoon::AuctionMenuScript& buildAuctionMenu(engine::Scene& scene, engine::Transform* parent = nullptr);

}  // namespace scenes
