#pragma once
// A key that presses the button it sits on, while the button shows and no popup covers it: the
// key becomes the button's click at the next input update, exactly as a touch would (the
// screens cannot tell the two apart). A heads-up button is covered by any popup that blocks
// the board; a button on a popup only by another such popup.
// Of buttons showing with the same key, the one made first takes it.
#include <string>

#include "engine/core/Component.h"

namespace tycoon {

class ButtonKeyScript : public engine::Component {
public:
    /// Keys as the engine's input names them (' ' Space, '\n' Enter, '\b' Backspace, '.', 'a'..'z',
    /// '0'..'9').
    std::string keys;
    /// The back key (Escape) presses it too.
    bool backKey = false;

    void update() override;
};

}  // namespace tycoon
