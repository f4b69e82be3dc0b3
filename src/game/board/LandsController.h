#pragma once
// The board: the 40 squares in id order, group queries, and the templates the squares copy.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "game/session/GameSession.h"

namespace engine {
class GameObject;
}

namespace tycoon {

class LandScript;

class LandsController : public engine::Component {
public:
    /// The controller of the running game scene on this thread, or null.
    static LandsController*& instance() { return GameSession::current().instance<LandsController>(); }

    std::vector<LandScript*> landObjects;                 ///< landObjects[i] has id i
    std::array<engine::GameObject*, 4> ownerMarks{};      ///< owner-mark template per seat
    engine::GameObject* mortgageBlock = nullptr;          ///< template
    engine::GameObject* houseObject = nullptr;            ///< template
    engine::GameObject* hotelObject = nullptr;            ///< template

    void awake() override;
    void start() override;
    void onDestroy() override;

    /// landObjects[id], or null for an id outside the board.
    static LandScript* getLand(int id);
    static const std::vector<LandScript*>& getLands();
    /// The square under the current player's pawn.
    static LandScript* getCurrentLand();
    /// The squares of a group in id order: 2 for groups 0 and 7, 3 for the others, none below 0.
    static std::vector<LandScript*> getLandsByGroup(int groupId);
    static int getHouseCountsByGroup(int groupId);
    /// Squares 5, 15, 25, 35.
    static std::vector<LandScript*> getTransports();
    /// Squares 12, 29.
    static std::vector<LandScript*> getCompanies();
    /// How many of the squares have an owner.
    static int countOwnedLands(const std::vector<LandScript*>& lands);
    /// The square's whole group is in its owner's hand.
    static bool isKarvony(const LandScript& land);
    /// As isKarvony, and none of the group is mortgaged.
    static bool isUnmortgagedKarvony(const LandScript& land);

    /// load() on squares 0..39.
    void loadLandObjects();
    /// deleteMemory() on squares 0..39.
    void deleteMemory();
};

}  // namespace tycoon
