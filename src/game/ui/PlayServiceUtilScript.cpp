/*
 * Links achievements, scores and the provider's screens to a sign-in that may finish later. One
 * kept component installs itself as the PlayServices implementation and polls the provider each
 * frame. An achievement or screen requested too early is remembered in afterConnectActionName, and
 * connected performs it when the sign-in succeeds. The connected flag belongs to the session,
 * while the refusal and the reported achievements are stored in the preferences.
 */
#include "game/ui/PlayServiceUtilScript.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/GameServices.h"
#include "engine/store/PrefsStore.h"
#include "game/presentation/SoundEffects.h"
#include "game/services/StatisticsUtil.h"
#include "game/session/GameSession.h"
#include "game/ui/InputManager.h"

namespace tycoon {
namespace {

struct State {
    bool isConnected = false;
    bool firstObject = true;
};
State& state() { return GameSession::current().part<State>(); }
engine::PrefsStore& prefs() { return engine::Engine::current().prefs(); }
engine::GameServicesProvider& provider() { return engine::GameServices::current().provider(); }

}  // namespace

// The list is built on first use and lives until the program ends, so the returned reference stays
// valid.
const std::array<PlayServiceUtilScript::Achievement, 10>& PlayServiceUtilScript::achievements() {
    static const std::array<Achievement, 10> list = {{
        {A_WON_FIRST_SOLO, "First Victory", "Win a game against the robots."},
        {A_WON_FIRST_ONLINE, "Online Victory", "Win an online game."},
        {A_ALL_TRANSPORTS, "Transport Magnate", "Own all four transports at once."},
        {A_ALL_COMPANIES, "Company Magnate", "Own both companies at once."},
        {A_4_KARVONIES, "World Class", "Own four complete colour groups at once."},
        {A_6_KARVONIES, "Billionaire", "Own six complete colour groups at once."},
        {A_ALL_KARVONIES, "Hero of the Globe", "Own all eight colour groups at once."},
        {A_8_HOTELS, "Hotel Magnate", "Have eight hotels at once."},
        {A_50_ONLINE_WINS, "Online Professional", "Win 50 online games."},
        {A_50_SOLO_WINS, "Professional", "Win 50 games against the robots."},
    }};
    return list;
}

std::string PlayServiceUtilScript::titleOf(const std::string& name) {
    for (const Achievement& a : achievements())
        if (name == a.name) return a.title;
    return name;
}

PlayServiceUtilScript*& PlayServiceUtilScript::instance() { return GameSession::current().instance<PlayServiceUtilScript>(); }

// A missing entry reads as 0, which means not refused.
bool PlayServiceUtilScript::connectionRefusedByUser() { return prefs().getInt(connectionRefusedKey, 0) == 1; }

void PlayServiceUtilScript::setConnectionRefusedByUser(bool refused) {
    prefs().setInt(connectionRefusedKey, refused ? 1 : 0);
    prefs().flush();
}

// These names must match the action strings given to callMethod by update and connected; renaming
// one side alone breaks the buttons.
PlayServiceUtilScript::PlayServiceUtilScript() {
    registerMethod("showLeaderBoard", &PlayServiceUtilScript::showLeaderBoard);
    registerMethod("showAchievementsUI", &PlayServiceUtilScript::showAchievementsUI);
}

void PlayServiceUtilScript::awake() {
    // A later copy leaves before installing itself, so the kept instance stays registered.
    if (instance()) {
        engine().destroy(gameObject());
        return;
    }
    instance() = this;
    state().firstObject = false;
    PlayServices::install(this);
    engine().dontDestroyOnLoad(gameObject());
}

void PlayServiceUtilScript::onDestroy() {
    // Destroying a duplicate also comes through here; without this test it would uninstall the
    // kept instance.
    if (instance() != this) return;
    instance() = nullptr;
    PlayServices::install(nullptr);
}

bool PlayServiceUtilScript::isConnected() const { return state().isConnected; }

void PlayServiceUtilScript::connect() {
    // While a sign-in is running a second is not started, but connect(action) has already replaced
    // the remembered action, so the newest one is performed when the answer comes.
    if (connectionRefusedByUser() || signingIn_) return;
    // Set before the request, so that an answer delivered during the call still leaves the flag
    // false.
    signingIn_ = true;
    StatisticsUtil::trackEvent("ps_connect");
    provider().signIn([this](engine::GameServicesProvider::SignIn result) {
        signingIn_ = false;
        if (result == engine::GameServicesProvider::SignIn::Refused) {
            engine::log::info("game services: sign-in refused");
            // Stored, so later achievement reports do not prompt again; pressing a leaderboard or
            // achievements button lifts it.
            setConnectionRefusedByUser(true);
            return;
        }
        // Must precede connected(): reportAchievement checks this flag and would otherwise queue
        // the achievement and ask for another sign-in.
        state().isConnected = true;
        connected();
    });
}

void PlayServiceUtilScript::connect(const std::string& action) {
    afterConnectActionName = action;
    connect();
}

void PlayServiceUtilScript::connected() {
    if (afterConnectActionName == "UnlockAchievement" && !currentAchievementIdToUnlock.empty()) {
        // The argument is a reference to the member itself, so both remembered values are cleared
        // after the action; clearing first would report an empty id.
        reportAchievement(currentAchievementIdToUnlock);
    } else if (!afterConnectActionName.empty()) {
        callMethod(afterConnectActionName);
    }
    afterConnectActionName.clear();
    currentAchievementIdToUnlock.clear();
}

void PlayServiceUtilScript::reportAchievement(const std::string& achievementId) {
    PlayServiceUtilScript* self = instance();
    // A non-zero mark means the provider has already confirmed this achievement, so repeated
    // reports end here.
    if (!self || prefs().getInt(reportedKeyPrefix + achievementId, 0) != 0) return;
    if (self->isConnected()) {
        // The achievement's id at the provider is its name (see the boards' ids).
        provider().unlockAchievement(achievementId, [achievementId](bool unlocked) {
            // A failed unlock leaves no mark, and a later report of the same achievement tries
            // again. The id is captured by copy because the answer may come after the caller's
            // string has changed.
            if (!unlocked) return;
            prefs().setInt(reportedKeyPrefix + achievementId, 1);
            prefs().flush();
        });
        StatisticsUtil::trackEvent("ps_report");
        return;
    }
    // Both fields are filled before connect, since connected needs the pair to know what to
    // report.
    self->currentAchievementIdToUnlock = achievementId;
    self->afterConnectActionName = "UnlockAchievement";
    self->connect();
    StatisticsUtil::trackEvent("ps_connect_report");
}

void PlayServiceUtilScript::submitScore(long long score, const std::string& leaderboardname) {
    PlayServiceUtilScript* self = instance();
    if (!self || !self->isConnected()) return;
    // Read, never made here: the first read of the human's name draws a random one.
    provider().setPlayerName(prefs().getString("human_name", ""));
    provider().submitScore(leaderboardname, score);
    StatisticsUtil::trackEvent("ps_submit");
}

void PlayServiceUtilScript::showLeaderBoard() { provider().showLeaderboards(); }

void PlayServiceUtilScript::showAchievementsUI() { provider().showAchievements(); }

void PlayServiceUtilScript::update() {
    provider().poll();
    const std::string& clicked = InputManager::clickedButton();
    if (clicked != "Leaderboard" && clicked != "Achievements") return;
    // Copied out of the shared name, which is cleared at the end while the choice is still needed
    // for the event.
    const bool leaderboard = clicked == "Leaderboard";
    const char* action = leaderboard ? "showLeaderBoard" : "showAchievementsUI";
    SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick));
    if (!isConnected()) {
        // A button press is an explicit wish to sign in, so it lifts an earlier refusal; connect
        // would otherwise return at once.
        setConnectionRefusedByUser(false);
        connect(action);
    } else {
        // Signed in already: the screen at once.
        callMethod(action);
    }
    StatisticsUtil::trackEvent(leaderboard ? "ps_button_leaderboard" : "ps_button_achievements");
    InputManager::clickedButton().clear();
}

}  // namespace tycoon
