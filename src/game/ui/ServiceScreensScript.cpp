/*
 * Runs the service screens from one root, which hands its callbacks to the local services in awake
 * and takes them back in onDestroy. A service calls a presenter, which activates a screen; the
 * screen then polls the shared clicked button in its own update and deactivates itself. The root
 * updates first, so while a blocking screen shows it can drop clicks meant for the scene and leave
 * the screens' own. Countdowns use unscaled time and therefore run on while the game is paused.
 */
#include "game/ui/ServiceScreensScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/presentation/SoundEffects.h"
#include "game/services/RateUsUtil.h"
#include "game/setup/GameManager.h"
#include "game/setup/StringFormatter.h"
#include "game/setup/TimerUtil.h"
#include "game/ui/InputManager.h"
#include "game/ui/PlayServiceUtilScript.h"

namespace tycoon {
namespace {

using Kind = engine::LocalAdService::Kind;

// Being active in the hierarchy is what counts: a screen under an inactive parent is not shown,
// and neither is a null one.
bool shown(const engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }
bool shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }
double realTime() { return engine::Engine::current().time().unscaledTime; }

// The frame's click when it is name (and then it is taken), or Enter / Escape when those answer.
bool pressed(const char* name, bool byKey) {
    std::string& clicked = InputManager::clickedButton();
    if (clicked == name) {
        clicked.clear();
        return true;
    }
    // Keys are looked at only after the click, and only for callers that let Enter or Escape stand
    // for their button.
    if (!byKey) return false;
    const engine::Input& input = engine::Input::of(engine::Engine::current());
    return input.backKeyDown() || input.keyDown('\n');
}

void click() { SoundEffects::playSound(SoundEffects::clip(&SoundEffects::buttonClick2)); }

}  // namespace

// ---- The house card ----

void HouseAdScript::present(Kind kind) {
    // Set before the activation below, because onEnable calls update, which reads kind_.
    kind_ = kind;
    if (!pages.empty()) {
        // page_ starts at -1, so three pages come up as 0, 1, 2 and then 0 again.
        page_ = (page_ + 1) % static_cast<int>(pages.size());
        for (size_t i = 0; i < pages.size(); ++i) pages[i]->setActive(static_cast<int>(i) == page_);
    }
    // A card already active gets no new onEnable, so its countdown is restarted here.
    if (gameObject().activeSelf()) shownAt_ = realTime();
    gameObject().setActive(true);
}

bool HouseAdScript::closable() const {
    return kind_ == Kind::Rewarded || realTime() - shownAt_ >= static_cast<double>(interstitialSeconds);
}

void HouseAdScript::onEnable() {
    shownAt_ = realTime();
    // Solo, the game waits behind the card as behind the pause page; online it goes on.
    pausedHere_ = !GameManager::instance().isOnline && !TimerUtil::paused();
    if (pausedHere_) TimerUtil::pause();
    // Fills in the texts and the close button at once, so nothing from the previous showing
    // remains.
    update();
}

void HouseAdScript::onDisable() {
    // Releases only a pause this card began; one that was in force before it stays.
    if (pausedHere_) TimerUtil::release();
    pausedHere_ = false;
}

void HouseAdScript::update() {
    // Rounded up, so with 1.2 of the 5 seconds gone, the remaining 3.8 reads as 4.
    const int left = static_cast<int>(std::ceil(static_cast<double>(interstitialSeconds) - (realTime() - shownAt_)));
    const bool open = closable();
    if (countdown) {
        countdown->text = kind_ == Kind::Rewarded ? TranslatorUtil::translate("Your reward is yours already.")
                          : open                  ? std::string()
                                                  : std::to_string(std::max(1, left));
    }
    if (closeLabel) closeLabel->text = TranslatorUtil::translate("CLOSE");
    if (closeButton) closeButton->setActive(open);
    if (!open) {
        // The click is taken even though the card may not close yet, so no other script acts on
        // it.
        if (InputManager::clickedButton() == closeButtonName) InputManager::clickedButton().clear();
        return;
    }
    if (pressed(closeButtonName, true)) close();
}

void HouseAdScript::close() {
    click();
    // The card is hidden before the service hears that it closed.
    gameObject().setActive(false);
    if (engine::LocalAdService* local = engine::Ads::of(engine()).local()) local->closed();
}

// ---- The notice of an unlocked achievement ----

void AchievementToastScript::announce(const std::string& achievementName) {
    // Queued before the activation, since onEnable takes its title from the front of the queue. A
    // notice already showing just gains a successor.
    waiting_.push_back(achievementName);
    if (!gameObject().activeSelf()) gameObject().setActive(true);
}

