#include "game/ui/AuctionMenuScript.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/events/EventLog.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/session/GamePath.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/setup/GameManager.h"
#include "game/setup/StringFormatter.h"
#include "game/turn/PawnController.h"
#include "game/turn/TimeController.h"
#include "game/ui/CardIconScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InfoPanelScript.h"
#include "game/ui/InputManager.h"
#include "game/ui/MoneyInputScript.h"
#include "game/ui/PriceDetailsScript.h"

namespace tycoon {
namespace {

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

void setShown(engine::GameObject* o, bool on) {
    if (o) o->setActive(on);
}
void setText(engine::TextMesh* t, const std::string& text) {
    if (t) t->text = text;
}
void clickSound() { SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2)); }
void failSound() { SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClickFail)); }
bool online() { return GameManager::instance().isOnline; }
void sendToOthers(RemoteCall call, std::vector<MessageArg> args) {
    const GamePath::Change sent(call, online(), std::move(args));
}

}  // namespace

AuctionMenuScript::AuctionMenuScript() {
    registerMethod("page1TimerFinished", &AuctionMenuScript::page1TimerFinished);
    registerMethod("page2TimerFinished", &AuctionMenuScript::page2TimerFinished);
    registerMethod("cancelWaiting", &AuctionMenuScript::cancelWaiting);
    registerMethod("finishAuction", &AuctionMenuScript::finishAuction);
}

AuctionMenuScript* AuctionMenuScript::find() {
    GameMenuController* menu = GameMenuController::instance();
    if (!menu || !menu->popups.auctionMenu) return nullptr;
    return menu->popups.auctionMenu->getComponent<AuctionMenuScript>();
}

int AuctionMenuScript::seatsInPlay() {
    return std::clamp(GameManager::instance().numberOfPlayers, 0, 4);
}

bool AuctionMenuScript::isSeat(int id) { return id >= 0 && id < seatsInPlay(); }

AbstractPlayer* AuctionMenuScript::playerAt(int id) {
    PawnScript* pawn = PawnController::getPlayer(id);
    return pawn ? pawn->getModel() : nullptr;
}

// ---------------------------------------------------------------- opening and closing

void AuctionMenuScript::onEnable() {
    if (GameMenuController* menu = GameMenuController::instance()) setShown(menu->popups.messagesPage, false);
    if (TimeController::instance()) TimeController::instance()->isTicking = false;

    currentMaxBidderId = -1;
    currentMaxBidValue = 0;
    maxBids.fill(0);
    for (int i = 0; i < seatsInPlay(); ++i) {
        const AbstractPlayer* p = playerAt(i);
        if (!p || p->getIsBankrupt()) maxBids[static_cast<size_t>(i)] = -1;
    }
    page1Waiting = true;
    humanAsked = false;
    outcomeShown = false;

    setShown(page1, true);
    if (moneyInput) moneyInput->setup();
    setShown(page2, false);

    // The square on auction is drawn and sold; it is the current player's square unless the
    // opener named another (a device replaying another's auction names the sender's square).
    if (currentLandId == -1)
        if (const LandScript* current = LandsController::getCurrentLand()) currentLandId = current->id;
    LandScript* land = LandsController::getLand(currentLandId);
    if (land) {
        for (engine::MeshRenderer* r : popupImages)
            if (r) r->setSharedMaterial(land->popupImage);
        const bool colourSquare = land->type == LandType::Land;
        for (engine::TextMesh* t : landNames) setText(t, colourSquare ? land->title() : "");
        if (colourSquare || land->type == LandType::Company) setText(page2LandTitle, land->title());
        else if (land->type == LandType::Transport) setText(page2LandTitle, TranslatorUtil::translate("Transport"));
        else setText(page2LandTitle, "");
        if (landIcon)
            if (PawnScript* pawn = PawnController::getCurrentPlayer(); pawn && pawn->infoPanel) {
                const auto& icons = pawn->infoPanel->landIcons;
                const auto at = static_cast<size_t>(land->id);
                if (at < icons.size() && icons[at])
                    if (auto* look = dynamic_cast<engine::MeshRenderer*>(icons[at]->meshRenderer))
                        landIcon->setSharedMaterial(look->sharedMaterial());
            }
        setText(priceText, StringFormatter::formatMoney(land->price));
    } else {
        engine::log::error("auction of a square that is not on the board: " + std::to_string(currentLandId));
    }

    for (engine::TextMesh* t : currentBidColorTexts) setText(t, "");
    setText(currentBidPlayerName, "");
    setShown(inputPanel, false);
    if (winnerName) {
        winnerName->text = "-";
        winnerName->color = kWhite;
    }
    setShown(finishButton, false);
    setShown(closeButton, false);

    if (land) PriceDetailsScript::showTableOf(*land, priceDetails, transportPriceDetails, companyPriceDetails);

    if (auctionStarterId == -1) auctionStarterId = PawnController::getCurrentPlayerIndex();
    activePlayerId = auctionStarterId;

    // The first page is the local human's question; a seat not in the auction (no local human
    // at this table, or one already out) has none to answer: bid at once, as after Submit.
    const int human = PawnController::humanId();
    if (!isSeat(human) || maxBids[static_cast<size_t>(human)] == -1) {
        leavePage1();
        if (!openedElsewhere) sendAuctionStarted();
        waitForBid(PawnController::getCurrentPlayerIndex());
    }
}

