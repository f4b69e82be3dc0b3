#pragma once
// The offer to buy the square the human's pawn stopped on: its picture and name, the price
// table of its kind, and buy, auction or leave it. Each choice completes the turn (the auction
// does so when it ends).
#include "engine/core/Component.h"

namespace engine {
class GameObject;
class MeshRenderer;
class TextMesh;
}  // namespace engine

namespace tycoon {

class PriceDetailsScript;

class BuyMenuScript : public engine::Component {
public:
    engine::MeshRenderer* popupImageMeshRenderer = nullptr;
    engine::TextMesh* title = nullptr;  ///< a colour square's name; the others' picture carries it
    PriceDetailsScript* landPriceDetails = nullptr;
    PriceDetailsScript* transportPriceDetails = nullptr;
    PriceDetailsScript* companyPriceDetails = nullptr;
    engine::GameObject* rewardedVideoButton = nullptr;

    /// Shown: the square under the current pawn.
    void onEnable() override;
    /// Hidden: the next advertisements are asked for.
    void onDisable() override;
    /// "BuyMenu_BuyButton", "BuyMenu_VideoBuyButton", "BuyMenu_AuctionButton", "BuyMenu_DontBuyButton".
    void update() override;
};

}  // namespace tycoon
