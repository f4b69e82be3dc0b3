#pragma once
// The physical dice: copies two dice from a template, throws them, and hands the two faces to
// the turn controller once both have come to rest.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class TextMesh;
class Transform;
}  // namespace engine

namespace tycoon {

class Dice;

/// The two faces of a roll, first die first.
using DiceResult = std::pair<float, float>;

class DiceController : public engine::Component {
public:
    /// The report of one die.
    struct DiceRoll {
        std::string diceName;
        int rollValue = 0;
    };

    DiceController();

    bool reportAllDice = true;
    bool reportTotal = false;
    engine::GameObject* reciever = nullptr;          ///< gets "RollCompleteMessageFromRealDices"
    std::vector<engine::Transform*> rollPositions;   ///< start pose of each die
    int throwForceMin = 0;                           ///< in hundreds
    int throwForceMax = 0;                           ///< in hundreds, exclusive
    engine::TextMesh* rollTotalUI = nullptr;
    engine::TextMesh* rollTotalUIShadow = nullptr;
    engine::GameObject* dicePrefab = nullptr;
    std::array<DiceRoll, 2> diceRolls{};

    /// Clears the previous throw: its dice, the queue and the total.
    void Reset();
    /// Queues the die template twice.
    void AddDices();
    /// Throws every queued die.
    void Roll();
    /// One die's report; the second completes the roll.
    void Report(DiceRoll diceInfo);

private:
    std::vector<engine::GameObject*> dicesUsed;
    int diceX = 0;
    std::array<Dice*, 100> newDices{};
    std::array<engine::GameObject*, 100> newDicesObj{};
    int total = 0;
};

}  // namespace tycoon
