#pragma once
// The rows of seats that the turn-order screen and the end screen reveal one by one: each row's
// place number and pawn picture, blank and hidden beyond the seats in play, then shown in the
// seat's colour and pawn.
#include <glm/glm.hpp>

namespace engine {
class Material;
class MeshRenderer;
class TextMesh;
}  // namespace engine

namespace tycoon {

/// Blanks a row: the number in color and hidden, the pawn in material; the row shows only when
/// inPlay.
void resetSeatRow(engine::TextMesh* number, engine::MeshRenderer* pawn, engine::Material* material, const glm::vec4& color,
                  bool inPlay);
/// Shows a row as seat's: the number in the seat's colour, the pawn in its material.
void revealSeatRow(engine::TextMesh* number, engine::MeshRenderer* pawn, int seat);

}  // namespace tycoon
