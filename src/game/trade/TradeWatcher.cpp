#include "game/trade/TradeWatcher.h"

#include <memory>

#include "engine/core/Log.h"
#include "game/session/GameSession.h"

namespace tycoon {
TradeWatcher& TradeWatcher::getInstance() { return GameSession::current().part<TradeWatcher>(); }

void TradeWatcher::addDeclinedOffer(const TradeOffer& offer) {
    const std::string key = offer.getUniqueKey();
    engine::log::debug(key);
    declinedOffers[key] = true;
}

bool TradeWatcher::isDeclined(const TradeOffer& offer) const {
    const auto found = declinedOffers.find(offer.getUniqueKey());
    const bool declined = found != declinedOffers.end() && found->second;
    engine::log::debug(std::string("isDeclined:") + (declined ? "True" : "False"));
    return declined;
}

}  // namespace tycoon
