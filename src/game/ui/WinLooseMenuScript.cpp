/*
 * Settles a finished game and plays its ranking. onEnable works in a fixed order: it drops the
 * save, counts the human's result and stops the turn timer, then ranks the seats, because the
 * points, the blanked rows and the coroutine showItems read that ordering. The reveal runs on over
 * later frames, while update already listens for the menu button. The win flag lives in the game
 * session, so setup has to be called before the popup is shown.
 */
#include "game/ui/WinLooseMenuScript.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/store/PrefsStore.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/session/GamePath.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/progress/GameStateSaver.h"
#include "game/progress/ScoreSystem.h"
#include "game/progress/UserModel.h"
#include "game/services/AdsController.h"
#include "game/services/RateUsUtil.h"
#include "game/services/StatisticsUtil.h"
#include "game/setup/GameManager.h"
#include "game/setup/StringFormatter.h"
#include "game/turn/PawnController.h"
#include "game/turn/TimeController.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"
#include "game/ui/SeatRows.h"

namespace tycoon {
namespace {

constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};

// Null when the seat has no pawn or its pawn has no model, so callers test the result.
const AbstractPlayer* modelOf(int seat) {
    const PawnScript* p = PawnController::getPlayer(seat);
    return p ? p->getModel() : nullptr;
}

void play(engine::AudioClip* SoundEffects::*clip) { SoundEffects::playSound(SoundEffects::clip(clip)); }

}  // namespace

// startCoroutine finds the reveal by this string, so it must match the one used in onEnable.
WinLooseMenuScript::WinLooseMenuScript() { registerRoutine("showItems", &WinLooseMenuScript::showItems); }

// A strict comparison: equal seats, or a seat without a model, give false both ways round, and
// rankSeats then does not exchange them. Of two bankrupt seats, one that fell at 9 ranks above one
// that fell at 5, whatever their net worth.
bool WinLooseMenuScript::ranksAbove(int a, int b) {
    const AbstractPlayer* pa = modelOf(a);
    const AbstractPlayer* pb = modelOf(b);
    if (!pa || !pb) return false;
    if (pa->getIsBankrupt() && pb->getIsBankrupt()) return pa->getBankruptedAt() > pb->getBankruptedAt();
    if (pa->getIsBankrupt() != pb->getIsBankrupt()) return pb->getIsBankrupt();
    return pa->getNetWorth() > pb->getNetWorth();
}

// The count is held to 2 to 4 seats, so 1 gives two and 6 gives four. Ties need not keep seat
// order: with seats 0, 1 and 2 worth 100, 100 and 50, the exchanges pass through 2,1,0 then 1,2,0
// and end at 1,0,2.
std::vector<int> WinLooseMenuScript::rankSeats(int players) {
    const int n = players >= 4 ? 4 : (players == 3 ? 3 : 2);
    std::vector<int> order;
    for (int i = 0; i < n; ++i) order.push_back(i);
    // This exact exchange procedure, not a sort: it decides how ties come out.
    for (size_t i = 0; i < order.size(); ++i)
        for (size_t j = 0; j < order.size(); ++j)
            if (ranksAbove(order[i], order[j])) std::swap(order[i], order[j]);
    return order;
}

// Row 0 is the pattern for all four rows. Its look is taken here, before a reveal can recolour it.
void WinLooseMenuScript::awake() {
    if (pawns[0]) defaultMaterial = pawns[0]->sharedMaterial();
    if (numbers[0]) defaultColor = numbers[0]->color;
    if (netWorths[0]) defaultTextColor = netWorths[0]->color;
}

