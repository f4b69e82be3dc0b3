// The menu scene played by touches through its interface camera, as a person uses it: the ways
// into a game with the interstitial before the fourth, the continue button and the saved game,
// the back key, the language switch, the colour and the name, and the statistics page.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/net/RoomServer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/store/PrefsStore.h"
#include "game/frontend/MainMenuController.h"
#include "game/frontend/ScoresScript.h"
#include "game/frontend/SettingsMenuController.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/online/OnlineController.h"
#include "game/presentation/SoundEffects.h"
#include "game/progress/GameStateSaver.h"
#include "game/progress/ScoreSystem.h"
#include "game/setup/GameManager.h"
#include "game/setup/GameStarter.h"
#include "game/turn/PawnController.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/LobbyMenuScript.h"
#include "scenes/Palette.h"
#include "scenes/Scenes.h"

namespace {

using tycoon::MainMenuController;

bool shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }

struct MenuRun {
    std::vector<std::string> interstitials;  // before the engine: its shutdown may still log
    engine::Engine e{3};
    engine::HeadlessBackend hb{e};
    std::int64_t finger = 0;

    MenuRun() {
        engine::log::setSink([this](engine::LogLevel, std::string_view line) {
            if (line == "interstitial at first_run") interstitials.emplace_back(line);
        });
        scenes::registerAll(e);
        e.loadSceneNow(scenes::kMenu);
        hb.runFrames(2);
    }
    ~MenuRun() { engine::log::setSink(nullptr); }

    MainMenuController& menu() { return *MainMenuController::instance(); }
    MainMenuController::Popups& pages() { return menu().popups; }
    bool inMenu() { return e.activeScene().name() == scenes::kMenu && MainMenuController::instance(); }

    // A touch on a button that shows, through the interface camera.
    void touch(const std::string& name) {
        engine::GameObject* button = e.find(name);
        ASSERT_TRUE(shown(button)) << name << " shows";
        const engine::Camera& ui = *e.find("UICamera")->getComponent<engine::Camera>();
        const glm::vec2 at = glm::vec2(ui.worldToScreenPoint(button->transform().position()));
        engine::Input& input = engine::Input::of(e);
        input.pointerDown(++finger, at);
        hb.runFrames(1);
        input.pointerUp(finger, at);
        hb.runFrames(2);
    }
    void backToMenu() {
        tycoon::GameManager::instance().backToMainMenu();
        ASSERT_TRUE(hb.runUntil([&] { return inMenu(); }, 2.0));
        hb.runFrames(2);
    }
    bool inGame() { return e.activeScene().name() == scenes::kGame && tycoon::GameMenuController::instance(); }
    // Every text of the menu as it shows, by its place in the hierarchy: each page and the continue
    // button are shown once (an authored text takes its language when it first shows).
    std::map<std::string, std::string> texts() {
        MainMenuController::Popups& p = pages();
        for (engine::GameObject* page : {p.homeMenu, p.settingsMenu, p.statisticsMenu, p.rulesMenu, p.countrySelrctorPopup,
                                         p.characterSelrctorPopup, p.loadingPage, e.activeScene().find("LoadGameButton", true)}) {
            const bool was = page->activeSelf();
            page->setActive(true);
            page->setActive(was);
        }
        std::map<std::string, std::string> all;
        for (const auto& object : e.activeScene().objects())
            if (const auto* t = object->getComponent<engine::TextMesh>()) {
                std::string path;
                for (const engine::Transform* at = &object->transform(); at; at = at->parent()) path = at->gameObject().name + "/" + path;
                // The menu's own pages; the services' screens word themselves as they show.
                if (path.rfind("Menu/", 0) == 0) all[path] = t->text;
            }
        return all;
    }
    bool playing(engine::AudioClip* tycoon::SoundEffects::*clip) {
        for (const engine::AudioClip* c : engine::Audio::of(e).playingClips())
            if (c == tycoon::SoundEffects::clip(clip)) return true;
        return false;
    }
};