void AchievementToastScript::onEnable() {
    shownAt_ = realTime();
    if (title && !waiting_.empty()) title->text = TranslatorUtil::translate(PlayServiceUtilScript::titleOf(waiting_.front()));
}

void AchievementToastScript::update() {
    if (realTime() - shownAt_ < static_cast<double>(seconds)) return;
    // The front entry is the one on display, so it leaves only when its time is up. Two unlocks
    // announced together show for about 0 to 3 s and 3 to 6 s.
    if (!waiting_.empty()) waiting_.erase(waiting_.begin());
    if (waiting_.empty()) {
        gameObject().setActive(false);
        return;
    }
    // The object stays active between two notices, so the restart of the clock and the new title
    // are called for directly.
    onEnable();
}

// ---- The achievements and leaderboards pages ----

void ServicePagesScript::show(engine::LocalGameServices::Screen screen) {
    engine::LocalGameServices* local = engine::GameServices::of(engine()).local();
    // Without a local provider there is nothing to fill the pages from, and they stay as they are.
    if (!local) return;
    const bool achievements = screen == engine::LocalGameServices::Screen::Achievements;
    if (achievements) {
        const auto& list = PlayServiceUtilScript::achievements();
        for (size_t i = 0; i < list.size(); ++i) {
            // Rows and achievements are matched by index, so the list must not outgrow
            // achievementRows.
            const AchievementRow& row = achievementRows[i];
            // An empty string means locked; otherwise the text is appended to the status.
            const std::string on = local->unlockedOn(list[i].name);
            if (row.title) row.title->text = TranslatorUtil::translate(list[i].title);
            if (row.requirement) row.requirement->text = TranslatorUtil::translate(list[i].requirement);
            if (row.status) {
                row.status->text = on.empty() ? TranslatorUtil::translate("Locked") : TranslatorUtil::translate("Unlocked") + " " + on;
                row.status->color = on.empty() ? glm::vec4(0.62f, 0.66f, 0.72f, 1.0f) : glm::vec4(0.99f, 0.80f, 0.26f, 1.0f);
            }
        }
    } else {
        const std::array<const char*, 2> boards = {PlayServiceUtilScript::LEADERBOARD_TOP_PLAYERS_ID,
                                                   PlayServiceUtilScript::LEADERBOARD_TOP_NET_WORTH_ID};
        for (size_t b = 0; b < boards.size(); ++b) {
            const std::vector<engine::LocalGameServices::Entry> table = local->leaderboard(boards[b]);
            if (emptyBoard[b]) emptyBoard[b]->text = table.empty() ? TranslatorUtil::translate("No scores yet.") : "";
            for (size_t i = 0; i < boardRows[b].size(); ++i) {
                const BoardRow& row = boardRows[b][i];
                const bool has = i < table.size();
                const auto set = [has](engine::TextMesh* t, const std::string& s) {
                    if (t) t->text = has ? s : "";
                };
                // Rows past the end of the table are blanked, or they would keep entries from an
                // earlier showing.
                if (!has) {
                    set(row.rank, ""), set(row.name, ""), set(row.score, ""), set(row.date, "");
                    continue;
                }
                // On the second board a score of 2,500,000 is passed to formatMoney as 2500. A
                // negative quotient becomes 0, and one too large for an int is capped at its
                // maximum.
                const engine::LocalGameServices::Entry& e = table[i];
                set(row.rank, std::to_string(i + 1));
                set(row.name, e.name.empty() ? "-" : e.name);
                // Net worth goes to its board times 1000, as money in thousands.
                set(row.score, b == 0 ? std::to_string(e.score)
                                      : StringFormatter::formatMoney(static_cast<int>(std::clamp<long long>(e.score / 1000, 0, 2147483647LL))));
                set(row.date, e.date);
            }
        }
    }
    // Both pages share this root, so one is switched on and the other off before the root itself
    // appears.
    if (achievementsPage) achievementsPage->setActive(achievements);
    if (leaderboardsPage) leaderboardsPage->setActive(!achievements);
    gameObject().setActive(true);
}

void ServicePagesScript::update() {
    if (!pressed(closeButtonName, true)) return;
    click();
    gameObject().setActive(false);
}

// ---- The rating dialog ----

void RateUsDialogScript::update() {
    std::string& clicked = InputManager::clickedButton();
    RateUsUtil::Answer answer;
    // Does not use pressed, because here Escape means later and Enter answers nothing. Without an
    // answer the dialog stays open.
    if (clicked == "RateUs_RateButton") answer = RateUsUtil::Answer::Rate;
    else if (clicked == "RateUs_LaterButton" || engine::Input::of(engine()).backKeyDown()) answer = RateUsUtil::Answer::Later;
    else if (clicked == "RateUs_NoButton") answer = RateUsUtil::Answer::No;
    else return;
    clicked.clear();
    click();
    // Hidden before the answer is passed on, so the thank-you notice does not appear over an open
    // dialog.
    gameObject().setActive(false);
    RateUsUtil::answer(answer);
    if (answer == RateUsUtil::Answer::Rate)
        ServiceScreens::current().showAlert(TranslatorUtil::translate("Thank you!"),
                                            TranslatorUtil::translate("Thanks for your support!"));
}

