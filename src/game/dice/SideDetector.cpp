/*
 * Writes sideNr into the owning die's roll on contact with a collider tagged "Dice Table"; the
 * latest contact wins.
 */
#include "game/dice/SideDetector.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/dice/Dice.h"

namespace tycoon {

void SideDetector::awake() {
    // With no die among the parents, the pointer set beforehand stays.
    if (Dice* own = gameObject().getComponentInParent<Dice>()) dice = own;
}

void SideDetector::onTriggerEnter(engine::Collider& other) {
    if (dice && other.tag() == "Dice Table") dice->roll = sideNr;
}

void SideDetector::onTriggerStay(engine::Collider& other) { onTriggerEnter(other); }

}  // namespace tycoon
