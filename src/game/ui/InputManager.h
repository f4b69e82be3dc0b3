#pragma once
// Turns touches into the name of the touched object. Every screen compares that name with its
// own button names in its per-frame update; the one that acts on it consumes it.
#include <string>

#include "engine/core/Component.h"

namespace tycoon {

class InputManager : public engine::Component {
public:
    /// The object whose touch began in the latest input update; "" when none.
    static inline thread_local std::string clickedButton;
    /// A button to press by program at the next input update; "" when none.
    static inline thread_local std::string simulatedClickButton;
};

}  // namespace tycoon
