#pragma once
// A trigger on one face of a die: when it touches the dice table, the die lies on this face and
// the value on top is this detector's sideNr.
#include "engine/core/Component.h"

namespace engine {
class Collider;
}

namespace tycoon {

class Dice;

class SideDetector : public engine::Component {
public:
    int sideNr = 0;        ///< the value on top when this detector touches the table
    Dice* dice = nullptr;  ///< the die it belongs to; found among its parents when woken

    /// A copy of a die template still points at the template's die: take the copy's own.
    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
    /// Also while the contact lasts: a die that lands on an edge touches the table with two
    /// detectors at once and then falls onto one face, whose detector may have entered first.
    void onTriggerStay(engine::Collider& other) override;
};

}  // namespace tycoon
