/*
 * Lets the human compose a trade, answer one and submit it. setup() or setupClean() stores the
 * offer and who made it; showing the object then runs onEnable(), which fills both panels from
 * that offer. update() handles one click name at a time and edits the same offer through the
 * squares and the keypad, until submit() applies it, sends it or gets a refusal. The left panel
 * holds what the human gives, the right what the opponent gives. A solo game is paused while the
 * screen is open, so the ways out release the timer.
 */
#include "game/ui/TradeMenuScript.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/TextMesh.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/session/GamePath.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/setup/GameManager.h"
#include "game/setup/StringFormatter.h"
#include "game/setup/TimerUtil.h"
#include "game/trade/TradeWatcher.h"
#include "game/turn/PawnController.h"
#include "game/turn/TimeController.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"
#include "game/ui/MiniInfoScript.h"
#include "game/ui/MoneyInputScript.h"

namespace tycoon {
namespace {

// Both prefixes are 12 characters long, which the length test in update() relies on.
constexpr std::string_view kLeft = "TradeMenu_L_";
constexpr std::string_view kRight = "TradeMenu_R_";

void setShown(engine::GameObject* o, bool on) {
    if (o) o->setActive(on);
}
void setText(engine::TextMesh* t, const std::string& text) {
    if (t) t->text = text;
}
void clickSound() { SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick)); }
void failSound() { SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClickFail)); }
bool online() { return GameManager::instance().isOnline; }

AbstractPlayer* modelOf(int seat) {
    PawnScript* p = PawnController::getPlayer(seat);
    return p ? p->getModel() : nullptr;
}

// The land id at the end of a slot's name ("TradeMenu_L_12" -> 12), when the name is one.
std::optional<int> slotLandId(std::string_view name, std::string_view prefix) {
    if (name.size() <= prefix.size() || !name.starts_with(prefix)) return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    int id = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The whole rest has to be a number that fits an int: "TradeMenu_L_12b" and an overlong number
    // both give no id.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return id;
}

// Lists descendants depth first, a parent before its children. A destroyed object is left out
// together with everything below it.
void collect(engine::Transform& t, std::vector<engine::GameObject*>& out) {
    for (engine::Transform* child : t.children()) {
        if (child->gameObject().isDestroyed()) continue;
        out.push_back(&child->gameObject());
        collect(*child, out);
    }
}

// Position and scale are relative to the parent, so a mark sits at the same spot on whichever slot
// it is put.
engine::GameObject& placeCopy(const engine::GameObject& original, engine::GameObject& parent, const glm::vec3& position,
                              const glm::vec3& scale) {
    engine::GameObject& copy = engine::Engine::current().instantiate(original, &parent.transform());
    copy.transform().setLocalPosition(position);
    copy.transform().setLocalScale(scale);
    return copy;
}

}  // namespace

// Two copies are kept: offer() is edited on the screen, while initialOffer() stays as it was made,
// so that submit() can tell an acceptance from a changed offer.
void TradeMenuScript::setup(const TradeOffer& setupOffer, int initiatorIdParam) {
    offer() = setupOffer;
    initiatorId() = initiatorIdParam;
    // The opponent is the party that is not the human, whichever side the human is on: with human
    // 0 and an offer from 2 to 0, A is 2 and so is the opponent.
    opponentId() = setupOffer.getAId() == PawnController::humanId() ? setupOffer.getBId() : setupOffer.getAId();
    initialOffer() = setupOffer;
}

// With the human as initiator, submit() can never take this offer for an acceptance and has the
// opponent review it.
void TradeMenuScript::setupClean(int id) { setup(TradeOffer(PawnController::humanId(), id), PawnController::humanId()); }

bool TradeMenuScript::keypadShown() const { return moneyInput && moneyInput->gameObject().activeSelf(); }

