#pragma once
// The squares' popup pictures: a card in the board's look for every square (the group's colour
// band of a country, the printed picture of any other square, with the name of a transport or
// company beside it), given to each square as its popupImage. The popups show them on a quad of
// the pictures' shape. Each picture is painted when a popup first shows it (the renderer's first
// upload of its texture) and its pixels go once uploaded, so headless games and pictures nobody
// opens cost nothing.
#include <memory>

namespace engine {
class GameObject;
class Mesh;
class MeshRenderer;
class Scene;
}  // namespace engine

namespace tycoon {
struct BoardLoad;
class LandsController;
}  // namespace tycoon

namespace scenes {

/// Width over height of every popup picture.
inline constexpr float kPopupImageAspect = 3.2f;

/// Gives every square of lands its popupImage.
void buildPopupImages(engine::Scene& scene, const tycoon::BoardLoad& board, tycoon::LandsController& lands);

/// Makes picture (a popup's picture slot) show a square's picture width units wide.
void fitPopupImage(engine::MeshRenderer& picture, float width);

}  // namespace scenes
