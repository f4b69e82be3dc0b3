// Quick messages of an online game on three devices in one process, through a real room service
// on the loopback interface, pressed on the messages popup as a player presses them: a sticker
// and the phrases show on the sender's panel on every device, each in its own language; a typed
// text travels bounded and clean; typing that leaves nothing sends nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/TextMesh.h"
#include "engine/services/Analytics.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/online/OnlineController.h"
#include "game/players/PawnScript.h"
#include "game/turn/PawnController.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InfoPanelScript.h"
#include "game/ui/InputManager.h"
#include "game/ui/MessagesMenuScript.h"
#include "game/ui/PlayerUIMessageScript.h"
#include "runners/sim/OnlineGame.h"

namespace {

using runners::sim::OnlineDevice;
using tycoon::OnlineController;
using tycoon::PawnController;

struct Recorder : engine::AnalyticsService {
    std::vector<std::string>* events;
    explicit Recorder(std::vector<std::string>* e) : events(e) {}
    void event(const std::string& name, const engine::EventParams&) override { events->push_back(name); }
};

// Device k sits in seat k as "PLAYER<k+1>"; device 1 reads Russian, the others English.
struct QuickMessages : ::testing::Test {
    runners::sim::OnlineTable table{settings(), 0};
    std::vector<std::string> events;  // device 0's analytics

    static runners::sim::GameSettings settings() {
        runners::sim::GameSettings s;
        s.online = 3;
        s.players = 3;
        s.seed = 17;
        s.human = runners::sim::HumanPolicy::Sensible;
        return s;
    }

    void SetUp() override {
        ASSERT_TRUE(table.open());
        {
            const engine::EngineScope scope(*table.device(1).engine);
            tycoon::TranslatorUtil::getInstance().setLanguage("RU");
        }
        const engine::EngineScope scope(*table.device(0).engine);
        engine::Analytics::of(*table.device(0).engine).install(std::make_unique<Recorder>(&events));
        // A quiet moment: nothing held back anywhere, the sender not on turn and no popup open.
        const auto quiet = [&] {
            for (int i = 0; i < 3; ++i) {
                const engine::EngineScope s(*table.device(i).engine);
                if (OnlineController::instance()->isHoldingCalls()) return false;
            }
            const engine::EngineScope s(*table.device(0).engine);
            return PawnController::getCurrentPlayerIndex() != 0 && !tycoon::GameMenuController::instance()->isPopupActive();
        };
        while (!quiet()) ASSERT_TRUE(table.step());
    }
    void TearDown() override { table.finish(); }