void TradeMenuScript::onEnable() {
    if (GameMenuController::instance()) setShown(GameMenuController::instance()->popups.messagesPage, false);
    // Returns before the game is paused, so there is no pause to undo here.
    if (!offer()) {
        engine::log::error("trade screen opened without an offer");
        gameObject().setActive(false);
        return;
    }
    const int human = PawnController::humanId();
    if (online()) {
        // An online game has its turn timer adjusted instead of being paused. The flag keeps that
        // from happening again when the screen is reopened.
        if (TimeController* timer = TimeController::instance(); timer && !timer->isTimeAdjusted) {
            timer->adjustTime();
            const GamePath::Change opened(RemoteCall::openedTradePopup, true, {human});
        }
    } else {
        TimerUtil::pause();
    }
    // Kept for submit(), which asks this player to review the offer.
    opponent = modelOf(opponentId());
    const std::string name = opponent ? opponent->playerName : "";
    // The human's own offer can be cancelled; one from the opponent is declined instead, which
    // also records the refusal.
    if (initiatorId() == human) {
        setText(title, TranslatorUtil::translate("TRADE WITH") + " " + name);
        setShown(cancelButton, true);
        setShown(declineButton, false);
    } else {
        SoundEffects::playSound(SoundEffects::clip(&SoundEffects::tradeOffer));
        setText(title, TranslatorUtil::translate("TRADE OFFER FROM") + " " + name);
        setShown(cancelButton, false);
        setShown(declineButton, true);
    }
    setText(giveCash, StringFormatter::formatMoney(offer()->getCash(human)));
    setText(getCash, StringFormatter::formatMoney(offer()->getCash(opponentId())));
    refreshTotals();
    for (engine::TextMesh* t : opponentNames) {
        if (!t) continue;
        t->text = name;
        if (PawnController::instance() && opponentId() >= 0 && opponentId() < 4)
            t->color = PawnController::instance()->colors[static_cast<size_t>(opponentId())];
    }
    if (moneyInput) setShown(&moneyInput->gameObject(), false);
    setShown(negativeResultPopup, false);
    fillPanel(leftPanel, true, human);
    fillPanel(rightPanel, false, opponentId());
}

// Shows the slots whose squares belong to ownerId, hides the others and renews the marks. The list
// of descendants is taken before any mark is added, so the loop clears marks of the last showing
// without meeting the ones it has just made.
void TradeMenuScript::fillPanel(engine::GameObject* panel, bool isLeft, int ownerId) {
    if (!panel) return;
    const std::string_view prefix = isLeft ? kLeft : kRight;
    std::vector<engine::GameObject*> descendants;
    collect(panel->transform(), descendants);
    for (engine::GameObject* o : descendants) {
        if (o->isDestroyed()) continue;  // a mark under a slot destroyed just before
        const std::optional<int> id = slotLandId(o->name, prefix);
        if (!id) {
            if (o->tag == kMarkTag) engine::Engine::current().destroy(*o);  // a mark left from the last showing
            continue;
        }
        const LandScript* land = LandsController::getLand(*id);
        const bool owned = land && land->ownerId == ownerId;
        o->setActive(owned);
        if (!owned) continue;
        if (offer()->getCards(isLeft ? PawnController::humanId() : opponentId()).contains(*id)) addMark(isLeft, *o);
        if (land->isMortgaged) addMortgagedMark(*o);
        if (land->houseCount > 0) addHousedMark(*o);
    }
}

// The copy has to carry kMarkTag and a name other than "Mortgaged" and "Housed": cardClickEvent()
// finds the mark to remove by these, and fillPanel() clears old marks by the tag.
void TradeMenuScript::addMark(bool isLeft, engine::GameObject& parent) {
    const engine::GameObject* mark = isLeft ? cardCheckRightTemplate : cardCheckLeftTemplate;
    if (mark) placeCopy(*mark, parent, {0.0f, -0.23f, -0.1f}, {0.65f, 0.45f, 1.0f});
}

// The name keeps this mark on the slot when the square is taken out of the offer, since it tells
// the state of the square and not its selection.
void TradeMenuScript::addMortgagedMark(engine::GameObject& parent) {
    if (mortgagedTemplate) placeCopy(*mortgagedTemplate, parent, {0.0f, 0.0f, -0.1f}, {1.0f, 1.0f, 1.0f}).name = "Mortgaged";
}

void TradeMenuScript::addHousedMark(engine::GameObject& parent) {
    if (housedTemplate) placeCopy(*housedTemplate, parent, {0.0f, -0.24f, -0.1f}, {0.7f, 0.5f, 1.0f}).name = "Housed";
}

void TradeMenuScript::refreshTotals() {
    if (!offer()) return;
    const std::string label = TranslatorUtil::translate("Total Value") + ": ";
    setText(giveValue, label + StringFormatter::formatMoney(offer()->getTotalValue(PawnController::humanId())));
    setText(getValue, label + StringFormatter::formatMoney(offer()->getTotalValue(opponentId())));
}

