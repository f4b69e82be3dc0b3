#include "game/presentation/BoardPiecesScript.h"

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/presentation/SoundEffects.h"

namespace tycoon {
namespace {

// Placement of each piece relative to its square; the board's models are sized for these.
const glm::vec3 kOwnerMarkPosition{0.0f, 60.0f, 0.02f};
const glm::vec3 kOwnerMarkScale{0.06f, 1.0f, 0.04f};
const glm::vec3 kMortgageBlockPosition{0.0f, 60.0f, 0.0f};
const glm::vec3 kMortgageBlockScale{0.099f, 0.1f, 0.099f};
const glm::vec3 kHouseScale{25.0f, 125.0f, 20.0f};
const glm::vec3 kHotelPosition{0.0f, 60.0f, 0.346f};
const glm::vec3 kHotelScale{35.0f, 170.0f, 25.0f};
const glm::vec3 kDropVelocity{0.0f, -10.0f, 0.0f};
const glm::vec3 kFlyOffVelocity{0.0f, 40.0f, 0.0f};
constexpr float kFlyOffSeconds = 1.0f;

glm::vec3 housePosition(int slot) { return {0.27f * static_cast<float>(slot) - 0.37f, 60.0f, 0.381f}; }

// Copies a piece template onto the square: named by the square's id, placed and turned with the
// square, dropping onto the board. When nothing is drawn, nobody would see the fall: the piece
// is put straight where it would come to rest, and the physics has nothing to simulate.
engine::GameObject* placePiece(LandScript& land, const engine::GameObject* piece, const glm::vec3& localPosition,
                               const glm::vec3& localScale) {
    if (!piece) return nullptr;  // a board without models (a test table) shows nothing
    engine::Engine& engine = land.engine();
    engine::GameObject& copy = engine.instantiate(*piece, &land.transform());
    copy.name = std::to_string(land.id);
    copy.transform().setLocalPosition(localPosition);
    copy.transform().setLocalScale(localScale);
    copy.transform().setRotation(land.transform().rotation());
    auto* body = copy.getComponent<engine::Rigidbody>();
    const bool drawn = engine.isDrawn();
    if (body && drawn) body->setVelocity(kDropVelocity);
    copy.setActive(true);
    // Nothing under it to rest on (a bare test table): it falls as when drawn.
    if (body && !drawn && !body->dropToRest()) body->setVelocity(kDropVelocity);
    return &copy;
}

// Destroys a piece if there is one and forgets it.
void destroyPiece(LandScript& land, engine::GameObject*& piece) {
    if (!piece) return;
    land.engine().destroy(*piece);
    piece = nullptr;
}

// The templates of the board in play, or null when none is bound.
const LandsController* board() { return LandsController::instance(); }

void playSell() { SoundEffects::playSound(SoundEffects::clip(&SoundEffects::sell)); }

}  // namespace

void BoardPiecesScript::awake() {
    GamePath::current().addListener(*this);
    listening = true;
}

void BoardPiecesScript::onDestroy() {
    if (listening) GamePath::current().removeListener(*this);
    listening = false;
}

void BoardPiecesScript::onSquareChanged(LandScript& land, SquareChange what, int /*previousOwner*/, int houseChange) {
    switch (what) {
        case SquareChange::Owner: ownerChanged(land); break;
        case SquareChange::Mortgage: mortgageChanged(land); break;
        case SquareChange::Houses: housesChanged(land, houseChange); break;
        case SquareChange::Cleared: cleared(land); break;
    }
}

void BoardPiecesScript::ownerChanged(LandScript& land) {
    // A mark left from an earlier owner would stay on the board for good.
    destroyPiece(land, land.ownerMark);
    const int owner = land.ownerId;
    if (owner == -1) {
        playSell();
        return;
    }
    if (board() && owner >= 0 && owner < static_cast<int>(board()->ownerMarks.size()))
        land.ownerMark = placePiece(land, board()->ownerMarks[static_cast<size_t>(owner)], kOwnerMarkPosition, kOwnerMarkScale);
}

void BoardPiecesScript::mortgageChanged(LandScript& land) {
    engine::GameObject*& block = land.mortgageBlock;
    if (!land.isMortgaged) {
        if (block && !land.engine().isDrawn()) {
            block->setActive(false);  // nobody would see it fly off: it waits for its removal unseen
        } else if (block) {
            if (auto* box = block->getComponent<engine::BoxCollider>()) box->setEnabled(false);
            if (auto* body = block->getComponent<engine::Rigidbody>()) body->setVelocity(kFlyOffVelocity);
        }
        SoundEffects::playSound(SoundEffects::clip(&SoundEffects::unmortgage));
        land.invoke("deleteMortgageBlock", kFlyOffSeconds);
        return;
    }
    // A block still flying off from a recent unmortgage finishes its flight on its own; the
    // pending delete must not take the new block with it.
    if (block && land.isInvoking("deleteMortgageBlock")) {
        land.cancelInvoke("deleteMortgageBlock");
        land.engine().destroy(*block, kFlyOffSeconds);
        block = nullptr;
    }
    destroyPiece(land, block);  // one block per square
    block = placePiece(land, board() ? board()->mortgageBlock : nullptr, kMortgageBlockPosition, kMortgageBlockScale);
}

void BoardPiecesScript::housesChanged(LandScript& land, int change) {
    const int result = land.houseCount;
    const int before = result - change;
    if (result == 5) {
        for (auto& house : land.houseObjects) destroyPiece(land, house);
        destroyPiece(land, land.hotelObject);
        land.hotelObject = placePiece(land, board() ? board()->hotelObject : nullptr, kHotelPosition, kHotelScale);
        if (change <= 0) playSell();
    } else if (before == 5 && change < 0) {
        destroyPiece(land, land.hotelObject);
        for (int i = 0; i < result; ++i) addHouse(land, i);
        playSell();
    } else if (change < 0) {
        for (int i = before - 1; i >= result; --i)
            if (i >= 0 && i < static_cast<int>(land.houseObjects.size()))
                destroyPiece(land, land.houseObjects[static_cast<size_t>(i)]);
        playSell();
    } else if (change == 0) {
        playSell();
    } else {
        for (int i = before; i < result; ++i) addHouse(land, i);
    }
}

void BoardPiecesScript::addHouse(LandScript& land, int slot) {
    if (slot < 0 || slot >= static_cast<int>(land.houseObjects.size())) return;
    engine::GameObject*& piece = land.houseObjects[static_cast<size_t>(slot)];
    destroyPiece(land, piece);  // one model per slot
    piece = placePiece(land, board() ? board()->houseObject : nullptr, housePosition(slot), kHouseScale);
}

void BoardPiecesScript::cleared(LandScript& land) {
    for (auto& house : land.houseObjects) destroyPiece(land, house);
    destroyPiece(land, land.hotelObject);
    playSell();
    destroyPiece(land, land.ownerMark);
    destroyPiece(land, land.mortgageBlock);
}

}  // namespace tycoon
