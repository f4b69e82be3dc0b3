/*
 * Keeps the player's points and rank in the preferences store and moves the points at both ends of
 * a game. takePointsOnStart removes the pledge and applyGameFinishPoints adds it back with the
 * points of the place, so both rely on GameManager's online flag being the same at start and end.
 */
#include "game/progress/UserModel.h"

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/progress/GameSettings.h"
#include "game/progress/ScoreSystem.h"
#include "game/services/StatisticsUtil.h"
#include "game/session/GameSession.h"
#include "game/setup/GameManager.h"

namespace tycoon {
namespace {

engine::PrefsStore& prefs() { return engine::Engine::current().prefs(); }

int clampedSum(long long a, long long b) {
    return static_cast<int>(std::clamp<long long>(a + b, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

UserModel& UserModel::instance() { return GameSession::current().part<UserModel>(); }

int UserModel::getPoints() const { return std::max(0, prefs().getInt(pointsKey, defaultPoints)); }

void UserModel::setPoints(int value) {
    prefs().setInt(pointsKey, value);
    prefs().flush();
}

int UserModel::getRank() const { return prefs().getInt(rankKey, 0); }

void UserModel::setRank(int value) {
    prefs().setInt(rankKey, value);
    prefs().flush();
}

// A solo game has no pledge, but its points are still written back and submitted. With a pledge of
// 7, 50 points become 43 and 5 become 0.
int UserModel::takePointsOnStart() {
    const int pledge = GameManager::instance().isOnline ? GameSettings::onlinePledge : 0;
    setPoints(std::max(0, getPoints() - pledge));
    ScoreSystem::submitScore(getPoints(), topPlayersBoard);
    return pledge;
}

int UserModel::applyGameFinishPoints(int position) {
    const bool online = GameManager::instance().isOnline;
    const std::map<int, std::vector<int>>& table = online ? GameSettings::onlinePoints : GameSettings::soloPoints;
    int r = 0;
    // A player count or place outside the table gives 0 points and a warning; an online pledge is
    // still returned below.
    if (const auto row = table.find(GameManager::instance().numberOfPlayers);
        row != table.end() && position >= 0 && position < static_cast<int>(row->second.size()))
        r = row->second[static_cast<size_t>(position)];
    else
        engine::log::warning("no points for place " + std::to_string(position) + " of " +
                             std::to_string(GameManager::instance().numberOfPlayers) + " players");
    // Online with 43 points, a place worth 10 and a pledge of 7, the result is 60.
    int points = clampedSum(getPoints(), r + (online ? GameSettings::onlinePledge : 0));
    // A place can cost points: 2 points and a place worth -5 in a solo game store 0, while the
    // caller still gets -5.
    if (points < 0) {
        points = 0;
        StatisticsUtil::trackEvent("points_goes_minus");
    }
    setPoints(points);
    ScoreSystem::submitScore(points, topPlayersBoard);
    StatisticsUtil::trackEvent(r < 1 ? "points_adjust_take" : "points_adjust_give");
    return r;
}

}  // namespace tycoon
