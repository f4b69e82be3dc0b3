#pragma once
// The auction popup's object tree: the two pages, the bid keypad, the outcome buttons and the
// texts the auction writes, wired to its AuctionMenuScript. The popup is built hidden, like every
// popup; the game menu controller shows it. It is drawn by "UICamera" over the board, in the
// look of the players' panels: a card with the square's colour band and title, the best bid in
// the bidder's colour, a row per seat with its bid (crossed out once the seat is out, marked
// while it is asked), the keypad while the human is asked, and the outcome with its button.
#include <memory>

#include <glm/glm.hpp>

namespace engine {
class Mesh;
class Scene;
class Transform;
}  // namespace engine

namespace tycoon {
class AuctionMenuScript;
}

namespace scenes {

/// A rounded rectangle of the interface (or its outline when thickness > 0) in the xy plane,
/// facing the interface camera; the panels' shape, shared with the popups.
std::shared_ptr<engine::Mesh> roundedRect(glm::vec2 size, float radius, float thickness = 0.0f);

/// Builds the hidden popup "AuctionMenu" under parent (a root when null) and returns its script.
tycoon::AuctionMenuScript& buildAuctionMenu(engine::Scene& scene, engine::Transform* parent = nullptr);

}  // namespace scenes
