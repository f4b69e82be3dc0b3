#pragma once
// The character popup of the menu: a button per character picture, the chosen one marked. A
// choice is stored at once. While it is open the name-based button dispatch is locked: its
// buttons are flat interface buttons.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace tycoon {

class SelectCharacterPopupScript : public engine::Component {
public:
    /// Scene data: the selection marker of each character, by character number.
    std::vector<engine::GameObject*> selectors;

    void onEnable() override;
    void onDisable() override;
    /// Shows the marker of the stored character only.
    void select();
    void onSelectCharacter(int index);
    void onClose();
};

}  // namespace tycoon
