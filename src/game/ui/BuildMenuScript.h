#pragma once
// The house builder of one of the human's squares: a plan of houses to build or sell, shown with
// its houses or hotel and what it costs or refunds, applied in one change when the human pays
// (or takes) the total, dropped on cancel.
#include <array>

#include "engine/core/Component.h"
#include "game/session/GameSession.h"

namespace engine {
class GameObject;
class MeshRenderer;
class TextMesh;
}  // namespace engine

namespace tycoon {

class LandScript;
class PriceDetailsScript;

class BuildMenuScript : public engine::Component {
public:
    static LandScript*& currentLand() { return values().currentLand; }
    /// Names the square of the next showing.
    static void setup(int landId);

    engine::GameObject* buyHouseButton = nullptr;
    engine::GameObject* buyHotelButton = nullptr;
    engine::GameObject* sellButton = nullptr;
    engine::GameObject* closeButton = nullptr;  ///< applies the plan, captioned PAY or GET
    engine::TextMesh* closeButtonText = nullptr;
    std::array<engine::GameObject*, 4> houses{};  ///< the planned houses' pictures
    engine::GameObject* hotel = nullptr;
    engine::MeshRenderer* popupImageMeshRenderer = nullptr;
    engine::TextMesh* title = nullptr;
    engine::TextMesh* totalLabel = nullptr;
    engine::TextMesh* totalValue = nullptr;
    PriceDetailsScript* priceDetails = nullptr;

    /// The houses planned so far, relative to the square's own (negative when selling).
    int getHouseCountChange() const { return houseCountChange; }

    /// Shown: an empty plan on the square.
    void onEnable() override;
    /// "BuildMenu_BuyHouseButton", "BuildMenu_BuyHotelButton", "BuildMenu_SellButton",
    /// "BuildMenu_CloseButton", "BuildMenu_CancelButton".
    void update() override;

private:
    void updatePanel();
    void addHouse();
    void removeHouse();

    int houseCountChange = 0;

    struct Values {
        LandScript* currentLand{nullptr};
    };
    static Values& values() { return GameSession::current().part<Values>(); }
};

}  // namespace tycoon
