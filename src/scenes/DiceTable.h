#pragma once
// The dice of the game scene: the walled dice table in the middle of the board (its floor tagged
// "Dice Table"), the die template, the physical dice's controller with its two throw places and
// force bounds, and the two on-screen dice of an online game.
namespace engine {
class AudioClip;
class GameObject;
class Scene;
}  // namespace engine

namespace tycoon {
class DiceController;
class UIDicesScript;
}  // namespace tycoon

namespace scenes {

/// What buildDiceTable made.
struct DiceTable {
    tycoon::DiceController* dice = nullptr;   ///< the physical dice ("DiceController")
    tycoon::UIDicesScript* uiDices = nullptr;  ///< the on-screen dice ("UIDices"), hidden
};

/// The die template "Dice": a 1 x 1 x 1 body of mass 1 with its Dice component, its look, and
/// six SideDetector triggers, each on one face, whose sideNr is the value on the opposite face
/// (the one on top while that detector touches the table).
engine::GameObject& buildDieTemplate(engine::Scene& scene);

/// Builds the dice table, the die template (knocking with impactSound, when given), the
/// "DiceController" (reporting to reciever, the turn controller's object) and the hidden
/// on-screen dice "UIDices", which become the uiDices of a game menu controller already in the
/// scene. The table's floor is 8.4 x 8.4 units centred on the origin, its top 0.02 above the
/// board's plane, walled in up to 4 units high.
DiceTable buildDiceTable(engine::Scene& scene, engine::GameObject& reciever, engine::AudioClip* impactSound = nullptr);

}  // namespace scenes
