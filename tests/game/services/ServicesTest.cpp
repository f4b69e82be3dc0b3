// The outside services as the game meets them: the house cards of the local advertising service
// (their interval, the reward of a rewarded card, turned off), the components kept across scene
// loads, the daily reminder, the game services (sign-in, achievements kept through a restart,
// refused sign-ins, scores), the analytics file, sharing a screenshot and the rating dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../engine/store/StoreTestUtil.h"
#include "../../support/ScopedEnv.h"
#include "../ui/GameSceneTable.h"
#include "engine/core/Scene.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/TextMesh.h"
#include "engine/services/Ads.h"
#include "engine/services/Analytics.h"
#include "engine/core/Device.h"
#include "engine/services/GameServices.h"
#include "engine/store/PrefsStore.h"
#include "game/progress/ScoreSystem.h"
#include "game/services/AdsController.h"
#include "game/services/NativeFunctions.h"
#include "game/services/NotificationController.h"
#include "game/services/RateUsUtil.h"
#include "game/services/StatisticsUtil.h"
#include "game/setup/TimerUtil.h"
#include "game/ui/PlayServiceUtilScript.h"
#include "game/ui/ServiceScreensScript.h"

namespace {

using testing_support::GameSceneTable;
using tycoon::AdsController;
using tycoon::PlayServiceUtilScript;

// The analytics file of a test, its events by name.
struct EventFile {
    // The folder belongs to this struct, so the events on disk can still be read after the engine
    // that wrote them is gone, as the two-run test below needs.
    engine::testing::TempDir dir;
    engine::AnalyticsFile* file = nullptr;
    // The raw pointer is taken before the move: the engine owns the service from then on, and
    // `file` is kept for flushing alone. It must be set to null before that engine is destroyed.
    void install(engine::Engine& e) {
        auto service = std::make_unique<engine::AnalyticsFile>(dir.path() / "analytics.jsonl");
        file = service.get();
        engine::Analytics::of(e).install(std::move(service));
    }
    // Flushing first brings events still held by the service into the file. With `file` null the
    // method reads what is already on disk, and a file that cannot be opened gives an empty list.
    // A line that is not JSON or has no "event" key throws, which fails the test.
    std::vector<std::string> names() const {
        if (file) file->flush();
        std::vector<std::string> out;
        std::ifstream in(dir.path() / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line).at("event"));
        return out;
    }
    // Reads the whole file again on each call and matches the full name. The counts are totals
    // since the file began, so a later check in a test includes what earlier steps sent.
    int count(const std::string& name) const {
        const std::vector<std::string> all = names();
        return static_cast<int>(std::count(all.begin(), all.end(), name));
    }
};

// `t` is declared before `events`, so the engine already exists when the constructor body installs
// the analytics file in it.
struct Services : ::testing::Test {
    GameSceneTable t{2};
    EventFile events;
    Services() { events.install(t.e); }

    engine::GameObject* screen(const char* name) { return t.e.find(name); }
    // Runs frames until the unscaled clock has moved on by `s`. Scaled time would not do, because
    // it stands still behind a card and the wait would not end by itself. The second argument
    // leaves one second beyond the target.
    void realSeconds(double s) {
        const double end = t.e.time().unscaledTime + s;
        t.hb.runUntil([&] { return t.e.time().unscaledTime >= end; }, s + 1.0);
    }
    // The result of `local()` is dereferenced unchecked, here and in `games()`, so these two are
    // for tests that leave the local services in place. The test that installs its own provider
    // keeps a reference to that one instead.
    engine::LocalAdService& ads() { return *engine::Ads::of(t.e).local(); }
    engine::LocalGameServices& games() { return *engine::GameServices::of(t.e).local(); }
};

// ---- The house cards ----