void WinLooseMenuScript::onEnable() {
    if (GameMenuController::instance() && GameMenuController::instance()->popups.messagesPage)
        GameMenuController::instance()->popups.messagesPage->setActive(false);
    // The end of the game is written in one change: the saved game goes and the result is
    // counted together, so a game killed here is either continued and counted at its end, or
    // counted and gone. A showing after the first (the popup shown again) counts nothing.
    const engine::PrefsChange change(engine().prefs());
    GameStateSaver::instance().removeSavedGame();
    const bool humanSeated = PawnController::humanId() >= 0;
    const bool online = GameManager::instance().isOnline;
    // Read before the flag is set on the next line; the other way round no game would ever be
    // counted.
    const bool count = humanSeated && !resultCounted;
    resultCounted = resultCounted || humanSeated;
    const bool won = isWin() && humanSeated;
    if (humanSeated) play(won ? &SoundEffects::win : &SoundEffects::loose);
    if (title) title->text = TranslatorUtil::translate(won ? "YOU WON" : "GAME OVER");
    if (count) {
        if (won) {
            ScoreSystem::instance().increment(online ? ScoreSystem::IntegerMemoryKeys::WonOnlineGames
                                                     : ScoreSystem::IntegerMemoryKeys::WonSoloGames,
                                              1);
            StatisticsUtil::trackEvent(online ? "win_online" : "win_solo");
        } else {
            StatisticsUtil::trackEvent(online ? "loose_online" : "loose_solo");
        }
    }
    if (!won) {
        // Only while the turn is still the human's here: the bankruptcy passed it on already, and
        // the others would refuse a second end of it.
        const bool stillOnTurn = PawnController::getCurrentPlayerIndex() == PawnController::humanId();
        const GamePath::Change lost(RemoteCall::turnFinished, humanSeated && online && stillOnTurn, {PawnController::humanId()});
    }
    if (TimeController* timer = TimeController::instance()) {
        timer->isTicking = false;
        timer->setEnabled(false);
    }
    prepareOrdering();
    // Needs the ordering made just above. The prefs change opened earlier lasts until onEnable
    // returns, so the rating is written inside it too.
    if (count) givePoints();
    else if (points && !humanSeated) points->text = "";
    prepareItems();
    startCoroutine("showItems");
    if (won && count) RateUsUtil::showDialog();
}

void WinLooseMenuScript::update() {
    if (InputManager::clickedButton() != "WinLooseMenu_MenuButton") return;
    InputManager::clickedButton().clear();
    // The button works while rows are still appearing, when the removal at the end of showItems
    // has not run yet.
    GameStateSaver::instance().removeSavedGame();
    AdsController::showInterstitial("game_end");
    GameManager::instance().backToMainMenu();
}

// The place is counted from 0, so the winner passes 0. The rating changes even when there is no
// text to show it; a change of 12 reads "POINTS +12", -5 reads "POINTS -5", and 0 reads "POINTS 0"
// in red.
void WinLooseMenuScript::givePoints() {
    const auto at = std::find(ordering.begin(), ordering.end(), PawnController::humanId());
    const int position = static_cast<int>(at - ordering.begin());
    pointsChange = UserModel::instance().applyGameFinishPoints(position);
    if (!points) return;
    // The word is the same in every language.
    points->text = (pointsChange > 0 ? "POINTS +" : "POINTS ") + std::to_string(pointsChange);
    points->color = pointsChange > 0 ? kGreen : kRed;
}

void WinLooseMenuScript::prepareOrdering() { ordering = rankSeats(GameManager::instance().numberOfPlayers); }

void WinLooseMenuScript::prepareItems() {
    const int n = static_cast<int>(ordering.size());
    // Goes over all four rows, not just those in play, so that a game of two hides rows 2 and 3.
    for (size_t i = 0; i < 4; ++i) {
        const bool inPlay = static_cast<int>(i) < n;
        resetSeatRow(numbers[i], pawns[i], defaultMaterial, defaultColor, inPlay);
        for (engine::TextMesh* t : {playerNames[i], netWorths[i]})
            if (t) {
                t->text = "";
                t->gameObject().setActive(inPlay);
            }
    }
}

// The index is signed because it counts down past 0 to stop. With a wait on both sides of each
// row, rows come 0.7 seconds apart and four take about 2.8. Names and worth are read as each row
// appears, but the order stays as ranked in onEnable.
engine::Routine WinLooseMenuScript::showItems() {
    for (int i = static_cast<int>(ordering.size()) - 1; i >= 0; --i) {
        const auto row = static_cast<size_t>(i);
        const int seat = ordering[row];
        co_await engine::WaitForSeconds{rowWait};
        revealSeatRow(numbers[row], pawns[row], seat);
        const AbstractPlayer* model = modelOf(seat);
        if (playerNames[row]) {
            playerNames[row]->text = model ? model->playerName : "";
            playerNames[row]->color = defaultTextColor;
        }
        if (netWorths[row] && model) {
            if (model->getIsBankrupt()) {
                netWorths[row]->text = TranslatorUtil::translate("Bankrupt");
                netWorths[row]->color = kRed;
            } else {
                netWorths[row]->text =
                    TranslatorUtil::translate("Net Worth") + ": " + StringFormatter::formatMoney(model->getNetWorth());
                // Set back explicitly, as an earlier showing may have left this row red.
                netWorths[row]->color = defaultTextColor;
            }
        }
        play(&SoundEffects::showPawnInOrder);
        co_await engine::WaitForSeconds{rowWait};
    }
    GameStateSaver::instance().removeSavedGame();
}

}  // namespace tycoon