void AuctionMenuScript::onDisable() {
    currentLandId = -1;
    auctionStarterId = -1;
    page1Waiting = false;
    humanAsked = false;
    outcomeShown = false;
    openedElsewhere = false;
    // Delayed calls outlive a hidden popup; a timeout or finish left over would act on the
    // next auction.
    cancelInvoke("cancelWaiting");
    cancelInvoke("finishAuction");
}

void AuctionMenuScript::startedOnAnotherDevice(int starterId, int landId) {
    engine::GameObject& popup = gameObject();
    if (popup.activeSelf()) popup.setActive(false);  // a new auction resets the popup
    currentLandId = landId;
    auctionStarterId = starterId;
    openedElsewhere = true;
    popup.setActive(true);
    if (!isActiveAndEnabled()) return;
    leavePage1();
}

void AuctionMenuScript::leavePage1() {
    page1Waiting = false;
    setShown(page1, false);
    setShown(page2, true);
}

void AuctionMenuScript::sendAuctionStarted() const { sendToOthers(RemoteCall::auctionStarted, {auctionStarterId, currentLandId}); }

// ---------------------------------------------------------------- the buttons

void AuctionMenuScript::update() {
    const std::string& clicked = InputManager::clickedButton();
    if (clicked.empty()) return;
    if (clicked == "AuctionMenu_SubmitButton") {
        if (!page1Waiting) return;
        InputManager::clickedButton().clear();
        clickSound();
        leavePage1();
        sendAuctionStarted();
        waitForBid(PawnController::getCurrentPlayerIndex());
    } else if (clicked == "AuctionMenu_DeclineButton") {
        if (!page1Waiting) return;
        InputManager::clickedButton().clear();
        clickSound();
        sendAuctionStarted();
        declinePage1();
    } else if (clicked == "AuctionMenu_BidButton") {
        if (!humanAsked) return;
        InputManager::clickedButton().clear();
        onBidButton();
    } else if (clicked == "AuctionMenu_DeclinePage2Button") {
        if (!humanAsked) return;
        InputManager::clickedButton().clear();
        clickSound();
        declinePage2();
    } else if (clicked == "AuctionMenu_FinishButton") {
        if (!outcomeShown) return;
        InputManager::clickedButton().clear();
        clickSound();
        finishAuction();
    } else if (clicked == "AuctionMenu_CloseButton") {
        if (!outcomeShown) return;
        InputManager::clickedButton().clear();
        clickSound();
        closeAuction();
    }
}

void AuctionMenuScript::onBidButton() {
    const int human = PawnController::humanId();
    const AbstractPlayer* player = playerAt(human);
    if (!player) return;
    engine::log::debug(std::to_string(player->getCash()) + ">" + std::to_string(currentMaxBidValue));
    const int amount = moneyInput ? moneyInput->getInputMoney() : 0;
    if (amount > player->getCash() || amount <= currentMaxBidValue) {
        failSound();
        return;
    }
    clickSound();
    humanAsked = false;
    setShown(inputPanel, false);
    startBid(human, amount, 0);
}

void AuctionMenuScript::page1TimerFinished() {
    if (!page1Waiting) return;
    // The other devices learn of the auction here as on the decline button; without it they
    // never open the popup and the bids that follow find it closed.
    sendAuctionStarted();
    declinePage1();
}