// The reward comes as the card shows, and the card can be closed at once: closing it takes
// nothing back. The debt offer beside the bankruptcy button is the same road.
TEST_F(Services, ARewardedCardClosedAtOnceStillGivesItsReward) {
    tycoon::AbstractPlayer& human = t.player(0);
    // The debt is 700, so a reward that pays it brings the cash to exactly 0. A second payment
    // would show as 700.
    human.setInitialCash(-700);
    t.menu->showHumanTurnEnd(true);
    t.hb.runFrames(1);
    engine::GameObject* video = GameSceneTable::find(*t.menu->bankruptButton, "VideoPayDebtButton");
    ASSERT_TRUE(GameSceneTable::shown(video)) << "the first rewarded card is there at once while the cards are on";
    t.press("VideoPayDebtButton");
    // Checked before the close button is pressed, which ties the reward to showing the card and
    // not to closing it.
    EXPECT_EQ(human.getCash(), 0) << "the debt went as the card showed";
    ASSERT_TRUE(GameSceneTable::shown(screen("HouseAd")));
    EXPECT_TRUE(GameSceneTable::shown(screen("HouseAd_CloseButton"))) << "a rewarded card closes at once";
    EXPECT_TRUE(tycoon::TimerUtil::paused()) << "the solo game waits behind the card";
    t.press("HouseAd_CloseButton");
    EXPECT_FALSE(GameSceneTable::shown(screen("HouseAd")));
    EXPECT_FALSE(tycoon::TimerUtil::paused());
    EXPECT_EQ(human.getCash(), 0);
    // The event carries the name of the placement the card was asked for, here "bankrupt" and
    // further down "buy".
    EXPECT_EQ(events.count("bankrupt"), 1);

    // A reward is a free square or a paid debt: the next card comes an interval later.
    int rewards = 0;
    // The card just closed has started an interval, so this request is refused: the call returns
    // false and the callback does not run.
    EXPECT_FALSE(AdsController::showRewarded([&] { ++rewards; }, "buy"));
    EXPECT_EQ(rewards, 0);
    // An interval of 0 makes the next card ready at once. The setting takes effect on a running
    // game, with no scene load in between.
    t.e.prefs().setInt(AdsController::houseAdsIntervalSetting, 0);
    ASSERT_TRUE(AdsController::showRewarded([&] { ++rewards; }, "buy"));
    // No frame runs between the call and this check, so the callback has to run inside
    // `showRewarded`.
    EXPECT_EQ(rewards, 1);
    t.press("HouseAd_CloseButton");
    EXPECT_EQ(rewards, 1);
    // Two requests were made for "buy" but one card was shown. The refused request counts under
    // the not-available name below and not as a "buy".
    EXPECT_EQ(events.count("buy"), 1);
    EXPECT_EQ(events.count("rewarded_interstitial_not_available"), 1);
}

