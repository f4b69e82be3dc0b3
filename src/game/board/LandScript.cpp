/*
 * Keeps the state of one board square and passes on each change to it. The operations follow one
 * pattern: open a GamePath::Change, alter the fields, report through squareChanged, then update
 * the saved game under the square's id. That id comes from start, so it must have run before
 * anything is saved or loaded. load replays saved values through the same operations.
 */
#include "game/board/LandScript.h"

#include <charconv>
#include <string>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/progress/GameStateSaver.h"
#include "game/session/GamePath.h"

namespace tycoon {
namespace {

using Keys = GameStateSaver::LandMemoryKeys;

engine::PrefsStore& prefs() { return engine::Engine::current().prefs(); }

GamePath& path() { return GamePath::current(); }

}  // namespace

// Registration lets the method be started by its name as a string, so renaming it means changing
// that string and its callers too.
LandScript::LandScript() { registerMethod("deleteMortgageBlock", &LandScript::deleteMortgageBlock); }

// The whole name must be a number: "12" gives 12, while "12a" stops early and is refused, leaving
// id unchanged.
void LandScript::start() {
    const std::string& n = gameObject().name;
    int parsed = 0;
    const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), parsed);
    if (ec != std::errc() || end != n.data() + n.size()) {
        engine::log::error("a board square must be named by its id, not \"" + n + "\"");
        return;
    }
    id = parsed;
}

std::string LandScript::title() const {
    if (TranslatorUtil::getLanguage() == engine::SystemLanguage::Russian && !titleRussian.empty()) return titleRussian;
    return titleEnglish;
}

void LandScript::buy(int playerId) {
    if (!isOwnable(type)) return;
    const GamePath::Change change;
    // Kept before the overwrite so that listeners learn who held the square.
    const int previous = ownerId;
    ownerId = playerId;
    engine::log::debug("load land card for: " + std::to_string(ownerId));
    path().squareChanged(*this, SquareChange::Owner, previous);
    GameStateSaver::instance().saveLandValue(Keys::LAND_OWNER_ID, id, ownerId);
}

void LandScript::sell() {
    const GamePath::Change change;
    const int previous = ownerId;
    ownerId = -1;
    path().squareChanged(*this, SquareChange::Owner, previous);
    GameStateSaver::instance().saveLandValue(Keys::LAND_OWNER_ID, id, -1);
}

void LandScript::mortgage(int /*playerId*/) {
    const GamePath::Change change;
    isMortgaged = true;
    path().squareChanged(*this, SquareChange::Mortgage, ownerId);
    GameStateSaver::instance().saveLandValue(Keys::LAND_IS_MORTGAGED, id, 1);
}

void LandScript::unmortgage(int /*playerId*/) {
    const GamePath::Change change;
    isMortgaged = false;
    path().squareChanged(*this, SquareChange::Mortgage, ownerId);
    GameStateSaver::instance().saveLandValue(Keys::LAND_IS_MORTGAGED, id, 0);
}

void LandScript::changeHouseCount(int changeValue) {
    const GamePath::Change change;
    const int n = houseCount;
    // Trims the change and not just the total, so listeners hear what was really added: 4 houses
    // plus 3 becomes a change of 1, giving 5, the hotel.
    if (n + changeValue >= 6) changeValue = 5 - n;
    houseCount += changeValue;
    path().squareChanged(*this, SquareChange::Houses, ownerId, changeValue);
    GameStateSaver::instance().saveLandValue(Keys::LAND_HOUSE_COUNT, id, houseCount);
}

int LandScript::getMortgageValue() const { return price / 2; }

// Each division rounds down on its own: a price of 1990 gives 995 + 99 = 1094.
int LandScript::getUnmortgagePrice() const { return price / 2 + price / 20; }

// Sends one Cleared report instead of separate ones for owner, houses and mortgage, and removes
// the saved keys instead of writing defaults.
void LandScript::clear() {
    const GamePath::Change change;
    const int previous = ownerId;
    houseCount = 0;
    ownerId = -1;
    isMortgaged = false;
    path().squareChanged(*this, SquareChange::Cleared, previous);
    deleteMemory();
}

// Going through the normal operations reports each restored value to listeners, and also writes it
// back. Since ownerId is set before buy, the previous owner reported equals the new one. Houses
// are added to the present count, so the square should start with none.
void LandScript::load() {
    engine::PrefsStore& p = prefs();
    ownerId = p.getInt(GameStateSaver::key(Keys::LAND_OWNER_ID, id), -1);
    if (ownerId == -1) return;
    buy(ownerId);
    if (p.getInt(GameStateSaver::key(Keys::LAND_IS_MORTGAGED, id), 0) > 0) {
        mortgage(ownerId);
        return;  // a mortgaged square has no houses
    }
    const int houses = p.getInt(GameStateSaver::key(Keys::LAND_HOUSE_COUNT, id), 0);
    if (houses > 0) changeHouseCount(houses);
}

void LandScript::deleteMemory() { GameStateSaver::instance().deleteLand(id); }

void LandScript::deleteMortgageBlock() {
    if (!mortgageBlock) return;
    engine().destroy(*mortgageBlock);
    // Clearing the pointer makes a second call do nothing, instead of destroying the same object
    // twice.
    mortgageBlock = nullptr;
}

}  // namespace tycoon
