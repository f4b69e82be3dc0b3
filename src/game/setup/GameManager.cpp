/*
 * Holds the settings of a game, seats its players and switches between the menu and game scenes.
 * shuffle() settles the seat order and humanId, which setupPlayers() then reads to give each seat
 * its type, name and hardness, so the shuffle has to come first. The methods that open a game only
 * set flags and load the scene. Name, country and character are read from the preferences when
 * first asked for and then kept in memory, and their setters update both places.
 */
#include "game/setup/GameManager.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/board/LandsController.h"
#include "game/l10n/PlayerDataScript.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/progress/GameStateSaver.h"
#include "game/session/GameSession.h"
#include "game/turn/PawnController.h"

namespace tycoon {
namespace {

engine::Engine& eng() { return engine::Engine::current(); }
engine::PrefsStore& prefs() { return eng().prefs(); }

// A stored setting as the game can use it: a value outside its range (another build's, or edited
// by hand) would index past the seats, so it is read as the nearest value in range, said once a
// run for each key.
int settingIn(const char* key, int def, int lo, int hi) {
    const int stored = prefs().getInt(key, def);
    // With 2 to 4 allowed, a stored 7 is read as 4 and a stored 0 as 2. The preference itself is
    // not rewritten.
    const int value = std::clamp(stored, lo, hi);
    if (value != stored) {
        // Said once a run: the set belongs to the game session.
        struct Reported {
            std::set<std::string> keys;
        };
        // insert() reports true only for a key not yet in the set, which keeps later reads of the
        // same key quiet.
        if (GameSession::current().part<Reported>().keys.insert(key).second)
            engine::log::warning(std::string("the preference \"") + key + "\" holds " + std::to_string(stored) +
                                 ", outside " + std::to_string(lo) + "-" + std::to_string(hi) + "; it is read as " +
                                 std::to_string(value));
    }
    return value;
}

constexpr const char* kDefaultNames[10] = {"PLAYER", "MAGNATE", "KARVONIST", "BARON", "BIGWIG",
                                           "VIP",    "GURU",    "STAR",      "RICH",  "BUSINESSMAN"};

}  // namespace

// Runs on the session's first instance() call, so that call also sets the frame rate.
GameManager::GameManager() { eng().time().targetFrameRate = 30; }

GameManager& GameManager::instance() { return GameSession::current().part<GameManager>(); }

void GameManager::setupSavedSettings() {
    // The member's present value is the fallback here, while a missing hardness reads as 1
    // whatever the member holds.
    numberOfPlayers = settingIn("numberOfPlayers", numberOfPlayers, 2, 4);
    rentInJail = prefs().getInt("rentInJail", rentInJail ? 1 : 0) > 0;
    player1Hardness = settingIn("player1Hardness", 1, 0, 2);
    player2Hardness = settingIn("player2Hardness", 1, 0, 2);
    player3Hardness = settingIn("player3Hardness", 1, 0, 2);
}

void GameManager::shuffle() {
    PawnController* pc = PawnController::instance();
    LandsController* lc = LandsController::instance();
    int c = getHumanColorIndex();
    engine::log::debug("color index selected: " + std::to_string(c));
    if (!pc) {
        engine::log::error("seat shuffle without a game scene");
        return;
    }
    // A colour whose seat does not take part: its pawn, colour, material and mark take seat 0.
    if (c >= numberOfPlayers) {
        // With two players and colour 3, slot 3 is copied over slot 0 and the human starts from
        // seat 0. Slot 3 keeps its entries too, but lies outside the seats being shuffled.
        pc->pawns[0] = pc->pawns[static_cast<size_t>(c)];
        pc->colors[0] = pc->colors[static_cast<size_t>(c)];
        pc->materials[0] = pc->materials[static_cast<size_t>(c)];
        if (lc) lc->ownerMarks[0] = lc->ownerMarks[static_cast<size_t>(c)];
        c = 0;
    }
    PawnController::humanId() = c;
    // Each seat i trades places with a seat p drawn from i onward. Pawn, colour, material and
    // owner mark must be swapped together, or a seat's squares would carry another seat's mark.
    for (int i = 0; i < numberOfPlayers; ++i) {
        const int p = eng().random().range(i, numberOfPlayers);
        // humanId follows the human's pawn: with humanId 1, a swap of 0 and 1 makes it 0. The else
        // is needed because the first branch has just set humanId to p, and a second test would
        // move it straight back to i.
        if (i == PawnController::humanId()) PawnController::humanId() = p;
        else if (p == PawnController::humanId()) PawnController::humanId() = i;
        // Together with the number of players, the saved colour and the pairs (i, p) are enough to
        // repeat this seating.
        GameStateSaver::instance().setHumanColorIndex(getHumanColorIndex());
        GameStateSaver::instance().setPlayerShuffleIndex(i, p);
        const auto a = static_cast<size_t>(i), b = static_cast<size_t>(p);
        std::swap(pc->pawns[a], pc->pawns[b]);
        std::swap(pc->colors[a], pc->colors[b]);
        std::swap(pc->materials[a], pc->materials[b]);
        if (lc) std::swap(lc->ownerMarks[a], lc->ownerMarks[b]);
    }
    engine::log::debug("PawnController.humanId: " + std::to_string(PawnController::humanId()));
}

void GameManager::setupPlayers() {
    // Every pawn is prepared before any model is filled in. A humanId of -1 matches no seat, so
    // the whole table becomes robots.
    for (int i = 0; i < numberOfPlayers; ++i) {
        PawnScript* pawn = PawnController::getPlayer(i);
        if (!pawn) continue;
        const char* type = i == PawnController::humanId() ? "human" : (isOnline ? "online" : "robot");
        pawn->prepare(type, i);
    }
    // Counts the seats other than the human's, not seat numbers: with three players and humanId 1,
    // seats 0 and 2 are robots 0 and 1.
    int robot = 0;
    for (int i = 0; i < numberOfPlayers; ++i) {
        PawnScript* pawn = PawnController::getPlayer(i);
        if (!pawn || !pawn->getModel()) continue;
        AbstractPlayer& model = *pawn->getModel();
        if (i == PawnController::humanId()) {
            model.playerName = getHumanName();
        } else {
            model.playerName = getRobotName(robot);
            model.hardness = getRobotHardness(robot);
            engine::log::debug(model.playerName + " - " + std::to_string(model.hardness));
            ++robot;
        }
        model.setInitialCash(initialCash);
    }
}

int GameManager::getRobotHardness(int robotIndex) const {
    if (robotIndex == 0) return player1Hardness;
    if (robotIndex == 1) return player2Hardness;
    // Index 2 and above share this value, so at a table of four robots the last two play alike.
    return player3Hardness;
}

std::string GameManager::getRobotName(int robotIndex) const {
    if (isOnline) {
        static constexpr const char* letters[] = {"A", "B", "C"};
        // Online names are not translated, so they read the same in every language.
        return std::string("ROBOT-") + (robotIndex >= 0 && robotIndex <= 2 ? letters[robotIndex] : "D");
    }
    if (robotIndex == 0) return TranslatorUtil::translate("JOHN");
    if (robotIndex == 1) return TranslatorUtil::translate("ROBERT");
    return TranslatorUtil::translate("AMY");
}

std::string GameManager::getHumanName() {
    if (!humanName.empty()) return humanName;
    if (prefs().hasKey("human_name")) {
        humanName = prefs().getString("human_name");
        return humanName;
    }
    // The generated name, a default word followed by a number, is stored at once; the next call
    // would otherwise draw a different one.
    const std::string name = TranslatorUtil::translate(getDefaultHumanName()) + std::to_string(eng().random().range(100, 999));
    setHumanName(name);
    return name;
}

void GameManager::setHumanName(const std::string& value) {
    humanName = value;
    prefs().setString("human_name", value);
}

std::string GameManager::getDefaultHumanName() const { return kDefaultNames[eng().random().range(0, 10)]; }

std::string GameManager::country() {
    // Empty means not read yet. The fallback is kept in memory only and not written to the
    // preferences.
    if (country_.empty()) country_ = prefs().getString("country_name", "Earth");
    return country_;
}

void GameManager::setCountry(const std::string& value) {
    country_ = value;
    prefs().setString("country_name", value);
}

int GameManager::character() {
    // A stored number that names no picture (an older or damaged setting) reads as the first.
    if (character_ == -1) {
        // -1 marks a value not read yet. A corrected number stays in memory; the preference
        // changes only through setCharacter.
        const int stored = prefs().getInt("player_character", 0);
        character_ = PlayerDataScript::isCharacter(stored) ? stored : 0;
    }
    return character_;
}

void GameManager::setCharacter(int value) {
    character_ = PlayerDataScript::isCharacter(value) ? value : 0;
    prefs().setInt("player_character", character_);
}

int GameManager::getHumanColorIndex() const { return settingIn("human_color_index", 0, 0, 3); }

// Clamped to the same 0-3 as the read, so a value stored here cannot set off the range warning.
void GameManager::setHumanColorIndex(int value) const { prefs().setInt("human_color_index", std::clamp(value, 0, 3)); }

void GameManager::newSoloGame() {
    // Removed before the scene loads, so there is no old game left to continue; openSoloGame alone
    // leaves the saved game in place.
    GameStateSaver::instance().removeSavedGame();
    openSoloGame();
}

void GameManager::openSoloGame() {
    // Both flags are set before loadScene, so the scene finds them ready however soon it opens.
    isOnline = false;
    setupOnOpen = true;
    eng().loadScene("game");
}

void GameManager::newOnlineGame() {
    isOnline = true;
    // The game scene opens on the lobby, which connects (a connection of the scene before goes
    // with that scene's online controller).
    setupOnOpen = true;
    eng().loadScene("game");
}

void GameManager::backToMainMenu() { eng().loadScene("menu"); }

void GameManager::quit() { eng().quit(); }

}  // namespace tycoon
