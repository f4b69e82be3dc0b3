#pragma once
// The notice of the square the human's pawn stopped on: a Chance or Chest card (drawn when the
// notice opens, applied only when the human confirms it), a tax, or the parking bonus. OK
// applies it and completes the turn, unless the card moves the pawn, whose move does.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "game/board/ChanceController.h"

namespace engine {
class MeshRenderer;
class TextMesh;
}  // namespace engine

namespace tycoon {

class InfoMenuScript : public engine::Component {
public:
    engine::MeshRenderer* popupImage = nullptr;
    engine::TextMesh* playerName = nullptr;
    engine::TextMesh* title = nullptr;
    engine::TextMesh* message = nullptr;
    engine::TextMesh* message2 = nullptr;

    /// The authored colour of the messages.
    void awake() override;
    /// Shown: draws the card, or names the square.
    void onEnable() override;
    /// "ChanceMenu_OKButton".
    void update() override;

    /// The card drawn for this showing.
    const ChanceController::Card& getCurrentCard() const { return currentCard; }

private:
    glm::vec4 defaultColor{1.0f};
    ChanceController::Card currentCard;
};

}  // namespace tycoon
