/*
 * Keeps lifetime counters and records as integers in the preferences store and turns some of them
 * into achievements and leaderboard scores. Counters go through increment and records through
 * setIfMaximum; both start from the stored value read by getIntValue and flush what they write.
 * The object itself holds only the time of the last net-worth submission, while the value last
 * submitted lives in the store and so outlasts the run.
 */
#include "game/progress/ScoreSystem.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/services/PlayServices.h"
#include "game/session/GameSession.h"

namespace tycoon {
namespace {

using Keys = ScoreSystem::IntegerMemoryKeys;

engine::PrefsStore& prefs() { return engine::Engine::current().prefs(); }

// Indexed by the enum's value, so the order must match IntegerMemoryKeys. The names are also the
// store keys: renaming one loses the value saved under the old name.
constexpr std::array<const char*, ScoreSystem::kStatistics> kNames = {
    "PlayedSoloGames", "WonSoloGames",  "PlayedOnlineGames", "WonOnlineGames", "MaxNetWorth",        "MaxCash",
    "MaxLandsCount",   "MaxKarvoniesCount", "MaxHousesCount", "MaxHotelsCount", "MaxTransportsCount", "MaxCompaniesCount",
};

// A record of net worth is sent when it beats the last one sent by more than this...
constexpr int kNetWorthStep = 500;
// ...and this many seconds have passed since the last submission.
constexpr double kNetWorthInterval = 5.0;

}  // namespace

ScoreSystem& ScoreSystem::instance() { return GameSession::current().part<ScoreSystem>(); }

std::string ScoreSystem::key(IntegerMemoryKeys k) { return kNames.at(static_cast<size_t>(k)); }

int ScoreSystem::getIntValue(IntegerMemoryKeys k) const { return std::max(0, prefs().getInt(key(k), 0)); }

void ScoreSystem::setIntValue(IntegerMemoryKeys k, int value) {
    prefs().setInt(key(k), value);
    prefs().flush();
}

// Adds in 64 bits and clamps to 0 and the largest int, so a full counter stays full instead of
// wrapping to a negative number that would read back as 0.
void ScoreSystem::increment(IntegerMemoryKeys k, int value) {
    const long long sum = static_cast<long long>(getIntValue(k)) + value;
    const int now = static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
    prefs().setInt(key(k), now);
    if (k == Keys::WonSoloGames) {
        reportAchievement("achievement_karvonist");
        if (now == 50) reportAchievement("achievement_professional_karvony_player");
    } else if (k == Keys::WonOnlineGames) {
        reportAchievement("achievement_online_karvonist");
        if (now == 50) reportAchievement("achievement_professional_online_karvony_player");
    }
    prefs().flush();
}

void ScoreSystem::setIfMaximum(IntegerMemoryKeys k, int value) {
    if (getIntValue(k) < value) {
        // The two exact matches sit inside the new-record branch, so holding the same number again
        // does not report them again.
        if (k == Keys::MaxTransportsCount && value == 4) reportAchievement("achievement_transport_magnate");
        else if (k == Keys::MaxCompaniesCount && value == 2) reportAchievement("achievement_company_magnate");
        setIntValue(k, value);
    }
    // These run on every offer, record or not: a value of 8 reports all three each time.
    if (k == Keys::MaxKarvoniesCount) {
        if (value > 3) reportAchievement("achievement_world_class_karvonist");
        if (value > 5) reportAchievement("achievement_billionaire_karvonist");
        if (value > 7) reportAchievement("achievement_karvonist_hero");
        return;
    }
    if (k == Keys::MaxHotelsCount && value >= 8) {
        reportAchievement("achievement_hotel_magnate");
        return;
    }
    if (k != Keys::MaxNetWorth) return;
    const double now = engine::Engine::current().time().fixedUnscaledTime;
    // Compared with the last value sent, not with the stored record, so a record held back by the
    // interval can still go out on a later offer. After 2000 was sent, 2500 is held back and 2501
    // goes out as 2501000.
    if (value - prefs().getInt(maxNetWorthSubmittedKey, 0) <= kNetWorthStep) return;
    if (now - max_net_worth_for_play_services_time <= kNetWorthInterval) return;
    const long long score = static_cast<long long>(value) * 1000;
    engine::log::debug("submit score " + std::to_string(score));
    submitScore(score, "leaderboard_karvony_highest_net_worth");
    prefs().setInt(maxNetWorthSubmittedKey, value);
    prefs().flush();
    max_net_worth_for_play_services_time = static_cast<float>(now);
}

void ScoreSystem::reportAchievement(const std::string& name) {
    engine::log::debug("game services: achievement " + name);
    if (PlayServices* services = PlayServices::instance()) services->reportAchievementOf(name);
}

void ScoreSystem::submitScore(long long score, const std::string& board) {
    engine::log::debug("game services: score " + std::to_string(score) + " to " + board);
    if (PlayServices* services = PlayServices::instance()) services->submitScoreOf(score, board);
}

}  // namespace tycoon