// ---- The notice ----

void NoticeScript::show(const std::string& titleText, const std::string& bodyText) {
    if (title) title->text = titleText;
    if (text) text->text = bodyText;
    gameObject().setActive(true);
}

void NoticeScript::update() {
    // Enter and Escape count as OK.
    if (!pressed("Notice_OKButton", true)) return;
    click();
    gameObject().setActive(false);
}

// ---- The root ----

void ServiceScreensScript::awake() {
    ServiceScreens::install(this);
    // The callbacks capture this and look up the screen only when called, so a screen left null is
    // simply ignored.
    if (engine::LocalAdService* local = engine::Ads::of(engine()).local())
        local->setPresenter([this](Kind kind) {
            if (houseAd) houseAd->present(kind);
        });
    if (engine::LocalGameServices* local = engine::GameServices::of(engine()).local()) {
        engine::LocalGameServices::Presenter p;
        p.show = [this](engine::LocalGameServices::Screen screen) {
            if (pages) pages->show(screen);
        };
        p.unlocked = [this](const std::string& id) {
            if (toast) toast->announce(id);
        };
        local->setPresenter(std::move(p));
    }
}

void ServiceScreensScript::onDestroy() {
    // The next scene's screens may have taken over already.
    if (&ServiceScreens::current() != this) return;
    // The presenters hold a pointer to this object, so they must be removed before it is gone.
    // When another root is installed, they are left to it.
    ServiceScreens::install(nullptr);
    if (engine::LocalAdService* local = engine::Ads::of(engine()).local()) local->setPresenter(nullptr);
    if (engine::LocalGameServices* local = engine::GameServices::of(engine()).local()) local->setPresenter({});
}

bool ServiceScreensScript::blocking() const {
    // The achievement toast is left out on purpose of play: it shows without stopping clicks.
    return shown(houseAd) || shown(pages) || shown(rateDialog) || shown(notice);
}

void ServiceScreensScript::update() {
    // Shrunk to fit a window narrower than the screens.
    const engine::Screen& screen = engine::Screen::of(engine());
    if (screen.width != fittedWidth_ || screen.height != fittedHeight_) {
        fittedWidth_ = screen.width;
        fittedHeight_ = screen.height;
        // With the window's height counted as 1, half its width is ratio / 2, and 0.02 is kept as
        // a margin. At 600 x 800 the width gives (0.375 - 0.02) / 0.45, about 0.79; at 1920 x 1080
        // the limit of 1 holds.
        const float ratio = static_cast<float>(screen.width) / static_cast<float>(std::max(1, screen.height));
        const float fit = std::min({1.0f, (ratio / 2.0f - 0.02f) / halfWidth, (0.5f - 0.02f) / halfHeight});
        transform().setLocalScale(glm::vec3(fit, fit, 1.0f));
    }
    // A key pressed as a screen closed may have pressed a button behind it too: that click
    // arrives in the next frame and goes nowhere either.
    const std::int64_t frame = engine().time().frameCount;
    // If a screen closes during frame 99, after this update has run, frame 100 still drops its
    // click and frame 101 is free. The initial -10 keeps the first frames from counting as
    // blocked.
    const bool blockedLastFrame = blockedFrame_ == frame - 1;
    if (blocking()) blockedFrame_ = frame;
    else if (blockedLastFrame) InputManager::clickedButton().clear();
    if (blockedFrame_ != frame) return;
    // The shown screens read their own buttons after this; nothing else gets the frame's click.
    std::string& clicked = InputManager::clickedButton();
    // A button on a blocking screen must have one of these name prefixes, or its click is cleared
    // before the screen can read it.
    const bool ours = clicked.starts_with("HouseAd_") || clicked.starts_with("ServicesPage_") ||
                      clicked.starts_with("RateUs_") || clicked.starts_with("Notice_");
    if (!ours) clicked.clear();
}

void ServiceScreensScript::showAlert(const std::string& title, const std::string& text) {
    if (notice) notice->show(title, text);
}

bool ServiceScreensScript::showRateDialog() {
    // False tells the caller that no dialog came up.
    if (!rateDialog) return false;
    rateDialog->setActive(true);
    return true;
}

}  // namespace tycoon
