/*
 * Sets a seat's row back to blank and later fills it in; a null number or pawn is skipped.
 */
#include "game/ui/SeatRows.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/turn/PawnController.h"

namespace tycoon {

void resetSeatRow(engine::TextMesh* number, engine::MeshRenderer* pawn, engine::Material* material, const glm::vec4& color,
                  bool inPlay) {
    if (number) {
        number->color = color;
        // Hides only the text component, so the row's object can stay active until revealSeatRow
        // enables the text.
        number->setEnabled(false);
        number->gameObject().setActive(inPlay);
    }
    if (pawn) {
        pawn->setSharedMaterial(material);
        pawn->gameObject().setActive(inPlay);
    }
}

void revealSeatRow(engine::TextMesh* number, engine::MeshRenderer* pawn, int seat) {
    const PawnController* pc = PawnController::instance();
    const auto s = static_cast<size_t>(seat);
    if (number) {
        // seat must be a valid index of colors and materials. Without a PawnController the number
        // keeps its present colour.
        if (pc) number->color = pc->colors[s];
        number->setEnabled(true);
    }
    if (pawn && pc) pawn->setSharedMaterial(pc->materials[s]);
}

}  // namespace tycoon
