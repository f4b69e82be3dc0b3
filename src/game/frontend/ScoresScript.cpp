/*
 * Fills the texts of a statistics page from ScoreSystem and UserModel and refreshes them through a
 * repeating invoke that runs from onEnable to onDisable. Each refresh goes through updateView,
 * which rereads the stored values, so the page keeps no copy of its own. The reset button is
 * polled in update, and the statistics are cleared in the callback handed to the rewarded video,
 * not at the click itself.
 */
#include "game/frontend/ScoresScript.h"

#include <cmath>

#include "engine/render/TextMesh.h"
#include "game/presentation/SoundEffects.h"
#include "game/progress/ScoreSystem.h"
#include "game/progress/UserModel.h"
#include "game/services/AdsController.h"
#include "game/setup/StringFormatter.h"
#include "game/ui/InputManager.h"

namespace tycoon {

using Key = ScoreSystem::IntegerMemoryKeys;

std::string ScoresScript::winPercentage(int won, int played) {
    // Keeps a zero count out of the division below.
    if (played <= 0) return "0%";
    // nearbyint rounds in the default mode, to nearest with halves to even.
    const double percent = std::nearbyint(static_cast<double>(won) * 100.0 / static_cast<double>(played));
    // 1 of 3 is 33.33 and gives "33%"; 1 of 8 is 12.5 and gives "12%", while 3 of 8 is 37.5 and
    // gives "38%".
    return std::to_string(static_cast<long long>(percent)) + "%";
}

// onEnable schedules the refresh by this name, so the two strings must stay equal.
ScoresScript::ScoresScript() { registerMethod("updateView", &ScoresScript::updateView); }

void ScoresScript::onEnable() {
    updateView();
    // Cancelled before scheduling, so that enabling again does not stack a second repeat.
    cancelInvoke();
    invokeRepeating("updateView", 1.0f, 1.0f);
}

void ScoresScript::onDisable() { cancelInvoke(); }

void ScoresScript::update() {
    if (InputManager::clickedButton() != "StatisticsMenu_ResetButton") return;
    // Clearing the shared name consumes the click; left in place, it would match again in the next
    // update.
    InputManager::clickedButton().clear();
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2));
    AdsController::showRewarded([this] { doStatisticsReset(); }, "statistics");
}

void ScoresScript::updateView() {
    const ScoreSystem& s = ScoreSystem::instance();
    const auto count = [&](engine::TextMesh* t, Key k) {
        if (t) t->text = std::to_string(s.getIntValue(k));
    };
    count(PlayedSoloGames, Key::PlayedSoloGames);
    count(WonSoloGames, Key::WonSoloGames);
    count(PlayedOnlineGames, Key::PlayedOnlineGames);
    count(WonOnlineGames, Key::WonOnlineGames);
    count(MaxLandsCount, Key::MaxLandsCount);
    count(MaxKarvoniesCount, Key::MaxKarvoniesCount);
    count(MaxHousesCount, Key::MaxHousesCount);
    count(MaxHotelsCount, Key::MaxHotelsCount);
    count(MaxTransportsCount, Key::MaxTransportsCount);
    count(MaxCompaniesCount, Key::MaxCompaniesCount);
    if (MaxNetWorth) MaxNetWorth->text = StringFormatter::formatMoney(s.getIntValue(Key::MaxNetWorth));
    if (MaxCash) MaxCash->text = StringFormatter::formatMoney(s.getIntValue(Key::MaxCash));
    if (soloWinPercentage)
        soloWinPercentage->text = winPercentage(s.getIntValue(Key::WonSoloGames), s.getIntValue(Key::PlayedSoloGames));
    if (onlineWinPercentage)
        onlineWinPercentage->text = winPercentage(s.getIntValue(Key::WonOnlineGames), s.getIntValue(Key::PlayedOnlineGames));
    if (points) points->text = std::to_string(UserModel::instance().getPoints());
    if (rank) rank->text = std::to_string(UserModel::instance().getRank());
}

void ScoresScript::doStatisticsReset() {
    ScoreSystem& s = ScoreSystem::instance();
    // Relies on the statistics keys being numbered from 0 to kStatistics - 1.
    for (int k = 0; k < ScoreSystem::kStatistics; ++k) s.setIntValue(static_cast<Key>(k), 0);
    updateView();
}

}  // namespace tycoon