// New, continue, new, new: the fourth game comes after an interstitial, the first three count
// towards it. New removes the saved game, continue keeps it and the game scene offers it, and
// the continue button shows only while a game is saved. The loading page shows in the frame
// before the game scene is built.
TEST(MenuScene, TheWaysIntoAGameTheSavedGameAndTheInterstitialBeforeTheFourth) {
    MenuRun m;
    tycoon::GameStateSaver& saver = tycoon::GameStateSaver::instance();
    ASSERT_FALSE(saver.isGameSaved());
    EXPECT_TRUE(shown(m.pages().homeMenu));
    EXPECT_FALSE(shown(m.e.find("LoadGameButton"))) << "nothing to continue";

    bool loadingShown = false;
    m.e.onRender = [&] {
        if (MainMenuController* menu = MainMenuController::instance()) loadingShown = loadingShown || shown(menu->popups.loadingPage);
    };
    m.touch("NewGameButton");
    ASSERT_TRUE(m.hb.runUntil([&] { return m.inGame(); }, 2.0));
    EXPECT_TRUE(loadingShown);
    m.e.onRender = nullptr;
    m.hb.runFrames(2);
    EXPECT_TRUE(shown(tycoon::GameMenuController::instance()->popups.startMenu)) << "a new game opens on its setup";
    ASSERT_TRUE(tycoon::GameStarter::newSoloGame());
    m.hb.runFor(1.0);
    tycoon::PawnController::instance()->setNextPlayer();  // the first turn passes: the game is saved
    ASSERT_TRUE(saver.isGameSaved());
    m.backToMenu();

    ASSERT_TRUE(shown(m.e.find("LoadGameButton"))) << "a saved game to continue";
    m.touch("LoadGameButton");
    ASSERT_TRUE(m.hb.runUntil([&] { return m.inGame(); }, 2.0));
    m.hb.runFrames(2);
    EXPECT_TRUE(saver.isGameSaved());
    EXPECT_TRUE(shown(tycoon::GameMenuController::instance()->popups.loadSavedGameMenu)) << "the game scene offers it";
    m.backToMenu();

    m.touch("NewGameButton");
    EXPECT_FALSE(saver.isGameSaved()) << "a new game removes the saved one at once";
    ASSERT_TRUE(m.hb.runUntil([&] { return m.inGame(); }, 2.0));
    EXPECT_TRUE(m.interstitials.empty()) << "three games without an advertisement";
    EXPECT_EQ(m.e.prefs().getInt("isFirstRun", 0), 3);
    m.backToMenu();
    EXPECT_FALSE(shown(m.e.find("LoadGameButton")));

    m.touch("NewGameButton");
    ASSERT_TRUE(m.hb.runUntil([&] { return m.inGame(); }, 2.0));
    EXPECT_EQ(m.interstitials.size(), 1u) << "the fourth game after an interstitial";
    EXPECT_EQ(m.e.prefs().getInt("isFirstRun", 0), 3);
}

// ONLINE GAME opens the game scene online on its lobby, which joins the room service it is given
// (one on the loopback interface here) and lists this device's player.
TEST(MenuScene, OnlineGameOpensTheLobbyWhichJoinsARoom) {
    engine::RoomServerOptions options;
    options.address = "127.0.0.1";
    options.port = 0;
    engine::RoomServer server(options);
    MenuRun m;
    m.touch("NewOnlineGameButton");
    ASSERT_TRUE(m.hb.runUntil([&] { return m.inGame(); }, 2.0));
    EXPECT_TRUE(tycoon::GameManager::instance().isOnline);
    EXPECT_EQ(m.e.prefs().getInt("isFirstRun", 0), 1) << "an online game counts among the games started here";
    tycoon::OnlineController::instance()->serviceAddress = "ws://127.0.0.1:" + std::to_string(server.port());
    engine::GameObject* lobby = tycoon::GameMenuController::instance()->popups.lobbyMenu;
    ASSERT_TRUE(shown(lobby));
    auto& script = *lobby->getComponent<tycoon::LobbyMenuScript>();
    const std::string me = tycoon::GameManager::instance().getHumanName();
    // The network is real: frames run until the room answers.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (script.players[0]->text != me && std::chrono::steady_clock::now() < until) {
        m.hb.runFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(script.players[0]->text, me) << "the lobby lists this device in the first seat";
}

