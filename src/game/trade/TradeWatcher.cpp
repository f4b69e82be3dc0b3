#include "game/trade/TradeWatcher.h"

#include <memory>

#include "engine/core/Log.h"

namespace tycoon {
namespace {
thread_local std::unique_ptr<TradeWatcher> instance;
}  // namespace

TradeWatcher& TradeWatcher::getInstance() {
    if (!instance) instance.reset(new TradeWatcher());
    return *instance;
}

void TradeWatcher::resetInstance() { instance.reset(); }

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
