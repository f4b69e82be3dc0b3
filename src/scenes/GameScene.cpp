// The game scene: the board of 40 squares built from the board file, the templates of the pieces
// the squares place, the four pawns and the turn controller.
#include <array>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/board/BoardData.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/online/OnlineController.h"
#include "game/players/PawnScript.h"
#include "game/board/ChanceController.h"
#include "game/session/GameSession.h"
#include "game/turn/PawnController.h"
#include "game/presentation/BoardPiecesScript.h"
#include "game/turn/TimeController.h"
#include "game/ui/InputManager.h"
#include "scenes/DiceTable.h"
#include "scenes/GameLook.h"
#include "scenes/Kit.h"
#include "scenes/Palette.h"
#include "scenes/Popups.h"
#include "scenes/ServiceScreens.h"
#include "scenes/Presentation.h"
#include "scenes/Scenes.h"
#include "scenes/Sounds.h"

namespace scenes {
namespace {

// The last game scene's board error belongs to its game session.
struct BoardError {
    std::string text;
};
std::string& boardErrorText() { return tycoon::GameSession::current().part<BoardError>().text; }

constexpr int kSquares = 40;
constexpr int kSide = 10;  // squares per side; a step moves one unit

// Square 0 is the corner the ring starts from; the pawns walk 0..9 along +z, 10..19 along +x,
// 20..29 along -z and 30..39 along -x, so square k + 1 lies one unit from square k along the side
// of k. The ring is centred on the origin.
constexpr float kCorner = -kSide / 2.0f;

glm::vec3 squarePosition(int id) {
    const int side = id / kSide;
    const float along = static_cast<float>(id % kSide);
    const float far = kCorner + kSide;
    switch (side) {
        case 0: return {kCorner, 0.0f, kCorner + along};
        case 1: return {kCorner + along, 0.0f, far};
        case 2: return {far, 0.0f, far - along};
        default: return {far - along, 0.0f, kCorner};
    }
}

// Each square faces the middle of the board with its local +z, where its houses stand.
float squareYaw(int id) {
    constexpr float yaws[] = {90.0f, 180.0f, 270.0f, 0.0f};
    return yaws[id / kSide];
}

// World sizes of the pieces' boxes, divided by the scale each piece gets when a square places it
// and by the square's own height scale.
constexpr float kH = scenes::kSquareHeightScale;
constexpr glm::vec3 kOwnerMarkBox{0.6f / 0.06f, 0.05f / 1.0f / kH, 0.4f / 0.04f};
constexpr glm::vec3 kMortgageBlockBox{0.95f / 0.099f, 0.1f / 0.1f / kH, 0.95f / 0.099f};
constexpr glm::vec3 kHouseBox{0.2f / 25.0f, 0.25f / 125.0f / kH, 0.2f / 20.0f};
constexpr glm::vec3 kHotelBox{0.35f / 35.0f, 0.34f / 170.0f / kH, 0.25f / 25.0f};

// A piece template: a dropping body with a box. Templates are kept hidden so that a copy is
// placed before it wakes and joins the physics world.
engine::GameObject& pieceTemplate(engine::Scene& scene, std::string name, const glm::vec3& box) {
    engine::GameObject& piece = scene.createTemplate(std::move(name));
    piece.addComponent<engine::Rigidbody>();
    piece.addComponent<engine::BoxCollider>().setSize(box);
    piece.setActive(false);
    return piece;
}

// The pawns stand side by side on square 0; moves shift them without touching these offsets.
const std::array<glm::vec2, 4> kPawnOffsets = {glm::vec2(-0.2f, -0.2f), glm::vec2(0.2f, -0.2f), glm::vec2(-0.2f, 0.2f),
                                               glm::vec2(0.2f, 0.2f)};

}  // namespace

std::string checkBoard() { return tycoon::loadBoard(tycoon::boardFile()).error; }

const std::string& boardError() { return boardErrorText(); }

void buildGame(engine::Scene& scene) {
    const tycoon::BoardLoad data = tycoon::loadBoard(tycoon::boardFile());
    boardErrorText() = data.error;
    if (!data.ok()) {
        engine::log::error(data.error);
        return;
    }

    const kit::Builder objects(scene);
    engine::GameObject& boardObject = objects.child(nullptr, "Board");
    auto& lands = boardObject.addComponent<tycoon::LandsController>();
    boardObject.addComponent<tycoon::BoardPiecesScript>();
    // The controller gathers the squares in hierarchy order, so they are added in id order.
    for (int id = 0; id < kSquares; ++id) {
        engine::GameObject& square = objects.child(boardObject, std::to_string(id), squarePosition(id));
        square.transform().setLocalRotation(engine::Transform::euler({0.0f, squareYaw(id), 0.0f}));
        square.transform().setLocalScale({1.0f, scenes::kSquareHeightScale, 1.0f});
        tycoon::applySquare(data.squares[static_cast<size_t>(id)], square.addComponent<tycoon::LandScript>());
    }

    // A static slab under the whole ring that the dropped pieces come to rest on; its top is the
    // squares' plane. It is deep because pieces placed together in one frame (a continued game)
    // start inside one another and the contact solver may push a thin mark well below the top.
    // A touch goes through it to the squares.
    engine::GameObject& surface =
        kit::Builder(scene, tycoon::InputManager::kIgnoreRaycastLayer).child(nullptr, "BoardSurface", {0.0f, -5.0f, 0.0f});
    surface.addComponent<engine::BoxCollider>().setSize({kSide + 2.0f, 10.0f, kSide + 2.0f});

    for (size_t seat = 0; seat < lands.ownerMarks.size(); ++seat)
        lands.ownerMarks[seat] = &pieceTemplate(scene, "OwnerMark" + std::to_string(seat), kOwnerMarkBox);
    lands.mortgageBlock = &pieceTemplate(scene, "MortgageBlock", kMortgageBlockBox);
    lands.houseObject = &pieceTemplate(scene, "House", kHouseBox);
    lands.hotelObject = &pieceTemplate(scene, "Hotel", kHotelBox);

    engine::GameObject& controller = objects.child(nullptr, "PawnController");
    auto& pawns = controller.addComponent<tycoon::PawnController>();
    controller.addComponent<tycoon::TimeController>();
    controller.addComponent<tycoon::ChanceController>();
    controller.addComponent<tycoon::OnlineController>();
    const glm::vec3 start = squarePosition(0);
    for (size_t seat = 0; seat < pawns.pawns.size(); ++seat) {
        engine::GameObject& pawn = objects.child(nullptr, "Pawn" + std::to_string(seat),
                                                 start + glm::vec3(kPawnOffsets[seat].x, 0.0f, kPawnOffsets[seat].y));
        pawns.pawns[seat] = &pawn.addComponent<tycoon::PawnScript>();
        pawns.colors[seat] = palette::kSeats[seat];
        pawns.pawns[seat]->stepSound = sceneSounds(scene).pawnStep.get();
        pawn.setActive(false);  // shown when the game is prepared
    }

    addPresentation(scene, SceneMusic::Game);
    buildPopups(scene);
    addServiceScreens(scene);
    pawns.diceController = buildDiceTable(scene, controller, sceneSounds(scene).diceImpact.get()).dice;
    buildGameLook(scene, data, lands, pawns);
}

}  // namespace scenes
