#pragma once
// The look of the game scene: the board as players see it (the frame, the 40 squares with their
// colour bands, titles and prices, the pieces the squares place, the four pawns), the board's
// cameras with their lights, the interface camera, and the players' panels.
//
// The game scene's skeleton (squares, templates, pawns, controllers) is built first; the look
// only dresses what is there, so the rules never depend on it.
#include <memory>

namespace engine {
class Camera;
class Mesh;
class Scene;
}  // namespace engine

namespace tycoon {
struct BoardLoad;
class LandsController;
class PawnController;
}  // namespace tycoon

namespace scenes {

/// The layer of the interface: drawn by "UICamera" only, never by the board cameras.
inline constexpr int kUiLayer = 5;
/// Where the interface lives in the world: far from the board, so rays from the interface
/// camera meet only buttons and rays from the board cameras only the board.
inline constexpr float kUiOriginX = 1000.0f;

/// The squares are flat in their own frame: the pieces' placement table (dropped from 60 units up
/// in a square's frame, with scales to match) is given for squares of this height scale, so a
/// piece falls a short way onto its square. Children of a square that are not pieces undo it.
inline constexpr float kSquareHeightScale = 0.01f;

/// A player panel at full size, and the margin the heads-up parts keep from the screen's edges
/// and from each other (interface units: the screen is one unit high).
inline constexpr float kPanelWidth = 0.36f;
inline constexpr float kPanelHeight = 0.405f;
inline constexpr float kHudMargin = 0.014f;

/// The model of pawn shape 0..3 (a pawn, a castle, a bishop, a crown), 0.5 high, standing on
/// y = 0, turned in segments steps around.
std::shared_ptr<engine::Mesh> pawnModel(int shape, int segments);

/// Everything below, in order.
void buildGameLook(engine::Scene& scene, const tycoon::BoardLoad& board, tycoon::LandsController& lands,
                   tycoon::PawnController& pawns);

/// The board's frame and table, the squares' cards, bands, labels and colliders (each square is
/// tagged "LandBoardItem" for taps), and the models of the pieces and pawns.
void buildBoardLook(engine::Scene& scene, const tycoon::BoardLoad& board, tycoon::LandsController& lands,
                    tycoon::PawnController& pawns);
/// The board cameras (each with its own light) under a "BoardCameras" object carrying the
/// ChangeCameraScript, and the orthographic interface camera "UICamera" drawn over them.
void buildBoardCameras(engine::Scene& scene);
/// The four player panels (bound to PawnController.infoPanels), the centre-screen message and
/// the view buttons (the sound switch and the camera switch, under "ViewButtons").
void buildPlayerPanels(engine::Scene& scene, const tycoon::BoardLoad& board, tycoon::PawnController& pawns);
/// The interface camera "UICamera": orthographic, one unit high, far from the board at
/// kUiOriginX, drawing only kUiLayer (cleared to the table's colour unless told otherwise).
engine::Camera& buildUiCamera(engine::Scene& scene);
/// Places the panels, the heads-up buttons, the board cameras' views and the popups for the
/// window's shape, again whenever it changes (built last: it lays out what the others made).
void buildHudLayout(engine::Scene& scene, tycoon::PawnController& pawns);

}  // namespace scenes
