/*
 * Shows the two sides of an agreed trade and waits for the OK button. setup() has to store the
 * trade before the object is shown, because onEnable() fills the texts from it at that moment and
 * does not look again. Closing hides the screen first and then passes control to the trade.
 */
#include "game/ui/TradeInfoMenu.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/setup/GameManager.h"
#include "game/setup/StringFormatter.h"
#include "game/setup/TimerUtil.h"
#include "game/turn/PawnController.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"

namespace tycoon {
namespace {

// An unknown seat gives an empty name. The colour table is read for seats 0 to 3, and for another
// seat the text keeps the colour it had.
void showName(engine::TextMesh* text, int seat) {
    if (!text) return;
    const PawnScript* pawn = PawnController::getPlayer(seat);
    text->text = pawn && pawn->getModel() ? pawn->getModel()->playerName : "";
    if (PawnController::instance() && seat >= 0 && seat < 4) text->color = PawnController::instance()->colors[static_cast<size_t>(seat)];
}

// The cash a side pays (when it pays any), then the title of each square it hands over.
void showSide(engine::TextMesh* text, const TradeOffer& offer, int seat) {
    if (!text) return;
    std::string out;
    // A side giving 200 and two squares gets the formatted 200 and then both titles, with a blank
    // line after each entry; a side giving nothing gets an empty text.
    if (offer.getCash(seat) > 0) out = StringFormatter::formatMoney(offer.getCash(seat)) + "\n\n";
    for (int id : offer.getCards(seat))
        if (const LandScript* land = LandsController::getLand(id)) out += land->title() + "\n\n";
    text->text = out;
}

}  // namespace

// Static, so the trade can be stored while the screen is still hidden.
void TradeInfoMenu::setup(const TradeOffer& tradeOffer) { offer() = tradeOffer; }

void TradeInfoMenu::onEnable() {
    if (GameMenuController::instance() && GameMenuController::instance()->popups.messagesPage)
        GameMenuController::instance()->popups.messagesPage->setActive(false);
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::tradeSuccess));
    if (!offer()) return;
    showName(aTitle, offer()->getAId());
    showName(bTitle, offer()->getBId());
    showSide(aCash, *offer(), offer()->getAId());
    showSide(bCash, *offer(), offer()->getBId());
}

void TradeInfoMenu::update() {
    if (InputManager::clickedButton() != "TradeInfoMenu_OKButton") return;
    // Consumes the click, so the next update does not close the screen again.
    InputManager::clickedButton().clear();
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2));
    gameObject().setActive(false);
    if (offer()) offer()->announcementClosed();
    else TimerUtil::release();
}

}  // namespace tycoon