// A provider caps interstitials; the stand-in has one ready only when the interval (real time)
// has passed since it started or since the last card, and its countdown must run out before it
// closes. While it shows, touches go to it alone.
TEST_F(Services, AnInterstitialComesOnceAnIntervalAndClosesAfterItsCountdown) {
    // With 60 seconds set, the waits of 61 seconds below pass the interval by one second.
    t.e.prefs().setInt(AdsController::houseAdsIntervalSetting, 60);
    // An interstitial has to wait out an interval from the start, unlike the first rewarded card,
    // which is ready at once.
    AdsController::showInterstitial("solo_turn");
    EXPECT_FALSE(GameSceneTable::shown(screen("HouseAd"))) << "nothing before the first interval";
    EXPECT_EQ(events.count("ad_velora_failed"), 1);
    realSeconds(61.0);
    AdsController::showInterstitial("solo_turn");
    ASSERT_TRUE(GameSceneTable::shown(screen("HouseAd")));
    EXPECT_EQ(events.count("ad_velora_shown"), 1);
    EXPECT_FALSE(GameSceneTable::shown(screen("HouseAd_CloseButton"))) << "the countdown runs first";
    // Taken while the card is up, so that the comparison after the countdown covers nothing but
    // time spent behind it.
    const double gameTime = t.e.time().time;
    t.press("PauseButton");
    EXPECT_FALSE(GameSceneTable::shown(t.popups().pauseMenu)) << "the game behind gets no touch";
    // The countdown has to run on real time. On game time, which is stopped here, it would not
    // reach its end and the card could not be closed.
    realSeconds(tycoon::HouseAdScript::interstitialSeconds);
    // Exact equality is meant: game time must not advance by even one frame.
    EXPECT_EQ(t.e.time().time, gameTime) << "game time stood still behind the card";
    t.press("HouseAd_CloseButton");
    EXPECT_FALSE(GameSceneTable::shown(screen("HouseAd")));
    AdsController::showInterstitial("pause");
    EXPECT_FALSE(GameSceneTable::shown(screen("HouseAd"))) << "the interval starts again at the close";
    realSeconds(61.0);
    // Read while no card is showing, so this is the page of the card closed above. The check
    // compares the next page with it and does not depend on how many pages there are or on their
    // order.
    const int page = screen("ServiceScreens")->getComponent<tycoon::ServiceScreensScript>()->houseAd->page();
    AdsController::showInterstitial("game_end");
    EXPECT_NE(screen("ServiceScreens")->getComponent<tycoon::ServiceScreensScript>()->houseAd->page(), page)
        << "the cards take turns";
}

// Turned off, the cards are never ready: the interstitial is skipped and the reward refused.
TEST_F(Services, CardsTurnedOffTakeTheNotAvailableRoad) {
    t.e.prefs().setInt(AdsController::houseAdsSetting, 0);
    // The long wait rules out the interval as the reason for the refusal. In the event table
    // further down, 181 seconds after a card are enough for the next one under the same default
    // interval.
    realSeconds(200.0);
    AdsController::showInterstitial("pause");
    int rewards = 0;
    EXPECT_FALSE(AdsController::showRewarded([&] { ++rewards; }, "buy"));
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(AdsController::isRewardedAvailable());
    EXPECT_FALSE(GameSceneTable::shown(screen("HouseAd")));
    // The two refusals report under different names, one event each. Asking `isRewardedAvailable`
    // adds none, or the second count would be 2.
    EXPECT_EQ(events.count("ad_velora_failed"), 1);
    EXPECT_EQ(events.count("rewarded_interstitial_not_available"), 1);
    EXPECT_EQ(ads().appKey(), AdsController::defaultAppKey) << "the key is a setting handed to the service";
}

// ---- Kept across scene loads ----

TEST_F(Services, TheServicesComponentsAreKeptOnceWhenTheSceneLoadsAgain) {
    // Both pointers are taken before the loads and compared after them, so a component that was
    // replaced by a new one is noticed.
    AdsController* ads = AdsController::Instance();
    PlayServiceUtilScript* services = PlayServiceUtilScript::instance();
    ASSERT_TRUE(ads && services);
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(t.e.loadSceneNow(scenes::kGame));
        t.hb.runFrames(2);
    }
    EXPECT_EQ(AdsController::Instance(), ads);
    EXPECT_EQ(PlayServiceUtilScript::instance(), services);
    // The pointers alone would not reveal a duplicate, since `Instance()` gives one component
    // however many exist. So the objects of the active and the persistent scene are counted too;
    // each comparison adds 0 or 1.
    int kept[3] = {0, 0, 0};
    for (engine::Scene* scene : {&t.e.activeScene(), &t.e.persistentScene()})
        for (const auto& o : scene->objects()) {
            kept[0] += o->getComponent<AdsController>() != nullptr;
            kept[1] += o->getComponent<PlayServiceUtilScript>() != nullptr;
            kept[2] += o->getComponent<tycoon::NativeController>() != nullptr;
        }
    EXPECT_EQ(kept[0], 1);
    EXPECT_EQ(kept[1], 1);
    EXPECT_EQ(kept[2], 1);
}

// ---- The daily reminder ----

