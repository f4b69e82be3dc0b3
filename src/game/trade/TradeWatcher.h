#pragma once
// Remembers the offers the human declined, so that robots do not repeat them every turn. An
// offer is known by its parties and squares, not its cash: the same squares at another price
// count as declined too. Kept for the life of the game session (the process, for a player),
// neither saved nor cleared by a new game.
#include <map>
#include <string>

#include "game/trade/TradeOffer.h"

namespace tycoon {

class TradeWatcher {
public:
    /// The game session's watcher, created on first use.
    static TradeWatcher& getInstance();

    /// Records the offer's unique key as declined.
    void addDeclinedOffer(const TradeOffer& offer);
    /// Whether an offer with the same parties and squares was declined.
    bool isDeclined(const TradeOffer& offer) const;

private:
    friend class GameSession;
    TradeWatcher() = default;
    std::map<std::string, bool> declinedOffers;
};

}  // namespace tycoon