// The back key (and the pages' back buttons) return to the home page; a choice popup over the
// home page closes first; on the home page itself it leaves.
TEST(MenuScene, TheBackKeyReturnsHomeFromEveryPageAndLeavesFromHome) {
    MenuRun m;
    engine::Input& input = engine::Input::of(m.e);
    struct Case {
        const char* opener;
        engine::GameObject* MainMenuController::Popups::*page;
        const char* backButton;  // the page's own named button, or null (the popups' own are flat widgets)
    };
    for (const Case& c : {Case{"HomeMenu_SettingsButton", &MainMenuController::Popups::settingsMenu, "SettingsMenu_BackButton"},
                          Case{"HomeMenu_StatisticsButton", &MainMenuController::Popups::statisticsMenu, "BackButton"},
                          Case{"HomeMenu_RulesButton", &MainMenuController::Popups::rulesMenu, "BackButton"},
                          Case{"HomeMenu_CountriesButton", &MainMenuController::Popups::countrySelrctorPopup, nullptr},
                          Case{"CharactersPopup", &MainMenuController::Popups::characterSelrctorPopup, nullptr}}) {
        SCOPED_TRACE(c.opener);
        for (bool key : {true, false}) {
            if (!key && !c.backButton) continue;
            m.touch(c.opener);
            ASSERT_TRUE(shown(m.pages().*c.page));
            if (key) {
                input.pressBackKey();
                m.hb.runFrames(2);
            } else {
                m.touch(c.backButton);
            }
            EXPECT_FALSE(shown(m.pages().*c.page));
            EXPECT_TRUE(shown(m.pages().homeMenu));
            EXPECT_FALSE(m.e.quitRequested());
        }
    }
    input.pressBackKey();
    m.hb.runFrames(2);
    EXPECT_TRUE(m.e.quitRequested()) << "the back key on the home page leaves";
}

// On the way into a game (the new-game popup, before a game runs) the back key returns to the menu.
TEST(MenuScene, TheBackKeyOnTheNewGamePopupReturnsToTheMenu) {
    MenuRun m;
    m.touch("NewGameButton");
    ASSERT_TRUE(m.hb.runUntil([&] { return m.inGame(); }, 2.0));
    m.hb.runFrames(2);
    ASSERT_TRUE(shown(tycoon::GameMenuController::instance()->popups.startMenu));
    engine::Input::of(m.e).pressBackKey();
    ASSERT_TRUE(m.hb.runUntil([&] { return m.inMenu(); }, 2.0));
    m.hb.runFrames(2);
    EXPECT_TRUE(shown(m.pages().homeMenu));
    EXPECT_FALSE(m.e.quitRequested());
}

// Russian from the settings page: the menu is made again and every text of it that is not a name
// or a number changes; English again brings back the very same texts.
TEST(MenuScene, ALanguageSwitchRemakesEveryTextOfTheMenuInThatLanguage) {
    MenuRun m;
    const std::map<std::string, std::string> english = m.texts();
    const auto toLanguage = [&](const char* button) {
        m.touch("HomeMenu_SettingsButton");
        MainMenuController* before = &m.menu();
        m.touch(button);
        ASSERT_TRUE(m.hb.runUntil([&] { return m.inMenu() && &m.menu() != before; }, 2.0)) << "the menu is loaded again";
        m.hb.runFrames(2);
        EXPECT_TRUE(shown(m.pages().homeMenu)) << "it opens on the home page";
    };
    toLanguage("SettingsMenu_RussianButton");
    const std::map<std::string, std::string> russian = m.texts();
    ASSERT_EQ(russian.size(), english.size());
    const std::string name = tycoon::GameManager::instance().getHumanName();
    int changed = 0;
    for (const auto& [path, text] : english) {
        SCOPED_TRACE(path);
        ASSERT_EQ(russian.count(path), 1u);
        // Words, not numbers or money ("0.00M"): two letters in a row.
        const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
        const bool words = std::adjacent_find(text.begin(), text.end(), [&](char a, char b) { return letter(a) && letter(b); }) != text.end();
        const bool sameInBoth = text == name || text == "ENGLISH" || text == "РУССКИЙ";
        if (!words || sameInBoth) continue;
        EXPECT_NE(russian.at(path), text);
        ++changed;
    }
    EXPECT_GT(changed, 60) << "the pages' texts were compared";
    m.touch("HomeMenu_SettingsButton");
    const auto marked = [&](const char* button) { return m.e.find(button)->transform().children().front()->gameObject().activeSelf(); };
    EXPECT_TRUE(marked("SettingsMenu_RussianButton"));
    EXPECT_FALSE(marked("SettingsMenu_EnglishButton"));
    m.touch("SettingsMenu_BackButton");

    toLanguage("SettingsMenu_EnglishButton");
    EXPECT_EQ(m.texts(), english);
}