TEST_F(Services, OpeningTheGameTwiceOnOneDaySetsTheReminderOnce) {
    // The reminder is not set in the load itself but some time after it, so the test waits 1.5
    // real seconds after each load before it counts.
    realSeconds(1.5);
    ASSERT_TRUE(t.e.loadSceneNow(scenes::kGame));
    realSeconds(1.5);
    EXPECT_EQ(events.count("2020_android_notification_scheduled"), 1);
    EXPECT_EQ(t.e.prefs().getString(tycoon::NotificationController::lastDateKey), engine::localDate());
    // An old date in the store stands for a day that has passed. The stored date is what decides,
    // so the next load sets a second reminder.
    t.e.prefs().setString(tycoon::NotificationController::lastDateKey, "2000-01-01");
    ASSERT_TRUE(t.e.loadSceneNow(scenes::kGame));
    realSeconds(1.5);
    EXPECT_EQ(events.count("2020_android_notification_scheduled"), 2) << "another day, another reminder";
}

// ---- Game services ----

// A provider that refuses the first sign-in and accepts later ones.
class RefusingProvider : public engine::GameServicesProvider {
public:
    int signIns = 0, leaderboardsShown = 0;
    // The answer is not given here but kept until the next `poll`, so callers meet a sign-in that
    // takes time and the tests must run frames to see its result. A second call before that poll
    // replaces the waiting answer.
    void signIn(std::function<void(SignIn)> done) override {
        ++signIns;
        pending_ = [this, done] {
            // The count is read when the answer is given. After the first call 1 > 1 is false and
            // the answer is a refusal; after the second 2 > 1 holds and the provider stays signed
            // in.
            signedIn_ = signIns > 1;
            done(signedIn_ ? SignIn::Succeeded : SignIn::Refused);
        };
    }
    bool isSignedIn() const override { return signedIn_; }
    // Unlike a sign-in, an unlock is answered inside the call, and with success.
    void unlockAchievement(const std::string&, std::function<void(bool)> done) override { done(true); }
    void submitScore(const std::string&, long long) override {}
    void showLeaderboards() override { ++leaderboardsShown; }
    void showAchievements() override {}
    void poll() override {
        if (auto p = std::move(pending_)) p();
        // A moved-from `std::function` is left in an unspecified state, so it is emptied here;
        // otherwise the next poll could take it for another answer.
        pending_ = nullptr;
    }

private:
    bool signedIn_ = false;
    std::function<void()> pending_;
};

TEST_F(Services, ARefusedSignInStopsAutomaticSignInsAndTheButtonsTryAgain) {
    auto provider = std::make_unique<RefusingProvider>();
    // The reference is taken before the provider is moved into the engine, and stays valid while
    // it is installed there.
    RefusingProvider& p = *provider;
    engine::GameServices::of(t.e).install(std::move(provider));
    // Reporting an achievement while signed out starts a sign-in of its own. The answer arrives
    // with a poll, hence the frames that follow.
    PlayServiceUtilScript::reportAchievement(PlayServiceUtilScript::A_ALL_TRANSPORTS);
    t.hb.runFrames(2);
    EXPECT_EQ(p.signIns, 1);
    EXPECT_TRUE(PlayServiceUtilScript::connectionRefusedByUser());
    PlayServiceUtilScript::reportAchievement(PlayServiceUtilScript::A_ALL_COMPANIES);
    t.hb.runFrames(2);
    EXPECT_EQ(p.signIns, 1) << "no sign-in of its own after a refusal";
    EXPECT_EQ(events.count("2020_android_ps_connect"), 1);
    // Both reports are counted although the second started no sign-in: the report event is sent
    // before the refusal is looked at, the connect event only for a real attempt.
    EXPECT_EQ(events.count("2020_android_ps_connect_report"), 2);

    t.press("Leaderboard");
    // The leaderboard request has to wait through the second sign-in, whose answer comes during
    // these frames.
    t.hb.runFrames(2);
    EXPECT_EQ(p.signIns, 2) << "the button clears the refusal and signs in";
    EXPECT_FALSE(PlayServiceUtilScript::connectionRefusedByUser());
    EXPECT_EQ(p.leaderboardsShown, 1) << "and then opens the screen it was pressed for";
    EXPECT_EQ(events.count("2020_android_ps_button_leaderboard"), 1);
    // Now there is no sign-in to wait for, so no frames are run before the check.
    t.press("Leaderboard");
    EXPECT_EQ(p.leaderboardsShown, 2) << "signed in, the screen opens at once";
    EXPECT_EQ(p.signIns, 2);
}

