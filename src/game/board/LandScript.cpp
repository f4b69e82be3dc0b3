#include "game/board/LandScript.h"

#include <charconv>
#include <string>
#include <system_error>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/PrefsStore.h"
#include "game/board/LandsController.h"
#include "game/presentation/SoundEffects.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/players/PawnScript.h"
#include "game/progress/GameStateSaver.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"
#include "game/ui/InfoPanelScript.h"

namespace tycoon {
namespace {

using Keys = GameStateSaver::LandMemoryKeys;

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

engine::PrefsStore& prefs() { return engine::Engine::current().prefs(); }


InfoPanelScript* panelOf(int ownerId) {
    PawnScript* pawn = PawnController::getPlayer(ownerId);
    return pawn ? pawn->infoPanel : nullptr;
}

// Copies a piece template onto the square: named by the square's id, placed and turned with the
// square, dropping onto the board.
engine::GameObject* placePiece(LandScript& land, const engine::GameObject* piece, const glm::vec3& localPosition,
                               const glm::vec3& localScale) {
    if (!piece) return nullptr;  // a board without models (a test table) shows nothing
    engine::GameObject& copy = land.engine().instantiate(*piece, &land.transform());
    copy.name = std::to_string(land.id);
    copy.transform().setLocalPosition(localPosition);
    copy.transform().setLocalScale(localScale);
    copy.transform().setRotation(land.transform().rotation());
    if (auto* body = copy.getComponent<engine::Rigidbody>()) body->setVelocity(kDropVelocity);
    copy.setActive(true);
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

}  // namespace

LandScript::LandScript() { registerMethod("deleteMortgageBlock", &LandScript::deleteMortgageBlock); }

void LandScript::start() {
    const std::string& n = gameObject().name;
    int parsed = 0;
    const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), parsed);
    if (ec != std::errc() || end != n.data() + n.size()) {
        engine::log::error("a board square must be named by its id, not \"" + n + "\"");
        return;
    }
    id = parsed;
}

std::string LandScript::title() const {
    if (TranslatorUtil::getLanguage() == engine::SystemLanguage::Russian && !titleRussian.empty()) return titleRussian;
    return titleEnglish;
}

void LandScript::buy(int playerId) {
    if (!isOwnable(type)) return;
    ownerId = playerId;
    // A mark left from an earlier owner would stay on the board for good.
    deleteOwnerMark();
    if (board() && playerId >= 0 && playerId < static_cast<int>(board()->ownerMarks.size()))
        ownerMark = placePiece(*this, board()->ownerMarks[static_cast<size_t>(playerId)], kOwnerMarkPosition,
                               kOwnerMarkScale);
    engine::log::debug("load land card for: " + std::to_string(ownerId));
    if (InfoPanelScript* panel = panelOf(ownerId)) panel->addLandCard(id);
    GameStateSaver::instance().saveLandValue(Keys::LAND_OWNER_ID, id, ownerId);
}

void LandScript::sell() {
    if (InfoPanelScript* panel = panelOf(ownerId)) panel->removeLandCard(id);
    ownerId = -1;
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::sell));
    deleteOwnerMark();
    GameStateSaver::instance().saveLandValue(Keys::LAND_OWNER_ID, id, -1);
}

void LandScript::mortgage(int /*playerId*/) {
    isMortgaged = true;
    // A block still flying off from a recent unmortgage finishes its flight on its own; the
    // pending delete must not take the new block with it.
    if (mortgageBlock && isInvoking("deleteMortgageBlock")) {
        cancelInvoke("deleteMortgageBlock");
        engine().destroy(*mortgageBlock, kFlyOffSeconds);
        mortgageBlock = nullptr;
    }
    deleteMortgageBlock();  // one block per square
    mortgageBlock =
        placePiece(*this, board() ? board()->mortgageBlock : nullptr, kMortgageBlockPosition, kMortgageBlockScale);
    GameStateSaver::instance().saveLandValue(Keys::LAND_IS_MORTGAGED, id, 1);
}

