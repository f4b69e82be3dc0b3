#pragma once
// The trade screens' object trees: the composer ("TradeMenu": the human's squares on the left,
// the opponent's on the right, the cash each side pays under them, the keypad over the middle
// while an amount is typed, the refusal notice) and the announcement of an agreed trade
// ("TradeInfoMenu"). Both are cards over the middle of the board in the look of the other
// popups, built hidden; the game menu controller shows them.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace scenes {

/// The composer under parent, with a card slot on each side for every square of the board that
/// can change hands (so the board is built first). Returns the popup's root.
engine::GameObject& buildTradeMenu(engine::Scene& scene, engine::GameObject& parent);
/// The announcement under parent. Returns the popup's root.
engine::GameObject& buildTradeInfoMenu(engine::Scene& scene, engine::GameObject& parent);

}  // namespace scenes