// The colour chosen on the settings page, or anywhere else, shows on the home page within half a
// second; only the chosen colour's marker shows.
TEST(MenuScene, TheHumansColourShowsWithinHalfASecondAndOneMarkerMarksIt) {
    MenuRun m;
    const auto painted = [&](int index) {
        for (const engine::MeshRenderer* r : m.menu().coloredMeshes)
            if (r->sharedMaterial()->color != scenes::palette::kSeats[static_cast<size_t>(index)]) return false;
        return !m.menu().coloredMeshes.empty();
    };
    EXPECT_TRUE(painted(0));
    tycoon::GameManager::instance().setHumanColorIndex(3);
    m.hb.runFor(0.5);
    EXPECT_TRUE(painted(3));

    m.touch("HomeMenu_SettingsButton");
    m.touch("SettingsMenu_Color2Button");
    EXPECT_EQ(tycoon::GameManager::instance().getHumanColorIndex(), 2);
    for (int i = 0; i < 4; ++i) {
        const engine::GameObject* button = m.e.find("SettingsMenu_Color" + std::to_string(i) + "Button");
        EXPECT_EQ(button->transform().children().front()->gameObject().activeSelf(), i == 2) << i;
    }
    m.hb.runFor(0.5);
    EXPECT_TRUE(painted(2));
}

// The flag and the character on the home page are buttons that grow under the mouse and dip
// when held: their pictures keep the size they were fitted to, only grown or dipped a little.
TEST(MenuScene, TheHomePagesPicturesKeepTheirSizeUnderTheMouseAndWhenPressed) {
    MenuRun m;
    m.e.onRender = [] {};  // as a window would: the buttons' look runs only while the engine is drawn
    m.hb.runFrames(2);
    const engine::Camera& ui = *m.e.find("UICamera")->getComponent<engine::Camera>();
    engine::Input& input = engine::Input::of(m.e);
    for (const auto& [button, picture] : {std::pair{"CountriesPopup", m.menu().flag}, std::pair{"CharactersPopup", m.menu().characterSprite}}) {
        SCOPED_TRACE(button);
        const float rest = picture->transform().lossyScale().x;
        ASSERT_GT(rest, 0.0f);
        const glm::vec2 on = glm::vec2(ui.worldToScreenPoint(m.e.find(button)->transform().position()));
        input.pointerHover(on);
        m.hb.runFrames(12);
        EXPECT_NEAR(picture->transform().lossyScale().x / rest, 1.04f, 0.01f) << "under the mouse";
        input.pointerLeave();
        // The press opens the button's choice, which locks the input: behind it the button rests
        // rather than staying dipped while the choice is open.
        input.pointerDown(++m.finger, on);
        m.hb.runFrames(12);
        EXPECT_TRUE(m.menu().popups.countrySelrctorPopup->activeSelf() || m.menu().popups.characterSelrctorPopup->activeSelf());
        EXPECT_NEAR(picture->transform().lossyScale().x / rest, 1.0f, 0.01f) << "held, behind the choice";
        input.pointerUp(m.finger, on);
        m.hb.runFrames(2);
        m.menu().popups.countrySelrctorPopup->setActive(false);
        m.menu().popups.characterSelrctorPopup->setActive(false);
        m.hb.runFrames(12);
        EXPECT_NEAR(picture->transform().lossyScale().x / rest, 1.0f, 0.01f) << "let go";
    }
}

