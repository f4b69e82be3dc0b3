#pragma once
// The auction popup's object tree: the two pages, the bid keypad, the outcome buttons and the
// texts the auction writes, wired to its AuctionMenuScript. The popup is built hidden, like every
// popup; the game menu controller shows it. It is drawn by "UICamera" over the board, in the
// look of the players' panels. The first page: the square's picture and name, the question, the
// price and the price table of the square's kind, the countdown, OK and NO. The bidding page: a
// card with the square's colour band and title, the best bid in the bidder's colour, a row per
// seat with its bid (crossed out once the seat is out, marked while it is asked), the keypad with
// its countdown while the human is asked, and the outcome with its button.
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
