#pragma once
// The on-screen panel of one seat: name, flag and character, cash, net worth, the turn and
// bankrupt markers, the turn timer, the icons of the squares it owns and the transient
// messages (cash changes, quick messages).
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace tycoon {

class AbstractPlayer;

class MiniInfoScript;
class CardIconScript;
class PlayerUIMessageScript;

class InfoPanelScript : public engine::Component {
public:
    engine::TextMesh* title = nullptr;           ///< the seat's name, in the seat's colour
    engine::SpriteRenderer* flag = nullptr;      ///< the seat's flag (hidden while it has none)
    engine::SpriteRenderer* character = nullptr; ///< the seat's character picture (likewise)
    engine::GameObject* activeMarker = nullptr;  ///< shown while it is this seat's turn
    engine::GameObject* bankruptMarker = nullptr;
    engine::TextMesh* cashValue = nullptr;
    engine::TextMesh* netWorthValue = nullptr;
    MiniInfoScript* miniInfo = nullptr;          ///< cash changes
    PlayerUIMessageScript* messageText = nullptr;  ///< quick messages from this seat
    engine::TextMesh* timerText = nullptr;       ///< the seat's remaining turn time
    std::vector<CardIconScript*> landIcons;      ///< by square id; empty entries for squares nobody owns
    engine::GameObject* tradeButton = nullptr;
    engine::GameObject* messageButton = nullptr;

    /// The colour the timer turns in its last ten seconds.
    static constexpr glm::vec4 kTimerWarningColor{1.0f, 0.0f, 0.0f, 1.0f};

    void awake() override;
    /// Shows the remaining turn time while the turn timer ticks.
    void update() override;

    /// Shows the panel for a seat.
    void activate(int playerId);
    void setTurnStarted();
    void setTurnEnded();
    void addLandCard(int landId);
    void removeLandCard(int landId);
    /// "+1.00M" in green for a gain, "-1.00M" in red for a loss, nothing for 0.
    void showCashChangeMiniInfo(int cashChange);
    /// The seat's cash and net worth, and the bankrupt marker once it is out.
    void showMoney(const AbstractPlayer& model);
    int getPlayerId() const { return playerId; }

private:
    glm::vec4 timerDefaultColor{1.0f};
    int lastSecondValue = 0;
    float shownRemaining = 0;  ///< the time timerText shows, while it shows one
    int playerId = 0;
};

}  // namespace tycoon
