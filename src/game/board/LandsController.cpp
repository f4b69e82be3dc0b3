#include "game/board/LandsController.h"

#include <initializer_list>

#include "engine/core/GameObject.h"
#include "game/board/LandScript.h"
#include "game/players/PawnScript.h"
#include "game/turn/PawnController.h"

namespace tycoon {
namespace {

constexpr size_t kSquares = 40;
constexpr int kGroups = 8;

const std::vector<LandScript*>& noLands() {
    static const std::vector<LandScript*> none;
    return none;
}

std::vector<LandScript*> pick(std::initializer_list<int> ids) {
    std::vector<LandScript*> out;
    out.reserve(ids.size());
    for (int id : ids) out.push_back(LandsController::getLand(id));
    return out;
}

// Whether every square sharing the land's group is held by its owner (and, when asked, none of
// them is mortgaged). The group is looked up on the whole board, not through the fixed-size
// group query, so a hand-built board answers the same way.
bool groupInOneHand(const LandScript& land, bool unmortgagedOnly) {
    if (land.ownerId == -1) return false;
    bool any = false;
    for (const LandScript* l : LandsController::getLands()) {
        if (!l || l->group != land.group) continue;
        any = true;
        if (l->ownerId != land.ownerId) return false;
        if (unmortgagedOnly && l->isMortgaged) return false;
    }
    return any;
}

}  // namespace

void LandsController::awake() { instance() = this; }

void LandsController::start() {
    // The scene lists the squares in id order below the board.
    landObjects = gameObject().getComponentsInChildren<LandScript>(true);
}

void LandsController::onDestroy() {
    if (instance() == this) instance() = nullptr;
}

LandScript* LandsController::getLand(int id) {
    if (!instance() || id < 0 || id >= static_cast<int>(instance()->landObjects.size())) return nullptr;
    return instance()->landObjects[static_cast<size_t>(id)];
}

const std::vector<LandScript*>& LandsController::getLands() { return instance() ? instance()->landObjects : noLands(); }

LandScript* LandsController::getCurrentLand() {
    const PawnScript* pawn = PawnController::getCurrentPlayer();
    return pawn ? getLand(pawn->getCurrentPosition()) : nullptr;
}

std::vector<LandScript*> LandsController::getLandsByGroup(int groupId) {
    if (groupId < 0 || groupId >= kGroups) return {};
    // Sized by the fixed group sizes; a board that breaks them fills what fits.
    const size_t size = (groupId == 0 || groupId == kGroups - 1) ? 2 : 3;
    std::vector<LandScript*> out(size, nullptr);
    size_t filled = 0;
    for (LandScript* land : getLands())
        if (land && land->group == groupId && filled < size) out[filled++] = land;
    return out;
}

int LandsController::getHouseCountsByGroup(int groupId) {
    int sum = 0;
    for (const LandScript* land : getLandsByGroup(groupId))
        if (land) sum += land->houseCount;
    return sum;
}

std::vector<LandScript*> LandsController::getTransports() { return pick({5, 15, 25, 35}); }

std::vector<LandScript*> LandsController::getCompanies() { return pick({12, 29}); }

int LandsController::countOwnedLands(const std::vector<LandScript*>& lands) {
    int n = 0;
    for (const LandScript* land : lands)
        if (land && land->ownerId != -1) ++n;
    return n;
}

bool LandsController::isKarvony(const LandScript& land) { return groupInOneHand(land, false); }

bool LandsController::isUnmortgagedKarvony(const LandScript& land) { return groupInOneHand(land, true); }

void LandsController::loadLandObjects() {
    for (size_t id = 0; id < kSquares && id < landObjects.size(); ++id)
        if (LandScript* land = landObjects[id]) land->load();
}

void LandsController::deleteMemory() {
    for (size_t id = 0; id < kSquares && id < landObjects.size(); ++id)
        if (LandScript* land = landObjects[id]) land->deleteMemory();
}

}  // namespace tycoon