// Gives null when the panel or the slot is missing; cardClickEvent() then still changes the offer
// and just leaves out the mark.
engine::GameObject* TradeMenuScript::slot(bool isLeft, int id) const {
    engine::GameObject* panel = isLeft ? leftPanel : rightPanel;
    if (!panel) return nullptr;
    const std::string name = std::string(isLeft ? kLeft : kRight) + std::to_string(id);
    std::vector<engine::GameObject*> descendants;
    collect(panel->transform(), descendants);
    for (engine::GameObject* o : descendants)
        if (o->name == name) return o;
    return nullptr;
}

void TradeMenuScript::update() {
    std::string& clicked = InputManager::clickedButton();
    // submit() and applyOffer() read the offer without a test of their own and rely on this one.
    if (clicked.empty() || !offer()) return;
    const int human = PawnController::humanId();
    if (clicked.size() > 12 && (clicked.starts_with(kLeft) || clicked.starts_with(kRight))) {
        const bool isLeft = !clicked.starts_with(kRight);
        if (const std::optional<int> id = slotLandId(clicked, isLeft ? kLeft : kRight)) {
            clickSound();
            cardClickEvent(*id, isLeft);  // the click stays for the slot's own feedback
        }
    } else if (clicked == "TradeMenu_ChangeGiveButton" || clicked == "TradeMenu_ChangeGetButton") {
        // Read before clear(), because clicked refers to the shared name itself and would be empty
        // afterwards.
        const bool give = clicked == "TradeMenu_ChangeGiveButton";
        clicked.clear();
        if (negativeResultPopup && negativeResultPopup->activeSelf()) return failSound();
        clickSound();
        // Remembers which side the keypad is for until its OK button is pressed.
        changeMode = give ? "ChangeGiveButton" : "ChangeGetButton";
        if (moneyInput) {
            // The keypad opens with the amount that side gives now.
            moneyInput->setup(offer()->getCash(give ? human : opponentId()));
            setShown(&moneyInput->gameObject(), true);
        }
    } else if (clicked == "TradeMenu_MoneyInputOKButton") {
        clicked.clear();
        const int amount = moneyInput ? moneyInput->getInputMoney() : 0;
        const bool give = changeMode == "ChangeGiveButton";
        const AbstractPlayer* me = modelOf(human);
        // Checks the human's own cash here; the opponent's is compared in submit(). A human with
        // 300 who enters 350 hears the fail sound, and the keypad stays open with the offer
        // unchanged.
        if (give && me && amount > me->getCash()) {
            failSound();
        } else {
            clickSound();
            if (moneyInput) setShown(&moneyInput->gameObject(), false);
            offer()->setCash(give ? human : opponentId(), amount);
            setText(give ? giveCash : getCash, StringFormatter::formatMoney(amount));
        }
        refreshTotals();
    } else if (clicked == "TradeMenu_SubmitButton") {
        clicked.clear();
        submit();
    } else if (clicked == "TradeMenu_CancelButton") {
        clicked.clear();
        clickSound();
        close();
    } else if (clicked == "TradeMenu_DeclineButton") {
        // Does what close() does, but in two parts: the screen is hidden first, the refusal is
        // announced and recorded, and the timer is released last.
        clicked.clear();
        clickSound();
        gameObject().setActive(false);
        { const GamePath::Change declined(RemoteCall::offerDeclined, online(), {human, initiatorId()}); }
        // The offer as it was made: a robot will seldom make it again.
        if (initialOffer()) {
            TradeWatcher::getInstance().addDeclinedOffer(*initialOffer());
            initialOffer()->logAnswer(initiatorId(), TradeOffer::Answer::NO);
        }
        TimerUtil::release();
    } else if (clicked == "TradeMenu_NegativeReultOKButton") {
        clicked.clear();
        clickSound();
        setShown(negativeResultPopup, false);
    }
}

