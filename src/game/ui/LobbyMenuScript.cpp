/*
 * Runs the waiting room of an online game, from connecting to starting. Showing it schedules
 * connect, which also empties the seats; once the room is joined, joinedRoomEvent starts a refresh
 * that redraws the seats from the online controller every second. Starting the game, changing the
 * room, retrying or hiding the lobby cancels the scheduled calls. The original pawn material and
 * text colour are remembered on the first reset, because the refresh paints over them.
 */
#include "game/ui/LobbyMenuScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/RoomClient.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/online/OnlineController.h"
#include "game/presentation/SoundEffects.h"
#include "game/services/AdsController.h"
#include "game/services/StatisticsUtil.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"
#include "game/ui/InputManager.h"

namespace tycoon {
namespace {

void setShown(engine::GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}
void play(engine::AudioClip* SoundEffects::*clip) { SoundEffects::playSound(SoundEffects::clip(clip)); }

}  // namespace

LobbyMenuScript::LobbyMenuScript() {
    // invoke and invokeRepeating find these methods by name, so the strings must match the ones
    // used in the calls below.
    registerMethod("connect", &LobbyMenuScript::connect);
    registerMethod("updateRoomInfo", &LobbyMenuScript::updateRoomInfo);
}

void LobbyMenuScript::onEnable() {
    // Until the room is joined there is nothing to start, and no dropped connection to retry.
    setShown(startButton, false);
    setShown(retryButton, false);
    invoke("connect", 1.0f);
}

// Stops a pending connect as well as the repeating refresh, so neither runs on behalf of a hidden
// lobby.
void LobbyMenuScript::onDisable() { cancelInvoke(); }

void LobbyMenuScript::connect() {
    if (OnlineController* online = OnlineController::instance()) online->connect();
    reset();
}

void LobbyMenuScript::reset() {
    // Taken from the first slot before a refresh can paint it, and kept from then on. A later
    // reset would otherwise pick up a seat's material as the default.
    if (!defaultMaterial && pawns[0]) defaultMaterial = pawns[0]->sharedMaterial();
    // White doubles as the mark for "not remembered yet", so a caption that really is white is
    // just copied again with the same result.
    if (players[0] && defaultColor == glm::vec4(1.0f)) defaultColor = players[0]->color;
    setShown(startButton, false);
    for (size_t i = 0; i < 4; ++i) {
        setShown(playerPlaces[i], false);
        if (players[i]) players[i]->text.clear();
    }
    if (playerName) playerName->text = GameManager::instance().getHumanName();
    if (serviceText) serviceText->text.clear();
}

void LobbyMenuScript::showInfo(const std::string& text) {
    if (infoText) infoText->text = TranslatorUtil::translate(text);
}

void LobbyMenuScript::joinedRoomEvent() {
    // Called once directly so the seats appear at once; the repeating call first comes a second
    // later.
    updateRoomInfo();
    invokeRepeating("updateRoomInfo", 1.0f, 1.0f);
    play(&SoundEffects::setPlayerTurn);
    showInfo("Waiting for more players...");
}

void LobbyMenuScript::updateRoomInfo() {
    OnlineController* online = OnlineController::instance();
    const bool connected = online && online->isConnected();
    // While disconnected only the retry button changes; the seats stay as they were last drawn.
    setShown(retryButton, !connected);
    if (!connected) return;
    if (serviceText)
        if (const auto origin = online->serviceOrigin()) serviceText->text = serviceLine(*origin);
    const bool master = online->isMasterClient();
    const auto& seats = online->playerNumberToPawnId;
    // One player alone cannot start: the button needs two taken seats and shows on the master's
    // device only.
    setShown(startButton, master && seats.size() >= 2);
    PawnController* pc = PawnController::instance();
    // All four slots are emptied before the taken ones are filled, so a player who has left
    // disappears at the next refresh.
    for (size_t i = 0; i < 4; ++i) {
        setShown(playerPlaces[i], false);
        if (players[i]) players[i]->text.clear();
        if (playerNumbers[i]) playerNumbers[i]->text = std::to_string(i);
        if (pawns[i] && defaultMaterial) pawns[i]->setSharedMaterial(defaultMaterial);
    }
    const std::string me = GameManager::instance().getHumanName();
    for (const auto& [number, seat] : seats) {
        const engine::RoomPlayer* p = online->roomPlayer(number);
        // The seat indexes arrays of four, so anything outside 0 to 3 is skipped, as is a number
        // the room has no player for.
        if (!p || seat < 0 || seat > 3) continue;
        const auto s = static_cast<size_t>(seat);
        const glm::vec4 color = pc ? pc->colors[s] : defaultColor;
        const std::string name = OnlineController::cleanText(p->nickname);
        setShown(playerPlaces[s], true);
        if (name == me && playerName) playerName->color = color;
        if (players[s]) {
            players[s]->text = name;
            players[s]->color = color;
        }
        if (playerNumbers[s]) {
            // Seats count from 0 but are shown from 1: seat 2 reads "3".
            playerNumbers[s]->text = std::to_string(seat + 1);
            playerNumbers[s]->color = color;
        }
        if (pawns[s] && pc && pc->materials[s]) pawns[s]->setSharedMaterial(pc->materials[s]);
    }
    if (master && seats.size() >= 4) startButtonPressed();
}

std::string LobbyMenuScript::serviceLine(const OnlineController::ServiceOrigin& origin) {
    // HOST:PORT reads better than the address's scheme, which is always the same.
    std::string where = origin.address;
    if (where.rfind("ws://", 0) == 0) where.erase(0, 5);
    switch (origin.source) {
        case engine::RoomServiceSource::Hosted: return TranslatorUtil::translate("Host: this computer");
        case engine::RoomServiceSource::LocalNetwork:
            return TranslatorUtil::translate("Host:") + " " + (origin.hostName.empty() ? where : origin.hostName + ", " + where);
        // Leaves the switch for the general line below, which also serves a source with no case of
        // its own.
        case engine::RoomServiceSource::Configured: break;
    }
    return TranslatorUtil::translate("Room service:") + " " + where;
}

void LobbyMenuScript::startButtonPressed() {
    play(&SoundEffects::buttonClick);
    // Ends the repeating refresh, which would otherwise find the room still full a second later
    // and start again.
    cancelInvoke();
    if (OnlineController* online = OnlineController::instance()) online->startButtonPressed();
}

void LobbyMenuScript::update() {
    std::string& clicked = InputManager::clickedButton();
    if (clicked == "LobbyMenu_StartButton") {
        clicked.clear();
        startButtonPressed();
    } else if (clicked == "LobbyMenu_ChangeButton" || clicked == "LobbyMenu_RetryButton") {
        // Read before the clear, since clicked refers to the shared string itself.
        const bool change = clicked == "LobbyMenu_ChangeButton";
        clicked.clear();
        play(&SoundEffects::buttonClick2);
        StatisticsUtil::trackEvent(change ? "game_online_change_room" : "game_online_retry_connect");
        // Must come before the disconnect: a refresh during the wait would find no connection and
        // show the retry button.
        cancelInvoke();
        if (change) showInfo("Changing the room...");
        if (OnlineController* online = OnlineController::instance()) online->disconnect();
        // Connecting again also resets the seats, which clears the old room's players. A change
        // waits two seconds, a retry one.
        invoke("connect", change ? 2.0f : 1.0f);
        if (change) AdsController::showInterstitial("unkown");
    }
}

}  // namespace tycoon
