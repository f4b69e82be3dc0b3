#pragma once
// Mortgage one of the human's squares for its mortgage value, or take a mortgaged one back for
// that value and a tenth more.
#include "engine/core/Component.h"
#include "game/session/GameSession.h"

namespace engine {
class GameObject;
class MeshRenderer;
class TextMesh;
}  // namespace engine

namespace tycoon {

class LandScript;

class MortgageMenuScript : public engine::Component {
public:
    static LandScript*& currentLand() { return values().currentLand; }
    /// Names the square of the next showing.
    static void setup(int landId);

    engine::MeshRenderer* popupImageMeshRenderer = nullptr;
    engine::TextMesh* title = nullptr;
    engine::TextMesh* mortgagePrice = nullptr;  ///< what the human gets, or pays to take it back
    engine::GameObject* mortgageButton = nullptr;
    engine::GameObject* unmortageButton = nullptr;

    /// Shown: the square's price for the one button that applies to it.
    void onEnable() override;
    /// "MortgageMenu_MortgageButton", "MortgageMenu_UnmortgageButton", "MortgageMenu_CloseButton".
    void update() override;

private:
    struct Values {
        LandScript* currentLand{nullptr};
    };
    static Values& values() { return GameSession::current().part<Values>(); }
};

}  // namespace tycoon
