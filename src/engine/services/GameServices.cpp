/*
 * Answers sign-in and unlock requests through a queue, and keeps unlock days and score tables in
 * the preferences store. signIn() and unlockAchievement() only add a closure to answers_; poll()
 * runs them in order, and that is when signedIn_ is set or tested. Scores take no part in the
 * queue: submitScore() checks signedIn_ at once and rewrites the whole table.
 */
#include "engine/services/GameServices.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"

namespace engine {

PrefsStore& LocalGameServices::prefs() const { return engine_.prefs(); }

void LocalGameServices::signIn(std::function<void(SignIn)> done) {
    answers_.push_back([this, done = std::move(done)] {
        signedIn_ = true;
        if (done) done(SignIn::Succeeded);
    });
}

// The sign-in test waits for poll(), so an unlock asked for right after signIn() succeeds in the
// same poll.
void LocalGameServices::unlockAchievement(const std::string& id, std::function<void(bool)> done) {
    answers_.push_back([this, id, done = std::move(done)] {
        if (!signedIn_) {
            if (done) done(false);
            return;
        }
        const bool fresh = !prefs().hasKey(achievementKey(id));
        // A repeated unlock keeps its first day and does not notify the presenter, yet still
        // answers true.
        if (fresh) {
            prefs().setString(achievementKey(id), today ? today() : localDate());
            prefs().flush();
            if (presenter_.unlocked) presenter_.unlocked(id);
        }
        if (done) done(true);
    });
}

// A score sent before the sign-in was answered is dropped, not queued.
void LocalGameServices::submitScore(const std::string& leaderboardId, long long score) {
    if (!signedIn_) return;
    std::vector<Entry> table = leaderboard(leaderboardId);
    table.push_back({score, playerName_, today ? today() : localDate()});
    // The earlier of two equal scores stays ahead.
    std::stable_sort(table.begin(), table.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
    // With ten rows whose lowest is 50, a new 50 sorts eleventh and is cut.
    if (table.size() > static_cast<size_t>(kTableSize)) table.resize(kTableSize);
    nlohmann::json rows = nlohmann::json::array();
    for (const Entry& e : table) rows.push_back({{"score", e.score}, {"name", e.name}, {"date", e.date}});
    prefs().setString(leaderboardKey(leaderboardId), rows.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    prefs().flush();
}

std::vector<LocalGameServices::Entry> LocalGameServices::leaderboard(const std::string& leaderboardId) const {
    std::vector<Entry> table;
    // Parsing without exceptions turns broken text into a value that is not an array, so the table
    // reads as empty and the next submitted score replaces it.
    const nlohmann::json rows = nlohmann::json::parse(prefs().getString(leaderboardKey(leaderboardId), "[]"), nullptr, false);
    if (!rows.is_array()) {
        log::warning("game services: the table of " + leaderboardId + " cannot be read; it starts again");
        return table;
    }
    // Rows are not sorted here: their order is the one submitScore() stored.
    for (const nlohmann::json& row : rows) {
        if (!row.is_object() || !row.value("score", nlohmann::json()).is_number_integer()) continue;
        table.push_back({row["score"].get<long long>(), row.value("name", std::string()), row.value("date", std::string())});
        if (table.size() == static_cast<size_t>(kTableSize)) break;
    }
    return table;
}

std::string LocalGameServices::unlockedOn(const std::string& id) const { return prefs().getString(achievementKey(id), ""); }

void LocalGameServices::showLeaderboards() {
    if (presenter_.show) presenter_.show(Screen::Leaderboards);
}

void LocalGameServices::showAchievements() {
    if (presenter_.show) presenter_.show(Screen::Achievements);
}

void LocalGameServices::poll() {
    // An answer may ask again (an unlock after a sign-in): those wait for the next poll.
    std::vector<std::function<void()>> now;
    now.swap(answers_);
    for (auto& answer : now) answer();
}

GameServices::GameServices(Engine& engine) : engine_(engine), provider_(std::make_unique<LocalGameServices>(engine)) {}

GameServices& GameServices::of(Engine& engine) { return engine.subsystem<GameServices>(); }

GameServices& GameServices::current() { return of(Engine::current()); }

// Answers still queued in a replaced local provider go with it, and their callbacks are not
// called.
void GameServices::install(std::unique_ptr<GameServicesProvider> provider) {
    provider_ = provider ? std::move(provider) : std::make_unique<LocalGameServices>(engine_);
}

}  // namespace engine
