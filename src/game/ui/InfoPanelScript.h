#pragma once
// The on-screen panel of one seat: name, cash, net worth, turn and bankrupt markers, and the
// icons of the squares it owns.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class TextMesh;
}  // namespace engine

namespace tycoon {

class MiniInfoScript;
class CardIconScript;

class InfoPanelScript : public engine::Component {
public:
    engine::TextMesh* title = nullptr;
    engine::GameObject* activeMarker = nullptr;
    engine::GameObject* bankruptMarker = nullptr;
    engine::TextMesh* cashValue = nullptr;
    engine::TextMesh* netWorthValue = nullptr;
    MiniInfoScript* miniInfo = nullptr;
    MiniInfoScript* messageText = nullptr;
    engine::TextMesh* timerText = nullptr;
    std::vector<CardIconScript*> landIcons;       ///< by square id; empty entries for squares nobody owns
    engine::GameObject* tradeButton = nullptr;
    engine::GameObject* messageButton = nullptr;

    void awake() override;

    /// Shows the panel for a seat.
    void activate(int playerId);
    void setTurnStarted();
    void setTurnEnded();
    void addLandCard(int landId);
    void removeLandCard(int landId);
    /// "+1.00M" in green for a gain, "-1.00M" in red for a loss, nothing for 0.
    void showCashChangeMiniInfo(int cashChange);
    int getPlayerId() const { return playerId; }

private:
    int playerId = 0;
};

}  // namespace tycoon
