/*
 * Turns queued templates into thrown dice and gathers their faces. The calls belong in the order
 * Reset, AddDices, Roll, because the queue length decides how many reports complete a roll. Each
 * copy becomes a child of this object, so the "Report" message it sends up its parents arrives
 * here, and diceX counts the arrivals.
 */
#include "game/dice/DiceController.h"

#include <algorithm>
#include <any>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"
#include "game/dice/Dice.h"

namespace tycoon {
namespace {
void setText(engine::TextMesh* mesh, const std::string& text) {
    if (mesh) mesh->text = text;
}
}  // namespace

DiceController::DiceController() { registerMethod("Report", &DiceController::Report); }

void DiceController::Reset() {
    diceX = 0;
    total = 0;
    setText(rollTotalUI, "");
    setText(rollTotalUIShadow, "");
    // The queue length bounds the slots that can hold copies, so this must be read before
    // dicesUsed is cleared.
    const size_t thrown = std::min(dicesUsed.size(), newDicesObj.size());
    for (size_t i = 0; i < thrown; ++i) {
        if (newDicesObj[i]) engine().destroy(*newDicesObj[i]);
        newDicesObj[i] = nullptr;
        newDices[i] = nullptr;
    }
    dicesUsed.clear();
}

void DiceController::AddDices() {
    dicesUsed.push_back(dicePrefab);
    dicesUsed.push_back(dicePrefab);
    // At 2 the count equals the size of diceRolls, so Report ignores anything that arrives until
    // Roll sets it back to 0.
    diceX = 2;
}

void DiceController::Roll() {
    if (dicesUsed.empty()) return;
    const size_t count = std::min(dicesUsed.size(), newDices.size());
    for (size_t i = 0; i < count; ++i) {
        engine::GameObject* prefab = dicesUsed[i];
        engine::Transform* at = i < rollPositions.size() ? rollPositions[i] : nullptr;
        if (!prefab || !at) {
            engine::log::error("dice " + std::to_string(i) + " cannot be thrown: no die template or roll position");
            continue;
        }
        engine::GameObject& copy = engine().instantiate(*prefab, at->position(), at->rotation(), &transform());
        newDicesObj[i] = &copy;
        newDices[i] = copy.getComponent<Dice>();
        if (!newDices[i]) {
            engine::log::error("the die template " + prefab->name + " has no Dice component");
            continue;
        }
        newDices[i]->startCoroutine(newDices[i]->Roll(at->position(), throwForceMin, throwForceMax), "Roll");
    }
    diceX = 0;
}

void DiceController::Report(DiceRoll diceInfo) {
    // diceX is the index of the next free entry, so this check also keeps the write below inside
    // the array.
    if (diceX < 0 || diceX >= static_cast<int>(diceRolls.size())) {
        engine::log::warning("dice report from " + diceInfo.diceName + " after the throw was complete, ignored");
        return;
    }
    diceRolls[static_cast<size_t>(diceX)] = diceInfo;
    // The sum before this report is the first face when two dice are thrown after a Reset: reports
    // of 3 and then 5 leave previous at 3 and total at 8, and the receiver gets (3, 5). The pair
    // follows the order in which the dice report, not their index in the queue.
    const int previous = total;
    total += diceInfo.rollValue;
    ++diceX;
    if (diceX == static_cast<int>(dicesUsed.size())) {
        if (reciever && !reciever->isDestroyed()) {
            const std::any result(DiceResult{static_cast<float>(previous), static_cast<float>(diceInfo.rollValue)});
            // Collected first: a receiver may add components while it handles the roll.
            for (engine::Component* c : reciever->getComponents<engine::Component>())
                if (c->hasMethod("RollCompleteMessageFromRealDices")) c->callMethod("RollCompleteMessageFromRealDices", result);
        } else {
            engine::log::warning("dice roll complete but nobody receives it");
        }
    }
    if (reportTotal) {
        setText(rollTotalUI, std::to_string(total));
        setText(rollTotalUIShadow, std::to_string(total));
    }
}

}  // namespace tycoon
