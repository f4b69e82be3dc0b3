#pragma once
// The country popup of the menu: the click when it shows, and its close button, which goes back
// to the home page. The list inside it locks and unlocks the button dispatch.
#include "engine/core/Component.h"

namespace tycoon {

class CountrySelrctorMenuScript : public engine::Component {
public:
    void onEnable() override;
    /// Closes the popup and shows the home page ("homeMenu") again.
    void onClose();
};

}  // namespace tycoon