TEST_F(Services, ScoresAreDroppedUntilSignedInAndEachBoardKeepsItsTopTen) {
    t.e.prefs().setString("human_name", "Ada");
    const char* board = PlayServiceUtilScript::LEADERBOARD_TOP_PLAYERS_NAME;
    // 999 is higher than every score sent below. Had it been held back and sent after the sign-in,
    // it would stand at the top of the table instead of 110.
    tycoon::ScoreSystem::submitScore(999, board);
    EXPECT_TRUE(games().leaderboard(board).empty()) << "not signed in: dropped";
    PlayServiceUtilScript::instance()->connect();
    t.hb.runFrames(2);
    ASSERT_TRUE(PlayServiceUtilScript::instance()->isConnected());
    // Twelve scores for ten places: 110 down to 20 stay, 10 and 5 fall out. They come unsorted,
    // and 10 arrives early, so keeping the first ten or the last ten would give another table.
    for (int score : {50, 70, 10, 90, 30, 60, 80, 20, 100, 40, 110, 5}) tycoon::ScoreSystem::submitScore(score, board);
    const std::vector<engine::LocalGameServices::Entry> table = games().leaderboard(board);
    ASSERT_EQ(table.size(), 10u);
    EXPECT_EQ(table.front().score, 110);
    EXPECT_EQ(table.back().score, 20);
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.score > b.score; }));
    EXPECT_EQ(table.front().name, "Ada");
    EXPECT_EQ(table.front().date, engine::localDate());
    EXPECT_TRUE(games().leaderboard(PlayServiceUtilScript::LEADERBOARD_TOP_NET_WORTH_NAME).empty()) << "boards apart";
    // Thirteen scores were offered in this test. The dropped 999 sends no event, which leaves the
    // twelve.
    EXPECT_EQ(events.count("2020_android_ps_submit"), 12);

    // The leaderboards page shows them.
    t.press("Leaderboard");
    ASSERT_TRUE(GameSceneTable::shown(screen("ServicesPage")));
    // The rows are looked up inside the column of this board, because a name such as "Row1" says
    // nothing about which board it belongs to. Row1 is the best score.
    engine::GameObject& column = *GameSceneTable::find(*screen("ServicesPage"), "TopPlayers");
    EXPECT_EQ(GameSceneTable::textOf(*GameSceneTable::find(column, "Row1"), "Score").text, "110");
    EXPECT_EQ(GameSceneTable::textOf(*GameSceneTable::find(column, "Row1"), "Name").text, "Ada");
    t.press("ServicesPage_CloseButton");
    EXPECT_FALSE(GameSceneTable::shown(screen("ServicesPage")));
}