    // Runs code in device i's engine.
    template <class F>
    auto on(int i, F f) {
        const engine::EngineScope scope(*table.device(i).engine);
        return f();
    }
    // A press on device 0 as a touch makes it, and the frame that sees it.
    void press(const std::string& button) {
        on(0, [&] { tycoon::InputManager::simulatedClickButton() = button; });
        ASSERT_TRUE(table.step());
    }
    // Typing on device 0's keyboard, ended by Enter or Escape (or left open), and the frame after.
    void type(const std::string& text, void (engine::Input::*end)() = nullptr) {
        on(0, [&] {
            engine::Input& input = engine::Input::of(*table.device(0).engine);
            input.typeText(text);
            if (end) (input.*end)();
        });
        ASSERT_TRUE(table.step());
    }
    engine::GameObject* page(int i) {
        return on(i, [] { return tycoon::GameMenuController::instance()->popups.messagesPage; });
    }
    tycoon::MessagesMenuScript& menu() { return *page(0)->getComponent<tycoon::MessagesMenuScript>(); }
    tycoon::PlayerUIMessageScript& line(int device, int seat) {
        return *on(device, [&] { return PawnController::getPlayer(seat)->infoPanel->messageText; });
    }
    // Frames until every device has shown a line on the panel of seat, for a few seconds at
    // most. Not all in one frame: each device shows it when the call arrives there, and a line
    // keeps its text once it hides.
    bool shownEverywhere(int seat) {
        bool seen[3] = {false, false, false};
        for (int frames = 0; frames < 600; ++frames) {
            for (int i = 0; i < 3; ++i) seen[i] = seen[i] || line(i, seat).gameObject().activeSelf();
            if (seen[0] && seen[1] && seen[2]) return true;
            if (!table.step()) return false;
        }
        return false;
    }
    std::string shown(int device, int seat) { return line(device, seat).text->text; }
    bool has(const std::string& event) const {
        for (const std::string& e : events)
            if (e == "2020_android_" + event) return true;
        return false;
    }
    std::int64_t sent() {
        return on(0, [] { return OnlineController::instance()->counts().sentToOthers; });
    }
};

TEST_F(QuickMessages, ALikeFromSeatZeroToSeatTwoShowsOnSeatZerosPanelEverywhereInSeatTwosColour) {
    EXPECT_TRUE(on(0, [] { return tycoon::GameMenuController::instance()->popups.gameUI->activeSelf(); }));
    ASSERT_TRUE(on(0, [&] { return table.device(0).engine->find("MessageButton2")->activeInHierarchy(); }))
        << "online, each opponent's panel offers messages";
    // Over another popup the button is refused: the pause page shows (online it pauses nothing).
    on(0, [] { tycoon::GameMenuController::instance()->popups.pauseMenu->setActive(true); });
    press("MessageButton2");
    EXPECT_FALSE(page(0)->activeSelf());
    on(0, [] { tycoon::GameMenuController::instance()->popups.pauseMenu->setActive(false); });

    press("MessageButton1");
    ASSERT_TRUE(page(0)->activeSelf());
    EXPECT_EQ(menu().playerName->text, "PLAYER2");
    press("MessageButton2");  // another panel's button turns the popup to that seat
    ASSERT_TRUE(page(0)->activeSelf());
    EXPECT_EQ(menu().playerName->text, "PLAYER3");
    EXPECT_EQ(on(0, [] { return PawnController::instance()->colors[2]; }), menu().playerName->color);
    for (int frames = 0; frames < 60; ++frames) ASSERT_TRUE(table.step());
    EXPECT_GT(on(0, [&] { return table.device(0).engine->time().timeScale; }), 0.0f)
        << "the online game's clock runs on behind the popup";

    press("MessagesMenu_LikeButton");
    EXPECT_FALSE(page(0)->activeSelf());
    ASSERT_TRUE(shownEverywhere(0));
    const glm::vec4 yellow = on(0, [] { return PawnController::instance()->colors[2]; });
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shown(i, 0), i == 1 ? "@PLAYER3 Класс!" : "@PLAYER3 Like!") << "device " << i;
        EXPECT_EQ(line(i, 0).text->color, yellow) << "device " << i;
        EXPECT_FALSE(line(i, 2).gameObject().activeSelf()) << "on the sender's panel only";
    }
    EXPECT_TRUE(has("message_like"));
}

TEST_F(QuickMessages, ATypedKnownPhraseReadsInEachDevicesLanguage) {
    press("MessageButton1");
    press("MessagesMenu_WriteCustomButton");
    ASSERT_NE(menu().keyboard, nullptr);
    type("  WHY? ", &engine::Input::submitText);
    EXPECT_EQ(menu().customMessage, "WHY?") << "trimmed";
    EXPECT_EQ(menu().keyboard, nullptr);
    EXPECT_EQ(menu().customText->text, "WHY?");
    press("MessagesMenu_SendCustomButton");
    EXPECT_FALSE(page(0)->activeSelf());
    ASSERT_TRUE(shownEverywhere(0));
    EXPECT_EQ(shown(0, 0), "@PLAYER2 WHY?");
    EXPECT_EQ(shown(1, 0), "@PLAYER2 За Что?");
    EXPECT_EQ(shown(2, 0), "@PLAYER2 WHY?");
    for (const char* e : {"message_write_custom", "message_send_custom", "message_custom"}) EXPECT_TRUE(has(e)) << e;

    // A fixed phrase is the same text on the wire, and read the same way.
    for (int frames = 0; frames < 75; ++frames) ASSERT_TRUE(table.step());  // the line has gone
    press("MessageButton2");
    press("MessagesMenu_HelpButton");
    ASSERT_TRUE(shownEverywhere(0));
    EXPECT_EQ(shown(1, 0), "@PLAYER3 ПОМОГИ!");
    EXPECT_EQ(shown(2, 0), "@PLAYER3 HELP!");
}

