/*
 * Carries out what one seat does with its money, squares, jail and bankruptcy. An operation opens
 * a GamePath::Change for its scope, given a RemoteCall and its arguments when the move has a wire
 * form, then alters the cash, the owned value and the square, and reports the result to the
 * EventLog. Cash and owned value together make the net worth, so a deal books both sides. Refusals
 * mostly come before the Change is opened, so that a refused move leaves nothing behind. Several
 * fields are stored as soon as they change, and load reads them back.
 */
#include "game/players/AbstractPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/TextMesh.h"
#include "engine/store/PrefsStore.h"
#include "game/board/BoardData.h"
#include "game/board/ChanceController.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/events/EventLog.h"
#include "game/players/PawnScript.h"
#include "game/progress/GameStateSaver.h"
#include "game/session/GamePath.h"
#include "game/setup/GameManager.h"
#include "game/setup/Registry.h"
#include "game/turn/PawnController.h"
#include "game/turn/TimeController.h"

namespace tycoon {
namespace {

using Keys = GameStateSaver::PlayerMemoryKeys;

engine::PrefsStore& prefs() { return engine::Engine::current().prefs(); }

using Change = GamePath::Change;

void saveInt(Keys k, int playerId, int value) {
    GameStateSaver::instance().savePlayerValue(k, playerId, value);
}

// Building, selling and mortgaging extend the turn once.
void adjustTurnTime() {
    if (TimeController::instance()) TimeController::instance()->adjustTime();
}

// Mortgaged squares count too, so the company and transport counts built on this include them.
// Null entries are skipped.
int ownedAmong(const std::vector<LandScript*>& lands, int playerId) {
    int n = 0;
    for (const LandScript* l : lands)
        if (l && l->ownerId == playerId) ++n;
    return n;
}

// Null when the seat has no pawn or the pawn has no model; callers use that to tell that there is
// nobody to pay.
AbstractPlayer* modelOf(int seat) {
    PawnScript* p = PawnController::getPlayer(seat);
    return p ? p->getModel() : nullptr;
}

}  // namespace

AbstractPlayer::AbstractPlayer() = default;

PawnScript* AbstractPlayer::pawn() const { return PawnController::getPlayer(id); }

// True only online, for the local human's own seat or for a seat whose player is not connected.
bool AbstractPlayer::isNeededToDoRPC() const {
    return GameManager::instance().isOnline && (!isConnected || id == PawnController::humanId());
}

// Takes absolute figures, not differences. Net worth is cash plus owned value, so 1500 cash with a
// net worth of 2100 leaves an owned value of 600. The log gets the difference, which has to be
// worked out before cash is overwritten.
void AbstractPlayer::forceSetMoneyData(int newCash, int netWorth) {
    const Change change;
    EventLog::noteCash(id, newCash - cash);
    cash = newCash;
    ownedValue = netWorth - newCash;
}

// Cash of -120 is logged as a gain of 120 and a cleared debt of 120. Both figures are taken before
// cash becomes 0.
void AbstractPlayer::setZeroCash() {
    const Change change;
    EventLog::noteCash(id, -cash);
    const int debt = -cash;
    cash = 0;
    // Its own line, so the debt that goes is not read as a part of the next one.
    EventLog::emit("debt_cleared", id, {{"debt", debt}});
    saveInt(Keys::PLAYER_CASH, id, cash);
    // addCash is bypassed here, so the seat's change has to be announced separately.
    refreshInfoPanelTexts();
}

// The value is signed and there is no floor: a payment larger than the cash leaves it negative.
// The new cash is in place and stored before seatChanged is told the amount.
void AbstractPlayer::addCash(int value) {
    const Change change;
    cash += value;
    EventLog::noteCash(id, value);
    saveInt(Keys::PLAYER_CASH, id, cash);
    GamePath::current().seatChanged(id, value);
}

// Moves only the worth of squares and houses; the cash side of a deal is booked separately with
// addCash.
void AbstractPlayer::addOwnedValue(int value) {
    const Change change;
    ownedValue += value;
    saveInt(Keys::PLAYER_OWNED_VALUE, id, ownedValue);
    refreshInfoPanelTexts();
}

// An amount of 0 announces the seat without any cash movement.
void AbstractPlayer::refreshInfoPanelTexts() { GamePath::current().seatChanged(id, 0); }

// Buys the current square at its list price; with no current square nothing happens.
void AbstractPlayer::buy() {
    if (LandScript* land = LandsController::getCurrentLand()) buy(land->price, land->id);
}

void AbstractPlayer::buy(int price) {
    if (LandScript* land = LandsController::getCurrentLand()) buy(price, land->id);
}

// Buys from the bank or from another seat at any price. A square listed at 200 and bought for 260
// costs the buyer 260 cash and adds 200 of owned value, while a previous owner gets the 260 and
// loses the 200.
void AbstractPlayer::buy(int price, int landId) {
    const Change change(RemoteCall::buyLand, *this, {id, landId, price});
    LandScript* land = LandsController::getLand(landId);
    if (!land) {
        engine::log::error("buy of a square that is not on the board: " + std::to_string(landId));
        return;
    }
    // Buying one's own square again must not charge for it.
    if (land->ownerId == id) return;
    // Read before the sale and the purchase touch the square, so the event can name the seller; -1
    // stands for no owner.
    const int from = land->ownerId;
    if (land->ownerId != -1)
        if (AbstractPlayer* previous = modelOf(land->ownerId)) previous->sellLand(*land, price);
    addCash(-price);
    // Booked at the list price whatever was paid, so that a later sale takes off the same amount.
    addOwnedValue(land->price);
    land->buy(id);
    EventLog::emit("buy", id, {{"land", landId}, {"price", price}, {"from", from}});
}

// Makes the same transfer as buy, but its Change carries no call and the seller's side is booked
// inline instead of through sellLand, which would open a Change with a call of its own.
void AbstractPlayer::buyForRPC(int price, int landId) {
    const Change change;
    LandScript* land = LandsController::getLand(landId);
    if (!land || land->ownerId == id) return;
    const int from = land->ownerId;
    if (land->ownerId != -1) {
        if (AbstractPlayer* previous = modelOf(land->ownerId)) {
            previous->addCash(price);
            previous->addOwnedValue(-land->price);
        }
        // Outside the check for the previous owner's model, so the square is released even when
        // there is no model to credit.
        land->sell();
        EventLog::emit("sell", from, {{"land", landId}, {"price", price}});
    }
    addCash(-price);
    addOwnedValue(land->price);
    land->buy(id);
    EventLog::emit("buy", id, {{"land", landId}, {"price", price}, {"from", from}});
}

// The price goes to cash and the list price comes off the owned value, so a sale above the list
// price raises the net worth by the difference. The land should be one this seat owns, as its list
// price was added when it was bought.
void AbstractPlayer::sellLand(LandScript& land, int price) {
    const Change change(RemoteCall::sellLand, *this, {id, land.id, price});
    addCash(price);
    addOwnedValue(-land.price);
    land.sell();
    EventLog::emit("sell", id, {{"land", land.id}, {"price", price}});
}

// Builds with a positive change and sells with a negative one. The count stays within 0 to 5, five
// being the hotel: with 4 houses a change of +2 would make 6 and is refused.
void AbstractPlayer::changeHouseCount(int landId, int changeValue) {
    // A change that would leave fewer than none or more than a hotel is refused, never charged.
    if (const LandScript* land = LandsController::getLand(landId);
        land && (land->houseCount + changeValue < 0 || land->houseCount + changeValue > 5)) {
        engine::log::error("house change refused: square " + std::to_string(landId) + " has " +
                           std::to_string(land->houseCount) + " houses, the change is " + std::to_string(changeValue));
        return;
    }
    const Change change(RemoteCall::changeHouseCount, *this, {id, landId, changeValue});
    adjustTurnTime();
    LandScript* land = LandsController::getLand(landId);
    if (!land) return;
    // A change of 0 still reaches the square, but moves no money and emits no event.
    if (changeValue == 0) {
        land->changeHouseCount(0);
        return;
    }
    // Building costs the full house price and selling returns half, rounded down. With a price of
    // 75, selling two gives a unit of 37, so cash rises by 74 and the owned value falls by 150.
    const int unit = changeValue > 0 ? land->housePrice : land->housePrice / 2;
    addCash(-changeValue * unit);
    addOwnedValue(changeValue * land->housePrice);
    land->changeHouseCount(changeValue);
    EventLog::emit("house", id, {{"land", landId}, {"change", changeValue}, {"houses", land->houseCount}, {"unit", unit}});
}

// Gives the signed cash effect without applying it: at a house price of 100, +2 gives -200 and -2
// gives 100. The arithmetic must stay the same as in changeHouseCount, or a quoted price would
// differ from the one charged. The range of houses is not checked here.
int AbstractPlayer::getChangeHouseCountPrice(int landId, int changeValue) const {
    const LandScript* land = LandsController::getLand(landId);
    if (!land || changeValue == 0) return 0;
    if (changeValue > 0) return -changeValue * land->housePrice;
    return -changeValue * (land->housePrice / 2);
}

// Moves the mortgage value from owned value to cash, so the net worth stays as it was.
void AbstractPlayer::mortgage(int landId) {
    // A second mortgage of a mortgaged square would pay its value twice.
    if (const LandScript* land = LandsController::getLand(landId); land && land->isMortgaged) {
        engine::log::error("mortgage refused: square " + std::to_string(landId) + " is mortgaged already");
        return;
    }
    const Change change(RemoteCall::mortgage, *this, {id, landId});
    adjustTurnTime();
    LandScript* land = LandsController::getLand(landId);
    if (!land) return;
    const int value = land->getMortgageValue();
    addCash(value);
    addOwnedValue(-value);
    land->mortgage(id);
    EventLog::emit("mortgage", id, {{"land", landId}, {"value", value}});
}

void AbstractPlayer::unmortgage(int landId) {
    LandScript* land = LandsController::getLand(landId);
    if (!land) return;
    if (!land->isMortgaged) {
        engine::log::error("unmortgage refused: square " + std::to_string(landId) + " is not mortgaged");
        return;
    }
    const int value = land->getMortgageValue();
    // The fee is a tenth in whole numbers, rounded down: a value of 75 costs 75 + 7 = 82.
    const int cost = value + value / 10;
    // Unlike a purchase, this never takes cash below zero. It returns before the Change and the
    // turn's extra time, so a seat that cannot pay leaves no trace.
    if (cash < cost) return;
    const Change change(RemoteCall::unmortgage, *this, {id, landId});
    adjustTurnTime();
    addCash(-cost);
    // Only the value comes back, not the fee, so the net worth drops by the fee: 82 out and 75 in
    // is a loss of 7.
    addOwnedValue(value);
    land->unmortgage(id);
    EventLog::emit("unmortgage", id, {{"land", landId}, {"cost", cost}});
}

// Works out the rent by the kind of square, doubles it if a card asks for that, then moves it from
// this seat to the owner. The payer's cash may go negative.
void AbstractPlayer::payRent(LandScript& land) {
    if (land.ownerId == id || land.isMortgaged) return;
    AbstractPlayer* owner = modelOf(land.ownerId);
    if (!owner) return;  // the bank asks no rent
    const Change change(RemoteCall::payRent, *this, {id, land.id});
    int rent = land.rent;
    const bool groupComplete = land.type == LandType::Land && LandsController::isUnmortgagedKarvony(land);
    int held = 0;  // the owner's transports or companies that count for this rent
    switch (land.type) {
        case LandType::Land:
            // Without a complete group the base rent stands, whatever the house count. With one, a
            // base of 20 becomes 40 on bare land, and three houses take houseRents[2] in place of
            // the base. A count beyond the list also leaves the base.
            if (groupComplete) {
                if (land.houseCount == 0) rent *= 2;
                else if (land.houseCount >= 1 && land.houseCount <= static_cast<int>(land.houseRents.size()))
                    rent = land.houseRents[static_cast<size_t>(land.houseCount - 1)];
            }
            break;
        case LandType::Company: {
            const int companies = owner->getOwnedCompaniesCount();
            // The roll comes from the Registry, so it must be stored there before the rent is
            // paid. A base of 4 with two companies and a roll of 7 gives 4 * 2 * 7 = 56.
            const int roll = Registry::getInt("lastRoll");
            engine::log::debug("rent on company: " + std::to_string(companies) + "x" + std::to_string(roll) + "x" +
                               std::to_string(rent));
            rent = rent * companies * roll;
            held = companies;
            break;
        }
        case LandType::Transport: {
            for (LandScript* t : LandsController::getTransports())
                if (t && t->ownerId == land.ownerId && !t->isMortgaged) ++held;
            // Indexed by the number of unmortgaged transports the owner has: 1, 2, 3 and 4 give 1,
            // 2, 4 and 8 times the base, so 25 with three becomes 100. Entry 0 keeps the base, and
            // the min below keeps the index inside the array.
            static constexpr int factor[] = {1, 1, 2, 4, 8};
            rent *= factor[std::min(held, 4)];
            break;
        }
        default: break;
    }
    // Applied after the square's own rules, so it stacks with the doubling for a complete group:
    // 20, then 40, then 80.
    const bool doubleRent = ChanceController::instance() && ChanceController::instance()->doubleRent;
    if (doubleRent) rent *= 2;
    // A jailed owner collects nothing when rentInJail is off. The event is still emitted, with the
    // rent that was worked out and paid set to false.
    const bool paid = !(owner->isInJail && !GameManager::instance().rentInJail);
    if (paid) {
        owner->addCash(rent);
        addCash(-rent);
    }
    EventLog::emit("rent", id, {{"land", land.id}, {"owner", land.ownerId}, {"kind", landTypeName(land.type)},
                                {"houses", land.houseCount}, {"group_complete", groupComplete}, {"held", held},
                                {"last_roll", Registry::getInt("lastRoll")}, {"double_rent", doubleRent}, {"rent", rent},
                                {"paid", paid}});
}

// Going in clears "isDouble"; coming out leaves it alone. jailTurnCount is not touched here: after
// a release, the next addJailTurn outside jail resets it.
void AbstractPlayer::setInJail(bool value) {
    const Change change(RemoteCall::setInJail, *this, {id, value});
    if (value) Registry::setInt("isDouble", 0);
    isInJail = value;
    saveInt(Keys::PLAYER_IS_IN_JAIL, id, value ? 1 : 0);
}

void AbstractPlayer::addJailTurn() {
    // Every device counts its own jail turns while replaying the rolls: nothing is sent.
    const Change change;
    if (!isInJail) {
        jailTurnCount = 0;
        return;
    }
    ++jailTurnCount;
    // Counts 1 to 3 keep the seat in jail; the fourth call frees it and starts the count afresh.
    if (jailTurnCount > 3) {
        jailTurnCount = 0;
        // Set directly rather than through setInJail, whose Change carries a call.
        isInJail = false;
        saveInt(Keys::PLAYER_IS_IN_JAIL, id, 0);
        EventLog::emit("jail", id, {{"in", false}, {"why", "fourth turn"}});
    }
    engine::log::debug("add jail turn: " + playerName + " - " + std::to_string(jailTurnCount));
}

// Fills the first free slot; when none is free, nothing changes.
void AbstractPlayer::addJailCard() {
    const Change change;
    for (bool& slot : jailCards)
        if (!slot) {
            slot = true;
            return;
        }
}

bool AbstractPlayer::hasJailCard() const { return jailCards[0] || jailCards[1]; }

void AbstractPlayer::useJailCard() {
    for (bool& slot : jailCards)
        if (slot) {
            // Opened only once a held card is found, so a seat without one changes nothing. The
            // slot is emptied before the release, and the return keeps a second card for later.
            const Change change(RemoteCall::jailCardUsed, *this, {id});
            slot = false;
            setInJail(false);
            EventLog::emit("jail", id, {{"in", false}, {"why", "card"}});
            return;
        }
}

void AbstractPlayer::payJail() {
    const Change change(RemoteCall::payJail, *this, {id});
    // The fee is the tax of square 10, or 0 if the board has no such square. Release does not
    // depend on having the cash, which may go negative.
    const LandScript* jail = LandsController::getLand(10);
    const int fee = jail ? jail->tax : 0;
    addCash(-fee);
    setInJail(false);
    EventLog::emit("jail", id, {{"in", false}, {"why", "fee"}, {"fee", fee}});
}

// Marks and stores the bankruptcy only; the squares are given back by declareBankruptForRPC.
void AbstractPlayer::setBankrupt() {
    const Change change;
    isBankrupt = true;
    // The game clock goes on across a continued game, so later bankruptcies rank later.
    bankruptedAt = static_cast<float>(GameStateSaver::instance().gameClock());
    engine::log::debug("bankrupt: " + std::to_string(id));
    saveInt(Keys::PLAYER_IS_BANKRUPT, id, 1);
    GameStateSaver::instance().savePlayerValue(Keys::PLAYER_BANKRUPTED_AT, id, bankruptedAt);
    refreshInfoPanelTexts();
}

// The seat is marked first, then its squares are cleared, and only then do the event and seatLeft
// go out, so the number of squares returned is complete. The pawn is hidden last. This Change
// carries no call; declareBankrupt wraps the same steps in one that does.
void AbstractPlayer::declareBankruptForRPC() {
    const Change change;
    setBankrupt();
    int returned = 0;
    // The squares are cleared rather than sold, so no seat receives cash for them.
    for (LandScript* land : LandsController::getLands())
        if (land && land->ownerId == id) {
            land->clear();
            ++returned;
        }
    EventLog::emit("bankrupt", id, {{"lands", returned}});
    GamePath::current().seatLeft(id);
    if (PawnScript* p = pawn()) p->gameObject().setActive(false);
}

void AbstractPlayer::declareBankrupt() {
    const Change change(RemoteCall::declareBankrupt, *this, {id});
    declareBankruptForRPC();
}

// Fields are assigned directly instead of through addCash or setBankrupt, so loading logs no cash
// movement, emits no event and does not stamp a new bankruptcy time.
void AbstractPlayer::load() {
    auto& p = prefs();
    if (PawnScript* pw = pawn()) pw->setPosition(p.getInt(GameStateSaver::key(Keys::PLAYER_POSITION, id), 0));
    // A save without cash (never written) starts the seat with the game's starting cash.
    cash = p.getInt(GameStateSaver::key(Keys::PLAYER_CASH, id), p.getInt("initialCash", GameManager::instance().initialCash));
    ownedValue = p.getInt(GameStateSaver::key(Keys::PLAYER_OWNED_VALUE, id), 0);
    isInJail = p.getInt(GameStateSaver::key(Keys::PLAYER_IS_IN_JAIL, id), 0) > 0;
    isBankrupt = p.getInt(GameStateSaver::key(Keys::PLAYER_IS_BANKRUPT, id), 0) > 0;
    bankruptedAt = p.getFloat(GameStateSaver::key(Keys::PLAYER_BANKRUPTED_AT, id), 0.0f);
}

// For each group 0 to 7, how many squares this seat still lacks, whether unowned or held by
// another seat. Squares outside those groups are skipped. A 0 means that nothing is lacking, which
// is also the result for a group without squares.
std::array<int, 8> AbstractPlayer::getRemainingCountsForKarvony() const {
    std::array<int, 8> counts{};
    for (const LandScript* land : LandsController::getLands())
        if (land && land->group >= 0 && land->group < 8 && land->ownerId != id) ++counts[static_cast<size_t>(land->group)];
    return counts;
}

// Gives the same figure for a single group.
int AbstractPlayer::getRemainingCountForKarvony(int groupId) const {
    int n = 0;
    for (const LandScript* land : LandsController::getLandsByGroup(groupId))
        if (land && land->ownerId != id) ++n;
    return n;
}

int AbstractPlayer::getOwnedLandsCount(int groupId) const {
    int n = 0;
    for (const LandScript* land : LandsController::getLandsByGroup(groupId))
        if (land && land->ownerId == id) ++n;
    return n;
}

int AbstractPlayer::getOwnedCompaniesCount() const { return ownedAmong(LandsController::getCompanies(), id); }

int AbstractPlayer::getOwnedTransportsCount() const { return ownedAmong(LandsController::getTransports(), id); }

// Counts only squares of type Land, so companies and transports are left out.
int AbstractPlayer::getOwnedCountriesCount() const {
    int n = 0;
    for (const LandScript* land : LandsController::getLands())
        if (land && land->type == LandType::Land && land->ownerId == id) ++n;
    return n;
}

// Keyed by square id, so iteration runs in ascending ids. The pointers are to the board's own
// squares, not copies: a change through them changes the board.
std::map<int, LandScript*> AbstractPlayer::getOwnedLands() const {
    std::map<int, LandScript*> owned;
    for (LandScript* land : LandsController::getLands())
        if (land && land->ownerId == id) owned[land->id] = land;
    return owned;
}

}  // namespace tycoon
