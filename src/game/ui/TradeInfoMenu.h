#pragma once
// The announcement of an agreed trade between two other players (or of a robot's accepted
// proposal). Closing it tells the trade (TradeOffer::announcementClosed), which in a solo game
// is applied then.
#include <optional>

#include "engine/core/Component.h"
#include "game/trade/TradeOffer.h"
#include "game/session/GameSession.h"

namespace engine {
class TextMesh;
}

namespace tycoon {

class TradeInfoMenu : public engine::Component {
public:
    /// The trade shown; none until the first announcement.
    static std::optional<TradeOffer>& offer() { return values().offer; }

    engine::TextMesh* aTitle = nullptr;  ///< party A's name
    engine::TextMesh* bTitle = nullptr;  ///< party B's name
    engine::TextMesh* aCash = nullptr;   ///< what A hands over: cash, then square titles
    engine::TextMesh* bCash = nullptr;   ///< what B hands over

    /// Sets the trade to show.
    static void setup(const TradeOffer& tradeOffer);

    /// Shown: fills the texts from the offer.
    void onEnable() override;
    /// The OK button closes the announcement (and applies the trade in a solo game).
    void update() override;
private:
    // This class's values in the game session.
    struct Values {
        std::optional<TradeOffer> offer{};
    };
    static Values& values() { return GameSession::current().part<Values>(); }
};

}  // namespace tycoon