// An achievement is unlocked once: the sign-in it waits for, the notice, the mark that keeps it
// through a restart (the real store), and no second report after it.
TEST(ServicesAcrossRuns, AnAchievementUnlockedOnceSurvivesARestartAndIsNotReportedAgain) {
    // The store folder and the event file live outside `run`, so both runs work on the same data
    // while each has an engine of its own.
    engine::testing::TempDir data;
    EventFile events;
    const auto run = [&](const std::function<void(engine::Engine&, engine::HeadlessBackend&)>& body) {
        engine::Engine e(4);
        // The store is set before the scene loads, so the components of the second run start with
        // what the first one saved.
        e.setPrefs(engine::openSqliteStore(engine::prefsFile(data.path())));
        engine::HeadlessBackend hb(e);
        // The second run goes on with the same file. The counts at the end of the test are
        // therefore totals over both runs, and a 1 there is still the event of the first.
        events.install(e);
        scenes::registerAll(e);
        // A failed ASSERT leaves the lambda it stands in and not the test, so the checks after
        // `run` are still made.
        ASSERT_TRUE(e.loadSceneNow(scenes::kGame));
        hb.runFrames(2);
        body(e, hb);
        events.file = nullptr;  // it writes the rest as the engine goes
    };
    const char* name = PlayServiceUtilScript::A_8_HOTELS;
    run([&](engine::Engine& e, engine::HeadlessBackend& hb) {
        tycoon::ScoreSystem::instance().setIfMaximum(tycoon::ScoreSystem::IntegerMemoryKeys::MaxHotelsCount, 8);
        // The sign-in, its answer and the unlock take frames; the mark and the notice are there
        // after them.
        hb.runFrames(3);
        EXPECT_EQ(e.prefs().getInt(std::string(PlayServiceUtilScript::reportedKeyPrefix) + name), 1);
        engine::GameObject* toast = e.find("AchievementToast");
        ASSERT_TRUE(toast);
        EXPECT_EQ(GameSceneTable::textOf(*toast, "Title").text, "Hotel Magnate");
        // 9 beats the stored maximum of 8, so the achievement is offered again, now with the mark
        // already set.
        tycoon::ScoreSystem::instance().setIfMaximum(tycoon::ScoreSystem::IntegerMemoryKeys::MaxHotelsCount, 9);
        hb.runFrames(3);
    });
    EXPECT_EQ(events.count("2020_android_ps_connect_report"), 1);
    EXPECT_EQ(events.count("2020_android_ps_report"), 1) << "the second offer is not reported";
    run([&](engine::Engine& e, engine::HeadlessBackend& hb) {
        // 10 is above both values of the first run, so it is a new maximum even if the old one was
        // kept. What stops the report is the mark, not an unchanged score.
        tycoon::ScoreSystem::instance().setIfMaximum(tycoon::ScoreSystem::IntegerMemoryKeys::MaxHotelsCount, 10);
        hb.runFrames(3);
        EXPECT_FALSE(e.find("AchievementToast")) << "no notice for an old achievement";
        // The achievements page knows it (and the day).
        tycoon::InputManager::simulatedClickButton() = "Achievements";
        // The click is left for the next frames to pick up, and the page has to be built in them
        // before it can be found.
        hb.runFrames(3);
        engine::GameObject* page = e.find("ServicesPage");
        ASSERT_TRUE(page);
        const std::string status = GameSceneTable::textOf(*GameSceneTable::find(*page, "Row8"), "Status").text;
        EXPECT_EQ(status, "Unlocked " + engine::localDate());
        // A row that was not earned is checked as well, so a page that shows everything as
        // unlocked would fail.
        EXPECT_EQ(GameSceneTable::textOf(*GameSceneTable::find(*page, "Row1"), "Status").text, "Locked");
    });
    EXPECT_EQ(events.count("2020_android_ps_connect_report"), 1) << "nothing goes out for it after the restart";
    EXPECT_EQ(events.count("2020_android_ps_report"), 1);
}

// ---- Analytics ----

