#pragma once
// The trade composer: the human's squares on one side, the opponent's on the other, the cash
// each pays in the middle. Callers prepare the offer through the statics, then show the trade
// popup.
#include <optional>

#include "engine/core/Component.h"
#include "game/trade/TradeOffer.h"

namespace tycoon {

class TradeMenuScript : public engine::Component {
public:
    /// The other party's seat: the side of the offer that is not the human.
    static inline thread_local int opponentId = 0;
    /// The offer as first shown, to recognise an unchanged one.
    static inline thread_local std::optional<TradeOffer> initialOffer;
    /// The offer being edited.
    static inline thread_local std::optional<TradeOffer> offer;
    /// The seat that made the offer.
    static inline thread_local int initiatorId = 0;

    /// Prepares the composer for an existing offer made by initiatorIdParam.
    static void setup(const TradeOffer& setupOffer, int initiatorIdParam);
};

}  // namespace tycoon
