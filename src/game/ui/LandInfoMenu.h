#pragma once
// The card of a square tapped on the board in main mode: its owner, picture and price table,
// and what the human may do with it (trade for it, mortgage or unmortgage it, build on it).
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

class LandInfoMenu : public engine::Component {
public:
    /// The square the next showing tells about; kept until the next setup.
    static LandScript*& currentLand() { return values().currentLand; }
    /// Names the square of the next showing.
    static void setup(int landId);

    engine::TextMesh* ownerLabel = nullptr;
    engine::TextMesh* ownerName = nullptr;
    engine::MeshRenderer* popupImageMeshRenderer = nullptr;
    engine::TextMesh* title = nullptr;
    PriceDetailsScript* landPriceDetails = nullptr;
    PriceDetailsScript* transportPriceDetails = nullptr;
    PriceDetailsScript* companyPriceDetails = nullptr;
    engine::GameObject* tradeButton = nullptr;
    engine::GameObject* mortgageButton = nullptr;  ///< its caption is the first text below it
    engine::GameObject* buildButton = nullptr;
    engine::GameObject* mortgagedLayer = nullptr;  ///< over the picture of a mortgaged square

    /// Shown: fills the card and offers the buttons the human may use on this square.
    void onEnable() override;
    /// "LandInfoMenu_TradeButton", "LandInfoMenu_MortgageButton", "LandInfoMenu_BuildButton",
    /// "LandInfoMenu_CloseButton".
    void update() override;

private:
    struct Values {
        LandScript* currentLand{nullptr};
    };
    static Values& values() { return GameSession::current().part<Values>(); }
};

}  // namespace tycoon