// A name typed on the keyboard: shown as it is typed, with a caret; kept within the limits of a
// name that shows everywhere.
TEST(MenuScene, TheNameIsTypedOnThePageAndKeptWithinItsLimits) {
    MenuRun m;
    tycoon::GameManager& gm = tycoon::GameManager::instance();
    gm.setHumanName("Before");
    m.touch("HomeMenu_SettingsButton");
    engine::Input& input = engine::Input::of(m.e);
    tycoon::SettingsMenuController& page = *m.pages().settingsMenu->getComponent<tycoon::SettingsMenuController>();

    m.touch("SettingsMenu_ChangeNameButton");
    ASSERT_NE(input.textEntry(), nullptr);
    EXPECT_EQ(input.textEntry()->text, "Before") << "the keyboard opens on the name";
    input.textEntry()->text.clear();
    input.typeText("Zo");
    input.typeText("ë");
    bool withCaret = false, withoutCaret = false;
    for (int i = 0; i < 40; ++i) {
        m.hb.runFrames(1);
        withCaret = withCaret || page.playerName->text == "Zoë|";
        withoutCaret = withoutCaret || page.playerName->text == "Zoë ";
    }
    EXPECT_TRUE(withCaret && withoutCaret) << "the text being typed blinks a caret: " << page.playerName->text;
    input.cancelText();
    m.hb.runFrames(2);
    EXPECT_EQ(gm.getHumanName(), "Before") << "Esc keeps the old name";
    EXPECT_EQ(page.playerName->text, "Before");

    struct Case {
        const char* typed;
        const char* kept;  // null: refused, the name stays
        bool cut;
    };
    for (const Case& c : {Case{"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLM", true}, Case{"ABCDEFGHIJKLM", "ABCDEFGHIJKLM", false},
                          Case{" Leading", nullptr, false}, Case{"", nullptr, false},
                          Case{"Александровичи", "Александрович", true}, Case{"Bo\x01" "b\tby\x7f\n", "Bobby", false},
                          Case{"\xC3\x28Ok\xE2\x82", "(Ok", false}}) {
        SCOPED_TRACE(c.typed);
        gm.setHumanName("Before");
        m.touch("SettingsMenu_ChangeNameButton");
        ASSERT_NE(input.textEntry(), nullptr);
        input.textEntry()->text = c.typed;
        input.submitText();
        m.hb.runFrames(2);
        EXPECT_EQ(gm.getHumanName(), c.kept ? c.kept : "Before");
        EXPECT_EQ(page.playerName->text, gm.getHumanName());
        EXPECT_EQ(m.playing(&tycoon::SoundEffects::buttonClickFail), c.cut) << "the short fail sound for a cut name only";
        m.hb.runFor(1.0);  // the sound ends
    }
}

// The statistics page follows the statistics within a second; without a video the reset changes
// nothing.
TEST(MenuScene, TheStatisticsPageFollowsWithinASecondAndAResetNeedsAVideo) {
    MenuRun m;
    using Key = tycoon::ScoreSystem::IntegerMemoryKeys;
    tycoon::ScoreSystem& s = tycoon::ScoreSystem::instance();
    m.touch("HomeMenu_StatisticsButton");
    tycoon::ScoresScript& page = *m.pages().statisticsMenu->getComponent<tycoon::ScoresScript>();
    EXPECT_EQ(page.soloWinPercentage->text, "0%");
    s.setIntValue(Key::PlayedSoloGames, 8);
    s.setIntValue(Key::WonSoloGames, 3);
    s.setIntValue(Key::MaxNetWorth, 41500);
    m.hb.runFor(1.0);
    EXPECT_EQ(page.PlayedSoloGames->text, "8");
    EXPECT_EQ(page.WonSoloGames->text, "3");
    EXPECT_EQ(page.soloWinPercentage->text, "38%");
    EXPECT_EQ(page.MaxNetWorth->text, "41.50M");
    EXPECT_EQ(page.onlineWinPercentage->text, "0%");
    EXPECT_EQ(page.points->text, "50");

    // House cards off: no video, so no reset.
    m.e.prefs().setInt("settings_house_ads", 0);
    m.touch("StatisticsMenu_ResetButton");
    m.hb.runFor(1.5);
    EXPECT_EQ(s.getIntValue(Key::PlayedSoloGames), 8);
    EXPECT_EQ(s.getIntValue(Key::MaxNetWorth), 41500);
    EXPECT_EQ(page.soloWinPercentage->text, "38%");

    // With a video the twelve statistics go as it starts; the points and the name stay.
    m.e.prefs().setInt("settings_house_ads", 1);
    const std::string name = tycoon::GameManager::instance().getHumanName();
    m.touch("StatisticsMenu_ResetButton");
    for (int k = 0; k < tycoon::ScoreSystem::kStatistics; ++k) EXPECT_EQ(s.getIntValue(static_cast<Key>(k)), 0) << k;
    EXPECT_EQ(page.soloWinPercentage->text, "0%");
    EXPECT_EQ(page.points->text, "50");
    EXPECT_EQ(tycoon::GameManager::instance().getHumanName(), name);
}

}  // namespace