void AuctionMenuScript::page2TimerFinished() {
    if (humanAsked) declinePage2();
}

void AuctionMenuScript::declinePage1() {
    const int human = PawnController::humanId();
    leavePage1();
    setShown(inputPanel, false);
    if (!isSeat(human)) return;
    maxBids[static_cast<size_t>(human)] = -1;
    startBid(human, -1, 0);
}

void AuctionMenuScript::declinePage2() {
    const int human = PawnController::humanId();
    humanAsked = false;
    setShown(inputPanel, false);
    if (!isSeat(human)) return;
    maxBids[static_cast<size_t>(human)] = -1;
    startBid(human, -1, 0);
}

// ---------------------------------------------------------------- bidding

void AuctionMenuScript::waitForBid(int playerId) {
    // Each seat is looked at at most once: a seat still in stops the loop, and when every seat
    // is out the winner check ends the auction.
    for (int guard = 0; guard <= seatsInPlay(); ++guard) {
        if (!isSeat(playerId)) {
            engine::log::error("auction: no seat " + std::to_string(playerId) + " to ask");
            return;
        }
        activePlayerId = playerId;
        if (getWinnerId() != -1) {
            applyWinner();
            return;
        }
        if (maxBids[static_cast<size_t>(playerId)] != -1) {
            if (AbstractPlayer* player = playerAt(playerId)) {
                // The timeout is armed first: a seat that answers at once cancels it in the
                // answer, and the keypad that opens for the local human replaces it with its
                // own countdown, so it can never outlive the question it belongs to.
                invoke("cancelWaiting", bidTimeout);
                // A remote human's bid arrives as a message; the timeout covers a silent seat.
                player->doAuctionBid(currentMaxBidValue);
            }
            return;
        }
        playerId = getNextBidderId(playerId);
    }
}

bool AuctionMenuScript::askForBid(int seat, int currentMaxBid) {
    if (!isActiveAndEnabled() || seat != activePlayerId || seat != PawnController::humanId() || outcomeShown) return false;
    cancelInvoke("cancelWaiting");
    humanAsked = true;
    if (moneyInput) moneyInput->setup(currentMaxBid + 100);
    // Shown after the preset, so its countdown starts with the keypad.
    if (inputPanel && inputPanel->activeSelf()) inputPanel->setActive(false);
    setShown(inputPanel, true);
    return true;
}

void AuctionMenuScript::startBid(int playerId, int bidValue, float waitTime) {
    startCoroutine(bidCallbackFromPlayer(playerId, bidValue, waitTime), "bidCallbackFromPlayer");
}

engine::Routine AuctionMenuScript::bidCallbackFromPlayer(int playerId, int bidValue, float waitTime) {
    if (!isSeat(playerId)) {
        engine::log::error("auction: bid from a seat that is not at the table: " + std::to_string(playerId));
        co_return;
    }
    if (const AbstractPlayer* bidder = playerAt(playerId); bidder && bidder->isNeededToDoRPC())
        sendToOthers(RemoteCall::auctionNewBid, {playerId, bidValue});
    if (waitTime > 0) co_await engine::WaitForSeconds{waitTime};
    cancelInvoke("cancelWaiting");
    const bool accepted = bidValue > currentMaxBidValue;
    if (accepted) {
        clickSound();
        maxBids[static_cast<size_t>(playerId)] = bidValue;
        setupMaxBidder(playerId, bidValue);
    } else {
        maxBids[static_cast<size_t>(playerId)] = -1;
    }
    EventLog::emit("auction_bid", playerId, {{"land", currentLandId}, {"bid", bidValue}, {"accepted", accepted},
                                             {"best", currentMaxBidValue}, {"best_bidder", currentMaxBidderId}});
    waitForBid(getNextBidderId(playerId));
}

void AuctionMenuScript::cancelWaiting() {
    if (!isSeat(activePlayerId)) return;
    maxBids[static_cast<size_t>(activePlayerId)] = -1;
    EventLog::emit("auction_bid", activePlayerId, {{"land", currentLandId}, {"bid", -1}, {"accepted", false},
                                                   {"best", currentMaxBidValue}, {"best_bidder", currentMaxBidderId},
                                                   {"timeout", true}});
    waitForBid(getNextBidderId(activePlayerId));
}

