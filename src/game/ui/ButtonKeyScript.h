#pragma once
// A key that presses the button it sits on, while the button shows and no popup that blocks the
// board is open (a button of a popup answers while its popup shows): the key becomes the
// button's click at the next input update, exactly as a touch would (the screens cannot tell the
// two apart).
#include <string>

#include "engine/core/Component.h"

namespace tycoon {

class ButtonKeyScript : public engine::Component {
public:
    /// Keys as the engine's input names them (' ' Space, '\n' Enter, 'a'..'z').
    std::string keys;
    /// The back key (Escape) presses it too.
    bool backKey = false;
    /// The button is on a popup: its keys answer while it shows, whatever popup is open.
    bool onPopup = false;

    void update() override;
};

}  // namespace tycoon