TEST_F(QuickMessages, TypingThatLeavesNothingSendsNothing) {
    press("MessageButton2");
    const std::int64_t before = sent();
    // Only spaces: nothing is kept, and the keyboard stays remembered.
    press("MessagesMenu_WriteCustomButton");
    type("    ", &engine::Input::submitText);
    EXPECT_EQ(menu().customMessage, "");
    EXPECT_NE(menu().keyboard, nullptr);
    press("MessagesMenu_SendCustomButton");
    EXPECT_TRUE(page(0)->activeSelf()) << "the press is refused, the popup stays";
    // Escape drops what was typed.
    press("MessagesMenu_WriteCustomButton");
    type("never mind", &engine::Input::cancelText);
    EXPECT_EQ(menu().customMessage, "");
    EXPECT_EQ(menu().keyboard, nullptr);
    press("MessagesMenu_SendCustomButton");
    EXPECT_TRUE(page(0)->activeSelf());
    EXPECT_EQ(sent(), before);
    EXPECT_FALSE(has("message_send_custom"));
    press("MessagesMenu_CancelButton");
    EXPECT_FALSE(page(0)->activeSelf());
    for (int frames = 0; frames < 30; ++frames) ASSERT_TRUE(table.step());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(line(i, 0).gameObject().activeSelf()) << "device " << i;
}

// A message changes nothing in the game, so it does not wait behind a move another device is
// still replaying.
TEST_F(QuickMessages, AMessageShowsAtOnceOnADeviceStillReplayingAMove) {
    const auto replaying = [&] { return on(1, [] { return OnlineController::instance()->isHoldingCalls(); }); };
    const auto free = [&] { return on(0, [] { return !tycoon::GameMenuController::instance()->isPopupActive(); }); };
    for (int frames = 0; frames < 20000 && !(replaying() && free()); ++frames) ASSERT_TRUE(table.step());
    ASSERT_TRUE(replaying() && free());
    press("MessageButton1");
    press("MessagesMenu_BellButton");
    bool shownWhileReplaying = false;
    for (int frames = 0; frames < 30 && !shownWhileReplaying; ++frames) {
        ASSERT_TRUE(table.step());
        shownWhileReplaying = line(1, 0).gameObject().activeSelf() && replaying();
    }
    EXPECT_TRUE(shownWhileReplaying);
    EXPECT_EQ(shown(1, 0), "@PLAYER2 Проснись!");
}

TEST_F(QuickMessages, ATypedTextTravelsCleanAndBounded) {
    press("MessageButton2");
    press("MessagesMenu_WriteCustomButton");
    std::string typed = "go\tgo\x1b[1m ";
    for (int i = 0; i < 20; ++i) typed += "\xd0\xb4\xd0\xb0 ";  // "да " twenty times: 100 bytes
    type(typed);
    // Cut as it is typed: what the others would not take never shows.
    const std::string field = menu().keyboard->text;
    EXPECT_EQ(field, OnlineController::cleanText(typed));
    EXPECT_LE(field.size(), OnlineController::kMaxTextBytes);
    EXPECT_EQ(field.rfind("gogo[1m ", 0), 0u) << field;
    // Sent while still typing: the text as it stands.
    press("MessagesMenu_SendCustomButton");
    EXPECT_FALSE(page(0)->activeSelf());
    EXPECT_EQ(menu().keyboard, nullptr);
    ASSERT_TRUE(shownEverywhere(0));
    std::string expected = field;
    expected.erase(expected.find_last_not_of(' ') + 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shown(i, 0), "@PLAYER3 " + expected) << "device " << i;
}

}  // namespace
