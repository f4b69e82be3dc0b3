#pragma once
// One trade proposal between two seats: the cash and the squares ("cards") each side hands to
// the other. Built by the trade screen, by a robot's consultant or from another device's
// message; judged by reviewOffer; applied through the player model's money operations. It
// travels between devices as plain values, the card lists in the short text form "5-12-".
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/online/RemoteCall.h"

namespace tycoon {

class TradeOffer {
public:
    /// The answer of reviewOffer.
    enum class Answer : int {
        YES = 0,      ///< accepted
        NO = 1,       ///< refused
        WAITING = 2,  ///< the other party answers later (a remote human)
    };

    /// The squares one side hands over, in the order they were added; a land id occurs at most
    /// once.
    class Cards {
    public:
        /// Adds the square at the end; a square already present stays where it is.
        void add(int landId);
        /// Removes the square if present.
        void remove(int landId);
        bool contains(int landId) const;
        bool empty() const { return ids.empty(); }
        int size() const { return static_cast<int>(ids.size()); }
        const std::vector<int>& keys() const { return ids; }
        std::vector<int>::const_iterator begin() const { return ids.begin(); }
        std::vector<int>::const_iterator end() const { return ids.end(); }
        bool operator==(const Cards&) const = default;

    private:
        std::vector<int> ids;
    };

    /// An empty offer: no cash, no cards.
    TradeOffer(int aId, int bId);
    /// Cards read from the card list texts (see parseCards).
    TradeOffer(int aId, int bId, int aCash, int bCash, const std::string& aCards, const std::string& bCards);
    TradeOffer(const TradeOffer&) = default;
    TradeOffer& operator=(const TradeOffer&) = default;

    int getAId() const { return aId; }
    int getBId() const { return bId; }
    /// The cash the player pays in the offer; 0 for a seat that is neither party.
    int getCash(int playerId) const;
    /// Sets the cash the player pays; a seat that is neither party changes nothing.
    void setCash(int playerId, int cash);
    /// A's cards for A, B's cards for any other id.
    Cards& getCards(int playerId);
    const Cards& getCards(int playerId) const;
    std::vector<int> getCardIdsArray(int playerId) const;
    std::vector<int> getACardIdsArray() const { return aCards.keys(); }
    std::vector<int> getBCardIdsArray() const { return bCards.keys(); }
    /// The player's cash in the offer plus the list price of each square on its side (half,
    /// rounded down, for a mortgaged one). A's side for A, B's for any other id.
    int getTotalValue(int playerId) const;
    /// The card list text of A's side for A, of B's side for any other id.
    std::string getCardsString(int id) const;
    /// aId-bId- then every card of A and of B, each followed by "-": the parties and squares,
    /// not the cash.
    std::string getUniqueKey() const;
    /// The unique key followed by aCash- and bCash-.
    std::string getBigUniqueKey() const;

    /// Carries the trade out on this device; the player model tells the other devices. A trade
    /// with a square its giver no longer holds is refused whole (nothing moves, the screens say
    /// kRefusedMessage), and so is one whose cash a side no longer holds (kUnpaidMessage):
    /// false then.
    bool apply();
    /// Carries out a trade another device already agreed and announced, telling nobody; refused
    /// whole like apply().
    bool applyForRPC();
    /// The first square of the offer that its giver no longer holds, with that giver's seat.
    std::optional<std::pair<int, int>> staleCard() const;

    /// What the screens say when a trade is refused because its squares changed hands.
    static constexpr const char* kRefusedMessage = "the trade is off: its squares changed hands";
    /// What the screens say when a trade is refused because a side no longer holds its cash.
    static constexpr const char* kUnpaidMessage = "the trade is off: its cash is no longer there";
    /// Announces an agreed robot trade and has it applied (in a solo game when the human
    /// closes the announcement).
    void showInfoMenu();
    /// Announces the trade only (in a solo game without a local human, or without the
    /// announcement screen, it is applied at once: nobody would close the announcement).
    void showInfoMenuForRPC();
    /// The local human closed the announcement: the paused game goes on, and a solo trade, held
    /// until now, is applied (online it was applied when it was agreed).
    void announcementClosed();
    /// Writes the answer to this offer, as proposed by proposerId, to the game's event log.
    void logAnswer(int proposerId, Answer answer) const;

    /// Sends a trade's call ("tradeOffer", "tradeOfferApplied") with the seven values in this
    /// order to the other devices.
    static void doRPC(RemoteCall call, int playerId, int aId, int bId, int aCash, int bCash, const std::string& aCards,
                      const std::string& bCards);

    /// "5-12-" for squares 5 and 12, "" for none.
    static std::string cardsToString(const Cards& cards);
    /// Splits at every hyphen; empty pieces and pieces that are not whole numbers are skipped.
    static Cards parseCards(const std::string& text);

private:
    bool applyWith(bool forRPC);

    int aId;
    int bId;
    int aCash = 0;
    int bCash = 0;
    Cards aCards;
    Cards bCards;
};

}  // namespace tycoon
