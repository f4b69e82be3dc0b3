#pragma once
// The model of one seat: cash, the value of what it owns, jail and cards, bankruptcy. Every
// movement of money in the game goes through here; each operation also refreshes the seat's
// panel, writes the saved game (solo) and tells the other devices (online, for seats this
// device drives).
#include <array>
#include <map>
#include <string>

#include "game/trade/TradeOffer.h"

namespace engine {
class Sprite;
}

namespace tycoon {

class LandScript;
class PawnScript;

class AbstractPlayer {
public:
    AbstractPlayer();
    virtual ~AbstractPlayer() = default;
    AbstractPlayer(const AbstractPlayer&) = delete;
    AbstractPlayer& operator=(const AbstractPlayer&) = delete;

    std::string playerName;
    engine::Sprite* flag = nullptr;
    engine::Sprite* character = nullptr;
    int hardness = 0;            ///< robot difficulty 0..2; 0 for the human
    bool isConnected = false;    ///< online: another device drives this seat
    bool isOnlineRobot = false;  ///< online: a robot driven by another device

    // The turn loop drives a seat through these.
    virtual void doRoll() {}
    virtual void doLandAction(int /*landId*/) {}
    /// Seconds to wait before finishTurn.
    virtual float doTurnFinishActions() { return 0; }
    virtual void finishTurn(int /*doublesCount*/) {}
    virtual void doJailAction() {}
    /// The seat's answer to a trade offered to it.
    virtual TradeOffer::Answer reviewOffer(TradeOffer /*offer*/) { return TradeOffer::Answer::NO; }
    /// One bid in the auction now running, whose highest bid is currentMaxBid.
    virtual void doAuctionBid(int /*currentMaxBid*/) {}
    virtual void declareBankrupt();

    void setId(int value) { id = value; }
    int getId() const { return id; }
    int getCash() const { return cash; }
    int getNetWorth() const { return cash + ownedValue; }
    bool getIsBankrupt() const { return isBankrupt; }
    float getBankruptedAt() const { return bankruptedAt; }
    bool getIsInJail() const { return isInJail; }
    int getJailTurnsCount() const { return jailTurnCount; }
    /// Sets cash and nothing else.
    void setInitialCash(int amount) { cash = amount; }
    /// Brings cash and net worth in line with another device.
    void forceSetMoneyData(int newCash, int netWorth);
    /// A debt forgiven: cash 0, saved and shown.
    void setZeroCash();

    void addCash(int value);
    void addOwnedValue(int value);
    /// Buys the square under the pawn at its price.
    void buy();
    /// Buys the square under the pawn at price.
    void buy(int price);
    void buy(int price, int landId);
    /// A purchase another device already made: the same, without telling anyone.
    void buyForRPC(int price, int landId);
    void sellLand(LandScript& land, int price);
    void changeHouseCount(int landId, int changeValue);
    /// The cash change changeHouseCount would cause (negative is a cost).
    int getChangeHouseCountPrice(int landId, int changeValue) const;
    void mortgage(int landId);
    /// Refused without a word when cash is below the cost.
    void unmortgage(int landId);
    /// Pays what this player owes for landing on land.
    void payRent(LandScript& land);
    void setInJail(bool value);
    void addJailTurn();
    void addJailCard();
    bool hasJailCard() const;
    int getJailCardsCount() const { return (jailCards[0] ? 1 : 0) + (jailCards[1] ? 1 : 0); }
    void useJailCard();
    void payJail();
    void setBankrupt();
    /// Out of the game: every square back to the bank, panel message and pawn hidden.
    void declareBankruptForRPC();
    void refreshInfoPanelTexts();
    /// Restores position, cash, owned value, jail and bankruptcy from the saved game.
    void load();
    /// Online, and this device drives the seat: its changes must be sent.
    bool isNeededToDoRPC() const;

    std::array<int, 8> getRemainingCountsForKarvony() const;
    int getRemainingCountForKarvony(int groupId) const;
    int getOwnedLandsCount(int groupId) const;
    int getOwnedCompaniesCount() const;
    int getOwnedTransportsCount() const;
    int getOwnedCountriesCount() const;
    std::map<int, LandScript*> getOwnedLands() const;

protected:
    int id = 0;
    PawnScript* pawn() const;

private:
    int cash = 15000;
    int ownedValue = 0;
    bool isInJail = false;
    int jailTurnCount = 0;
    std::array<bool, 2> jailCards{};
    bool isBankrupt = false;
    float bankruptedAt = 0;
};

}  // namespace tycoon