TEST_F(Services, EveryEventTheServicesSendReachesTheFileByItsName) {
    struct Row {
        const char* name;
        std::function<void()> send;
    };
    // The rows run from top to bottom and build on each other. The first starts a sign-in, the
    // frames of the third finish it, and the score after that needs it. The last refusal relies on
    // the interstitial shown just before it. A row with an empty function checks an event that the
    // row above has already caused.
    const std::vector<Row> rows = {
        {"2020_android_ps_connect_report", [] { PlayServiceUtilScript::reportAchievement(PlayServiceUtilScript::A_WON_FIRST_SOLO); }},
        {"2020_android_ps_connect", [] {}},
        {"2020_android_ps_report", [&] { t.hb.runFrames(3); }},
        {"2020_android_ps_submit", [] { tycoon::ScoreSystem::submitScore(70, PlayServiceUtilScript::LEADERBOARD_TOP_PLAYERS_NAME); }},
        {"2020_android_ps_button_leaderboard", [&] { t.press("Leaderboard"), t.press("ServicesPage_CloseButton"); }},
        {"2020_android_ps_button_achievements", [&] { t.press("Achievements"), t.press("ServicesPage_CloseButton"); }},
        {"2020_android_notification_scheduled", [&] { realSeconds(1.5); }},
        {"2020_android_share_screenshot_facebook_try",
         [&] { tycoon::NativeFunctions::shareScreenshotToFacebook("c", "m"), t.press("Notice_OKButton"); }},
        {"2020_android_win_solo", [&] { t.player(1).setBankrupt(), t.menu->openEndScreen(true); }},
        {"2020_android_points_adjust_give", [] {}},
        {"ad_velora_failed", [] { AdsController::showInterstitial("game_end"); }},
        {"buy", [&] { AdsController::showRewarded({}, "buy"), t.press("HouseAd_CloseButton"); }},
        {"ad_velora_shown", [&] { realSeconds(181.0), AdsController::showInterstitial("pause"); }},
        {"rewarded_interstitial_not_available", [] { AdsController::showRewarded({}, "bankrupt"); }},
    };
    for (const Row& row : rows) {
        row.send();
        // At least one, not exactly one: a later step may send the same event again, such as the
        // achievement reports.
        EXPECT_GE(events.count(row.name), 1) << row.name;
    }
}

TEST_F(Services, AnalyticsTurnedOffWriteNothing) {
    // The setting is changed after the file was installed, so it has to be looked at when an event
    // is sent.
    t.e.prefs().setInt(tycoon::StatisticsUtil::settingKey, 0);
    tycoon::StatisticsUtil::trackEvent("win_solo");
    tycoon::NativeController::trackEvent("ad_velora_failed", {{"placement", "pause"}});
    // The third way to the file: an event that a service sends by itself, after the two direct
    // calls above.
    AdsController::showInterstitial("pause");
    EXPECT_TRUE(events.names().empty());
}

// ---- Sharing ----

