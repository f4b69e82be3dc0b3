#pragma once
// The chance and chest decks of the game scene: built in code, shuffled on the first frame,
// dealt in order and reshuffled when a deck runs out; applying a card changes the drawer's
// model or starts a flight of its pawn.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/session/GameSession.h"

namespace tycoon {

class ChanceController : public engine::Component {
public:
    /// One card; dealt as a copy.
    struct Card {
        std::string textEnglish;   ///< first line; also the card's identity in "cardTaken"
        std::string text2English;  ///< second line, may be empty
        std::string textRussian;
        std::string text2Russian;  ///< may be empty
        int ownMoney = 0;          ///< from the bank to the drawer (negative: to the bank)
        int othersMoney = 0;       ///< from the drawer to each other seat (negative: the other way)
        bool outOfJailCard = false;
        bool goToJailCard = false;
        bool moveCard = false;
        int moveSteps = 0;         ///< squares to fly forward; 0 or less flies to moveToLand
        int moveToLand = 0;
        bool payDouble = false;    ///< rent on the square reached is doubled
        bool isPositive = false;   ///< good news, shown in green
        bool isNegative = false;   ///< bad news, shown in red

        /// The Russian first line when Russian is in force and it is not empty, else the English.
        const std::string& text() const;
        /// The same choice for the second line, made on its own.
        const std::string& text2() const;
    };

    /// Which deck moveCardToEndIfNeeded works on.
    enum class DeckType { Chance, Chest };

    static ChanceController*& instance() { return GameSession::current().instance<ChanceController>(); }
    /// Position of the next chance card to deal (one engine per thread, so one deal per thread).
    static int& currentChanceIndex() { return values().currentChanceIndex; }
    /// Position of the next chest card to deal.
    static int& currentChestIndex() { return values().currentChestIndex; }

    std::vector<Card> chances;  ///< 29 cards in their current order
    std::vector<Card> chests;   ///< 27 cards in their current order
    /// A card doubled the rent of the square the pawn is moving to; cleared at each new roll.
    bool doubleRent = false;

    void awake() override;
    void start() override;
    void onDestroy() override;

    /// A copy of the next chance card; the deck is reshuffled once its last card is dealt.
    static Card takeRandomChanceCard();
    /// A copy of the next chest card; the same rules.
    static Card takeRandomChestCard();
    /// Applies card to seat playerId: a jail card, jail, a flight, or money.
    static void useCard(const Card& card, int playerId);
    /// Online replay: when the deck's position is not past index, the card at the position moves
    /// to the end of the deck and the cards behind it move up by one.
    void moveCardToEndIfNeeded(DeckType type, int index);
    void shuffleChanceCards();
    void shuffleChestCards();
    /// The chance deck in its authored order.
    void setupChanceCards();
    /// The chest deck in its authored order.
    void setupChestCards();

private:
    void shuffle(std::vector<Card>& deck);
    // This class's values in the game session.
    struct Values {
        int currentChanceIndex{0};
        int currentChestIndex{0};
    };
    static Values& values() { return GameSession::current().part<Values>(); }
};

}  // namespace tycoon
