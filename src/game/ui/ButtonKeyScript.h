#pragma once
// A key that presses the button it sits on, while the button shows and no popup that blocks the
// board is open: the key becomes the button's click at the next input update, exactly as a
// touch would (the screens cannot tell the two apart). Of buttons showing with the same key, the
// one made first takes it.
#include <string>

#include "engine/core/Component.h"

namespace tycoon {

class ButtonKeyScript : public engine::Component {
public:
    /// Keys as the engine's input names them (' ' Space, '\n' Enter, 'a'..'z').
    std::string keys;

    void update() override;
};

}  // namespace tycoon