TEST_F(Services, TheSharedScreenshotLandsInThePicturesFolderAndABadFolderSaysWhy) {
    std::string why;
    // A screenshot needs a drawn picture, so the frames of this test are rendered into a target of
    // 320 by 180. When none can be created, `why` goes into the failure message.
    std::unique_ptr<engine::OffscreenTarget> target = engine::OffscreenTarget::create(320, 180, &why);
    ASSERT_TRUE(target) << why;
    target->attach(t.e);
    engine::testing::TempDir pictures;
    // Neither part of this path exists yet, so sharing has to create both folders. Listing the
    // folder below would throw if it had not.
    const std::filesystem::path folder = pictures.path() / "made" / "here";
    {
        // The block ends the life of this setting before the second half of the test points the
        // same variable elsewhere.
        testsupport::ScopedEnv env("XDG_PICTURES_DIR", folder.c_str());
        ASSERT_TRUE(GameSceneTable::shown(t.e.find("ShareButton"))) << "shown at a table with a local human";
        tycoon::InputManager::simulatedClickButton() = "ShareButton";
        // The frames go through the target instead of the headless loop, because the picture is
        // taken from what is drawn.
        for (int i = 0; i < 10; ++i) target->renderFrame(t.e);
        EXPECT_FALSE(GameSceneTable::shown(t.e.find("ShareButton"))) << "hidden while it shares";
        ASSERT_TRUE(GameSceneTable::shown(t.e.find("ShareWaitingText")));
        EXPECT_EQ(t.e.find("ShareWaitingText")->getComponent<engine::TextMesh>()->text, "Sharing...");
        std::vector<std::filesystem::path> files;
        for (const auto& f : std::filesystem::directory_iterator(folder)) files.push_back(f.path());
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].extension(), ".png");
        // `rfind` with position 0 can match only at the start of the name, so this checks the
        // prefix.
        EXPECT_EQ(files[0].filename().string().rfind("globe-tycoon-", 0), 0u);
        engine::Image saved;
        EXPECT_TRUE(engine::loadPng(files[0], saved));
        // The saved width is that of the target, so the file holds the rendered frame at its own
        // size.
        EXPECT_EQ(saved.width, 320);
        engine::GameObject* notice = t.e.find("Notice");
        ASSERT_TRUE(notice);
        EXPECT_EQ(GameSceneTable::textOf(*notice, "Title").text, "Screenshot saved");
        EXPECT_EQ(GameSceneTable::textOf(*notice, "Text").text, files[0].string());
        t.press("Notice_OKButton");
        for (int i = 0; i < 60; ++i) target->renderFrame(t.e);
        EXPECT_TRUE(GameSceneTable::shown(t.e.find("ShareButton"))) << "back after 1.8 s";
    }
    // A file where the folder should be.
    std::ofstream(pictures.path() / "file") << "x";
    // The variable now names an ordinary file, so no folder can be made or opened there and saving
    // has to fail.
    testsupport::ScopedEnv env("XDG_PICTURES_DIR", (pictures.path() / "file").c_str());
    tycoon::NativeFunctions::shareScreenshot("c", "m");
    target->renderFrame(t.e);
    target->renderFrame(t.e);
    engine::GameObject* notice = t.e.find("Notice");
    ASSERT_TRUE(notice);
    EXPECT_EQ(GameSceneTable::textOf(*notice, "Title").text, "Screenshot not saved");
    // "file" is the last part of the path that was set, so the notice must say more than that
    // saving failed.
    EXPECT_NE(GameSceneTable::textOf(*notice, "Text").text.find("file"), std::string::npos);
}

// ---- Rating ----

TEST_F(Services, TheRatingDialogRemembersItsAnswer) {
    using tycoon::RateUsUtil;
    // Days are plain numbers here, so a later date is tested by adding to today and no clock has
    // to be moved.
    const int today = RateUsUtil::today();
    ASSERT_TRUE(RateUsUtil::showDialog());
    t.hb.runFrames(1);
    t.press("RateUs_LaterButton");
    EXPECT_FALSE(GameSceneTable::shown(screen("RateUsDialog")));
    EXPECT_FALSE(RateUsUtil::showDialog()) << "not again today";
    // The two checks meet at the edge of the waiting time: the last silent day is `laterDays - 1`
    // after the answer, and on day `laterDays` the question may come again.
    EXPECT_FALSE(RateUsUtil::mayAsk(today + RateUsUtil::laterDays - 1));
    EXPECT_TRUE(RateUsUtil::mayAsk(today + RateUsUtil::laterDays));
    // Forgetting the answer lets the next part start fresh on the same day. LATER is kept under a
    // key of its own, while RATE is undone below through `stateKey`.
    t.e.prefs().deleteKey(RateUsUtil::laterDayKey);

    ASSERT_TRUE(RateUsUtil::showDialog());
    t.hb.runFrames(1);
    t.press("RateUs_RateButton");
    EXPECT_TRUE(GameSceneTable::shown(screen("Notice"))) << "thanks, and nothing opened outside";
    // A thousand days on stands for any later time: this answer does not run out as LATER does.
    EXPECT_FALSE(RateUsUtil::mayAsk(today + 1000));
    t.e.prefs().deleteKey(RateUsUtil::stateKey);

    ASSERT_TRUE(RateUsUtil::showDialog());
    t.hb.runFrames(1);
    t.press("RateUs_NoButton");
    EXPECT_FALSE(RateUsUtil::mayAsk(today + 1000)) << "NO is for good";
}

}  // namespace