void AuctionMenuScript::setupMaxBidder(int bidderId, int bidValue) {
    currentMaxBidderId = bidderId;
    currentMaxBidValue = bidValue;
    const AbstractPlayer* bidder = playerAt(bidderId);
    setText(currentBidPlayerName, bidder ? bidder->playerName : "");
    setText(currentBidPrice, StringFormatter::formatMoney(bidValue));
    if (PawnController* pc = PawnController::instance())
        for (engine::TextMesh* t : currentBidColorTexts)
            if (t) t->color = pc->colors[static_cast<size_t>(bidderId)];
}

int AuctionMenuScript::getWinnerId() const {
    const int seats = seatsInPlay();
    int out = 0;
    int highestBidder = -1;
    for (int i = 0; i < seats; ++i) {
        const int bid = maxBids[static_cast<size_t>(i)];
        if (bid == -1) ++out;
        if (bid > 0) highestBidder = i;
    }
    if (out == seats - 1) return highestBidder;
    if (out == seats) return PawnController::getCurrentPlayerIndex();
    return -1;
}

int AuctionMenuScript::getNextBidderId(int currentBidderId) const {
    const int seats = seatsInPlay();
    if (seats <= 0) return currentBidderId;
    int id = currentBidderId;
    // A table where every seat is bankrupt would otherwise go round for ever.
    for (int guard = 0; guard < seats; ++guard) {
        id = id + 1 >= seats ? 0 : id + 1;
        const AbstractPlayer* p = playerAt(id);
        if (p && !p->getIsBankrupt()) break;
    }
    return id;
}

// ---------------------------------------------------------------- the outcome

void AuctionMenuScript::applyWinner() {
    humanAsked = false;
    outcomeShown = true;
    setShown(inputPanel, false);
    if (winnerName) {
        const AbstractPlayer* winner = playerAt(currentMaxBidderId);
        if (currentMaxBidValue <= 0 || !winner) {
            winnerName->text = " - ";
            winnerName->color = kWhite;
        } else {
            winnerName->text = winner->playerName;
            if (PawnController::instance()) winnerName->color = PawnController::instance()->colors[static_cast<size_t>(currentMaxBidderId)];
        }
    }
    // Without a room, or before the connection says otherwise, this device finishes the auction.
    const bool master = !online() || !isMasterClient() || isMasterClient()();
    setShown(finishButton, master);
    setShown(closeButton, !master);
    if (TimeController::instance()) TimeController::instance()->nextTurnStarted();
    if (!isSeat(PawnController::humanId())) invoke("finishAuction", autoFinishDelay);
}

void AuctionMenuScript::finishAuction() {
    if (!outcomeShown) return;
    sendToOthers(RemoteCall::auctionEnded, {PawnController::humanId(), currentMaxBidderId, currentMaxBidValue, currentLandId});
    const bool sold = currentMaxBidValue > 0 && playerAt(currentMaxBidderId);
    // Before the sale, so the purchase line that follows carries the money.
    EventLog::emit("auction_end", sold ? currentMaxBidderId : -1,
                   {{"land", currentLandId}, {"sold", sold}, {"price", sold ? currentMaxBidValue : 0},
                    {"starter", auctionStarterId}});
    float delay = noSaleDelay;
    if (currentMaxBidValue > 0) {
        if (AbstractPlayer* winner = playerAt(currentMaxBidderId)) winner->buy(currentMaxBidValue, currentLandId);
        delay = saleDelay;
    }
    closePopup(delay);
}

void AuctionMenuScript::closeAuction() {
    if (outcomeShown) closePopup(closeDelay);
}

void AuctionMenuScript::closePopup(float turnDelay) {
    // Decided before the popup forgets its starter.
    // The auction belongs to its starter's turn, which this device ends when it drives that seat;
    // online an auction may end after its turn was passed on, and the next seat's turn is not
    // its to end.
    const AbstractPlayer* starter = playerAt(auctionStarterId);
    const bool starterHere = (starter && !starter->isConnected) || auctionStarterId == PawnController::humanId();
    const bool endsTurnHere = starterHere && auctionStarterId == PawnController::getCurrentPlayerIndex();
    outcomeShown = false;
    gameObject().setActive(false);
    if (endsTurnHere && PawnController::instance()) PawnController::instance()->invoke("turnCompleted", turnDelay);
}

}  // namespace tycoon