// Toggles a square: a first click adds it to its side of the offer and marks the slot, a second
// takes both away again.
void TradeMenuScript::cardClickEvent(int id, bool isLeft) {
    const LandScript* land = LandsController::getLand(id);
    if (!land || !offer()) return;
    // Squares of other types skip this test, as it looks at the houses of a land group.
    if (land->type == LandType::Land && LandsController::getHouseCountsByGroup(land->group) > 0) {
        failSound();  // squares of a built group cannot be traded
        return;
    }
    clickSound();
    // A reference into the offer, so add() and remove() below change the offer itself.
    TradeOffer::Cards& side = offer()->getCards(isLeft ? PawnController::humanId() : opponentId());
    engine::GameObject* s = slot(isLeft, id);
    if (side.contains(id)) {
        side.remove(id);
        if (s) {
            std::vector<engine::GameObject*> marks;
            // Gathered before anything is destroyed, so the loop does not walk a list of children
            // that is changing.
            collect(s->transform(), marks);
            for (engine::GameObject* m : marks)
                if (!m->isDestroyed() && m->tag == kMarkTag && m->name != "Mortgaged" && m->name != "Housed")
                    engine::Engine::current().destroy(*m);
        }
    } else {
        side.add(id);
        if (s) addMark(isLeft, *s);
    }
    refreshTotals();
}

// Either accepts the opponent's offer or has the opponent review one from the human. Changing a
// square or an amount in a received offer makes it a new offer, which then needs a review.
void TradeMenuScript::submit() {
    const AbstractPlayer* a = modelOf(offer()->getAId());
    const AbstractPlayer* b = modelOf(offer()->getBId());
    // Needs both an unchanged key and the opponent as initiator; without the second test the
    // human's own untouched offer would count as accepted and skip the review.
    const bool accepting =
        initialOffer() && initialOffer()->getBigUniqueKey() == offer()->getBigUniqueKey() && initiatorId() == opponentId();
    // An offer being made must be one both sides can pay. One accepted as it was made is carried
    // out or, when its payer has spent the cash since, refused whole: nothing the human could
    // change here would make it payable, and the composer would stay open over a paused game.
    const bool unpaid = a && b && (a->getCash() < offer()->getCash(offer()->getAId()) || b->getCash() < offer()->getCash(offer()->getBId()));
    // An open keypad blocks the submit because its amount is not in the offer yet. If the opponent
    // asks for 200 and the human has 150, the untouched offer passes this test as an acceptance,
    // but once changed it is stopped here for as long as 200 is asked.
    if (keypadShown() || !a || !b || (unpaid && !accepting)) {
        failSound();
        return;
    }
    clickSound();
    const int human = PawnController::humanId();
    if (accepting) {
        engine::log::debug("offer applied without review " + initialOffer()->getUniqueKey());
        offer()->logAnswer(initiatorId(), TradeOffer::Answer::YES);
        applyOffer();
        return;
    }
    if (!opponent) return;
    const TradeOffer::Answer answer = opponent->reviewOffer(*offer());
    offer()->logAnswer(human, answer);
    switch (answer) {
        case TradeOffer::Answer::WAITING:
            // B's seat is not sent by itself: the first two seats are the two parties, so B is the
            // one that is not A.
            TradeOffer::doRPC(RemoteCall::tradeOffer, human, opponentId(), offer()->getAId(),
                              offer()->getCash(offer()->getAId()), offer()->getCash(offer()->getBId()),
                              offer()->getCardsString(offer()->getAId()), offer()->getCardsString(offer()->getBId()));
            // The answer comes later, so the screen closes now and the game does not wait on it.
            close();
            if (GameMenuController::instance() && GameMenuController::instance()->miniInfo)
                GameMenuController::instance()->miniInfo->showInfo(TranslatorUtil::translate("trade offer is sent"), 2.5f);
            break;
        case TradeOffer::Answer::NO:
            setShown(negativeResultPopup, true);  // the amounts can be changed and submitted again
            break;
        case TradeOffer::Answer::YES:
            applyOffer();
            break;
    }
}

// Reached both by accepting an offer and by a YES from the opponent. Online the trade is sent to
// the others before it is carried out here; a solo game applies it directly. Either way the screen
// closes.
void TradeMenuScript::applyOffer() {
    if (online()) {
        TradeOffer::doRPC(RemoteCall::tradeOfferApplied, 0, offer()->getAId(), offer()->getBId(),
                          offer()->getCash(offer()->getAId()), offer()->getCash(offer()->getBId()),
                          offer()->getCardsString(offer()->getAId()), offer()->getCardsString(offer()->getBId()));
        offer()->applyForRPC();
    } else {
        offer()->apply();
    }
    close();
}

// Hiding alone would leave a solo game paused, because onEnable() paused it. The stored offer is
// left in place, and the next setup() replaces it.
void TradeMenuScript::close() {
    gameObject().setActive(false);
    TimerUtil::release();
}

}  // namespace tycoon