void LandScript::unmortgage(int /*playerId*/) {
    isMortgaged = false;
    if (mortgageBlock) {
        if (auto* box = mortgageBlock->getComponent<engine::BoxCollider>()) box->setEnabled(false);
        if (auto* body = mortgageBlock->getComponent<engine::Rigidbody>()) body->setVelocity(kFlyOffVelocity);
    }
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::unmortgage));
    GameStateSaver::instance().saveLandValue(Keys::LAND_IS_MORTGAGED, id, 0);
    invoke("deleteMortgageBlock", kFlyOffSeconds);
}

void LandScript::changeHouseCount(int changeValue) {
    const int n = houseCount;
    if (n + changeValue >= 6) changeValue = 5 - n;
    const int result = n + changeValue;
    if (result == 5) {
        for (auto& house : houseObjects) destroyPiece(*this, house);
        destroyPiece(*this, hotelObject);
        hotelObject = placePiece(*this, board() ? board()->hotelObject : nullptr, kHotelPosition, kHotelScale);
        if (changeValue <= 0) SoundEffects::playSound(SoundEffects::clip(&SoundEffects::sell));
    } else if (n == 5 && changeValue < 0) {
        destroyPiece(*this, hotelObject);
        for (int i = 0; i < result; ++i) addHouse(i);
        SoundEffects::playSound(SoundEffects::clip(&SoundEffects::sell));
    } else if (changeValue < 0) {
        for (int i = n - 1; i >= result; --i)
            if (i >= 0 && i < static_cast<int>(houseObjects.size()))
                destroyPiece(*this, houseObjects[static_cast<size_t>(i)]);
        SoundEffects::playSound(SoundEffects::clip(&SoundEffects::sell));
    } else if (changeValue == 0) {
        SoundEffects::playSound(SoundEffects::clip(&SoundEffects::sell));
    } else {
        for (int i = n; i < result; ++i) addHouse(i);
    }
    houseCount += changeValue;
    GameStateSaver::instance().saveLandValue(Keys::LAND_HOUSE_COUNT, id, houseCount);
}

void LandScript::addHouse(int i) {
    if (i < 0 || i >= static_cast<int>(houseObjects.size())) return;
    engine::GameObject*& slot = houseObjects[static_cast<size_t>(i)];
    destroyPiece(*this, slot);  // one model per slot
    slot = placePiece(*this, board() ? board()->houseObject : nullptr, housePosition(i), kHouseScale);
}

int LandScript::getMortgageValue() const { return price / 2; }

int LandScript::getUnmortgagePrice() const { return price / 2 + price / 20; }

void LandScript::clear() {
    for (auto& house : houseObjects) destroyPiece(*this, house);
    destroyPiece(*this, hotelObject);
    houseCount = 0;
    sell();
    deleteMortgageBlock();
    isMortgaged = false;
    deleteMemory();
}

void LandScript::load() {
    engine::PrefsStore& p = prefs();
    ownerId = p.getInt(GameStateSaver::key(Keys::LAND_OWNER_ID, id), -1);
    if (ownerId == -1) return;
    buy(ownerId);
    if (p.getInt(GameStateSaver::key(Keys::LAND_IS_MORTGAGED, id), 0) > 0) {
        mortgage(ownerId);
        return;  // a mortgaged square has no houses
    }
    const int houses = p.getInt(GameStateSaver::key(Keys::LAND_HOUSE_COUNT, id), 0);
    if (houses > 0) changeHouseCount(houses);
}

void LandScript::deleteMemory() { GameStateSaver::instance().deleteLand(id); }

void LandScript::deleteOwnerMark() { destroyPiece(*this, ownerMark); }

void LandScript::deleteMortgageBlock() { destroyPiece(*this, mortgageBlock); }

}  // namespace tycoon
