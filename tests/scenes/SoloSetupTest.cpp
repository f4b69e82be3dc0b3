// The way into a solo game, driven by touches on the interface camera: the new-game popup and
// what it stores, the continue popup of a saved game, and the turn-order screen before the first
// turn. A picture of the new-game popup is compared with its reference
// (tests/engine/render/references/start_menu.png).
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/ReferenceImage.h"
#include "engine/render/TextMesh.h"
#include "engine/store/PrefsStore.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/progress/GameStateSaver.h"
#include "game/session/GamePath.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"
#include "game/ui/CheckBoxScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/QueueMenuScript.h"
#include "game/ui/SliderScript.h"
#include "game/ui/StartMenuScript.h"
#include "scenes/Scenes.h"
#include "support/NextRun.h"

namespace {

using tycoon::GameMenuController;
using tycoon::PawnController;

// Asks about the whole chain of parents, so a button that is active itself but sits on a hidden
// popup does not count as shown. Null counts as not shown.
bool shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }

// Searches depth first, the root included, and returns the first match in child order, or null.
// With two objects of one name under a popup, the earlier one wins.
engine::GameObject* findUnder(engine::GameObject& root, const std::string& name) {
    if (root.name == name) return &root;
    for (engine::Transform* c : root.transform().children())
        if (engine::GameObject* o = findUnder(c->gameObject(), name)) return o;
    return nullptr;
}

// The event lines of the game, by type.
struct Lines : tycoon::GameListener {
    std::vector<std::string> types;
    // Keeps a string of its own for each event, so the list can be read long after the event has
    // gone.
    void onGameEvent(const tycoon::GameEvent& event) override { types.emplace_back(event.type); }
    // The first turn began: the human's roll button or a robot's roll.
    bool rolled(const GameMenuController& menu) const { return shown(menu.rollButton) || count("roll") > 0 || count("jail") > 0; }
    int count(const std::string& type) const {
        int n = 0;
        for (const std::string& t : types) n += t == type;
        return n;
    }
};

// One run of the game (GameRun): from the menu into the game scene of a solo game, as its buttons go.
struct GameRun {
    // Only a reference: the engine is made by the test and has to outlive the run. It stands
    // before the backend because members are initialised in order and the backend is built from
    // it.
    engine::Engine& e;
    engine::HeadlessBackend hb{e};
    // Raised before each tap, so every tap has a pointer id of its own, starting at 1.
    std::int64_t finger = 0;

    // Goes through the menu scene and openSoloGame rather than loading the game scene directly,
    // since that is what brings up a popup. The frames have to run before the popups are used.
    explicit GameRun(engine::Engine& engine) : e(engine) {
        scenes::registerAll(e);
        e.loadSceneNow(scenes::kMenu);
        tycoon::GameManager::instance().openSoloGame();
        hb.runFrames(3);
    }
    // Looked up on each call and not kept, because a test may open the game scene again during a
    // run and then needs the controller of the new scene.
    GameMenuController& menu() { return *GameMenuController::instance(); }
    GameMenuController::Popups& popups() { return menu().popups; }
    tycoon::StartMenuScript& start() { return *popups().startMenu->getComponent<tycoon::StartMenuScript>(); }
    // A missing part fails the test but does not stop it: the popup itself is returned so that the
    // reference stays valid, and a tap then lands at the popup's own position.
    engine::GameObject& part(engine::GameObject& popup, const std::string& name) {
        engine::GameObject* o = findUnder(popup, name);
        if (!o) ADD_FAILURE() << "no " << name << " on " << popup.name;
        return o ? *o : popup;
    }
    // A tap at a world point on the interface.
    void tapAt(glm::vec3 at) {
        const engine::Camera& ui = *e.find("UICamera")->getComponent<engine::Camera>();
        const glm::vec2 screen = glm::vec2(ui.worldToScreenPoint(at));
        engine::Input& input = engine::Input::of(e);
        input.pointerDown(++finger, screen);
        // Press and release fall in different frames, so the interface sees the finger down before
        // it sees it lifted. The frames after the release let the button's action take effect
        // before the caller checks it.
        hb.runFrames(1);
        input.pointerUp(finger, screen);
        hb.runFrames(2);
    }
    void touch(engine::GameObject& button) { tapAt(button.transform().position()); }
    // A tap on a slider's track at a fraction of its length (0 the left end, 1 the right).
    void slide(tycoon::SliderScript& s, float along) {
        glm::vec3 at = s.sliderBackground->position();
        // The track's position is its middle, so the fraction is measured from there: 0 taps half
        // a length to the left, 0.5 the middle, 1 half a length to the right.
        at.x += (along - 0.5f) * s.sliderLenght;
        tapAt(at);
    }
    // The new-game popup's start, then the turn-order screen's OK once it is offered.
    void startThroughQueue() {
        // The ASSERTs here leave only this helper, not the test that called it, so the test's own
        // checks still run after a failure.
        touch(part(*popups().startMenu, "StartMenu_StartButton"));
        ASSERT_TRUE(shown(popups().queueMenu));
        engine::GameObject& ok = part(*popups().queueMenu, "QueueMenu_OKButton");
        // With four seats the last name comes at 0.35 + 0.7 * 3 = 2.45 s and the button at 2.8 s,
        // well within the 5 s limit.
        ASSERT_TRUE(hb.runUntil([&] { return shown(&ok); }, 5.0));
        touch(ok);
    }
    // A seat counts only if its pawn exists, is active and has a player model. All four seats are
    // asked, so one filled beyond the chosen number shows up in the count.
    int seated() {
        int n = 0;
        for (int seat = 0; seat < 4; ++seat)
            if (PawnScript* p = PawnController::getPlayer(seat); p && p->gameObject().activeSelf() && p->getModel()) ++n;
        return n;
    }
    using PawnScript = tycoon::PawnScript;
};

TEST(SoloSetup, TheNewGamePopupStoresEveryChoiceAndTheNewGamePlaysWithThem) {
    engine::Engine e{3};
    GameRun run{e};
    ASSERT_TRUE(shown(run.popups().startMenu));
    EXPECT_FALSE(shown(run.popups().loadSavedGameMenu));
    EXPECT_FALSE(shown(run.popups().gameUI)) << "the heads-up interface waits for the game";
    tycoon::StartMenuScript& start = run.start();
    EXPECT_EQ(start.numberOfPlayers->getValue(), 4);
    EXPECT_EQ(start.initialCash->getValue(), 15000);
    EXPECT_TRUE(start.rentInJail->getValue());

    // The middle of the track gives 3 players and the right end of the cash track 30000, both
    // different from the values the popup opened with.
    run.slide(*start.numberOfPlayers, 0.5f);
    run.slide(*start.initialCash, 1.0f);
    run.touch(start.rentInJail->checkBoxBackground->gameObject());
    // The hardness buttons count from 1 but the stored levels from 0: H3 is stored as 2 and H1 as
    // 0. The second robot is set first, so a choice written to the wrong row would show.
    run.touch(run.part(*run.popups().startMenu, "StartMenu_P2_H3"));
    run.touch(run.part(*run.popups().startMenu, "StartMenu_P1_H1"));

    engine::PrefsStore& prefs = e.prefs();
    EXPECT_EQ(prefs.getInt("numberOfPlayers", 0), 3);
    EXPECT_EQ(prefs.getInt("initialCash", 0), 30000);
    EXPECT_EQ(prefs.getInt("rentInJail", -1), 0);
    EXPECT_EQ(prefs.getInt("player1Hardness", -1), 0);
    EXPECT_EQ(prefs.getInt("player2Hardness", -1), 2);
    // This robot was never touched and its row is hidden, yet its level is expected in the store
    // as 1.
    EXPECT_EQ(prefs.getInt("player3Hardness", -1), 1);
    EXPECT_TRUE(shown(start.player2));
    EXPECT_FALSE(shown(start.player3)) << "three players: two robot rows";
    // Checks all three buttons, not just the chosen one, so that a second button left highlighted
    // would fail.
    for (size_t level = 0; level < 3; ++level) {
        const bool chosen = level == 2;
        EXPECT_EQ(start.player2HardnessButtons[level]->sharedMaterial(), chosen ? start.activeButtonMaterial.get() : start.passiveButtonMaterial.get())
            << "level " << level + 1;
        EXPECT_FLOAT_EQ(start.player2Hardness[level]->color.a, chosen ? 1.0f : 0.2f);
    }

    run.startThroughQueue();
    const tycoon::GameManager& gm = tycoon::GameManager::instance();
    EXPECT_EQ(run.seated(), 3);
    EXPECT_FALSE(gm.rentInJail);
    int robotLevels = 0;
    for (int seat = 0; seat < 3; ++seat) {
        const tycoon::AbstractPlayer& model = *PawnController::getPlayer(seat)->getModel();
        EXPECT_EQ(model.getCash(), 30000) << "seat " << seat;
        // Packs the robots' levels into decimal digits in seat order, skipping the human, whose
        // seat is drawn. Levels 0 and 2 give 0 * 10 + 0 = 0, then 0 * 10 + 2 = 2; the other way
        // round they would give 20.
        if (seat != PawnController::humanId()) robotLevels = robotLevels * 10 + model.hardness;
    }
    EXPECT_EQ(robotLevels, 2) << "the first robot easy, the second hard";
    EXPECT_TRUE(shown(run.popups().gameUI));
}

TEST(SoloSetup, ReopenedThePopupShowsTheStoredChoicesButTheAuthoredStartingCash) {
    engine::Engine e{4};
    {
        GameRun run{e};
        run.slide(*run.start().numberOfPlayers, 0.0f);
        run.slide(*run.start().initialCash, 0.0f);
        run.touch(run.part(*run.popups().startMenu, "StartMenu_RentInJailBox"));
        run.touch(run.part(*run.popups().startMenu, "StartMenu_P1_H3"));
    }
    // The first run's block has closed by now, so its backend is gone before the next run is set
    // up from the same engine.
    testsupport::NextRun next(e);
    GameRun run{next.engine()};
    tycoon::StartMenuScript& start = run.start();
    EXPECT_EQ(start.numberOfPlayers->getValue(), 2);
    EXPECT_EQ(run.part(*run.popups().startMenu, "StartMenu_PlayersSliderValue").getComponent<engine::TextMesh>()->text, "2");
    EXPECT_FALSE(start.rentInJail->getValue());
    // Unlike the other choices, the cash moved in the first run does not come back: the popup
    // opens on 15000 again, as it does in the first test.
    EXPECT_EQ(start.initialCash->getValue(), 15000);
    EXPECT_EQ(start.player1HardnessButtons[2]->sharedMaterial(), start.activeButtonMaterial.get());
    // Two players means a single robot, so only the first robot row remains.
    EXPECT_FALSE(shown(start.player2));
    EXPECT_FALSE(shown(start.player3));
}

TEST(SoloSetup, ThePlayerCountSeatsThatManyPlayers) {
    // The slider picks the nearest whole number from 2 to 4. A tap at 0.4 is 2 + 0.4 * 2 = 2.8 and
    // one at 0.6 is 3.2, and both give 3; cutting off would make the first 2, and rounding up
    // would make the second 4.
    const struct {
        float along;
        int players;
    } cases[] = {{0.0f, 2}, {0.4f, 3}, {0.6f, 3}, {1.0f, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE("slider at " + std::to_string(c.along));
        // Each case has a fresh engine, so the choice stored by one does not carry over into the
        // next.
        engine::Engine e{11};
        GameRun run{e};
        run.slide(*run.start().numberOfPlayers, c.along);
        ASSERT_EQ(run.start().numberOfPlayers->getValue(), c.players);
        run.startThroughQueue();
        EXPECT_EQ(run.seated(), c.players);
        EXPECT_EQ(tycoon::GameManager::instance().numberOfPlayers, c.players);
    }
}

TEST(SoloSetup, TheTurnOrderScreenShowsTheShuffledSeatsAndTheFirstTurnWaitsForOK) {
    // Declared before the engine and the run, so it is destroyed after them and can still be
    // called while they shut down.
    Lines lines;
    engine::Engine e{8};
    GameRun run{e};
    tycoon::GamePath::current().addListener(lines);
    run.slide(*run.start().numberOfPlayers, 0.5f);
    // Taps START itself instead of using startThroughQueue, which would go on to press OK and
    // close the screen under test.
    run.touch(run.part(*run.popups().startMenu, "StartMenu_StartButton"));
    EXPECT_FALSE(shown(run.popups().startMenu));
    ASSERT_TRUE(shown(run.popups().queueMenu));
    auto& queue = *run.popups().queueMenu->getComponent<tycoon::QueueMenuScript>();
    EXPECT_FALSE(queue.okButton->activeSelf());
    EXPECT_FALSE(shown(&queue.names[3]->gameObject())) << "three players: three places";

    // Seat k shows 0.35 + 0.7 k s after the screen opens, the OK button 0.35 s after the last.
    run.hb.runFor(0.25);
    EXPECT_EQ(queue.names[0]->text, "");
    // About 0.45 s in all: past the first name at 0.35 s, before the second at 1.05 s.
    run.hb.runFor(0.2);
    EXPECT_EQ(queue.names[0]->text, PawnController::getPlayer(0)->getModel()->playerName);
    EXPECT_EQ(queue.names[1]->text, "");
    // About 1.95 s in all: the third name came at 1.75 s, while the button is due at 2.1 s.
    run.hb.runFor(1.5);
    EXPECT_FALSE(queue.okButton->activeSelf());
    // Brings the total to about 2.25 s, just past the button's time.
    run.hb.runFor(0.3);
    ASSERT_TRUE(queue.okButton->activeSelf());
    for (size_t seat = 0; seat < 3; ++seat) {
        EXPECT_EQ(queue.names[seat]->text, PawnController::getPlayer(static_cast<int>(seat))->getModel()->playerName);
        EXPECT_EQ(queue.names[seat]->color, PawnController::instance()->colors[seat]);
    }
    const std::string human = tycoon::GameManager::instance().getHumanName();
    EXPECT_EQ(queue.names[static_cast<size_t>(PawnController::humanId())]->text, human) << "the human has its drawn seat";

    // A long wait with no touch, to show that the screen does not close by itself and that the
    // turn really hangs on the button.
    run.hb.runFor(5.0);
    EXPECT_FALSE(lines.rolled(run.menu())) << "no roll before OK";
    EXPECT_TRUE(shown(run.popups().queueMenu));
    run.touch(*queue.okButton);
    EXPECT_FALSE(shown(run.popups().queueMenu));
    ASSERT_TRUE(run.hb.runUntil([&] { return lines.rolled(run.menu()); }, 8.0)) << "the first turn after OK";
}

// A saved game: one set up through the popups, its turn passed once, a square bought and some
// cash paid, then left.
void leaveASavedGame(engine::Engine& e) {
    GameRun run{e};
    run.startThroughQueue();
    PawnController::instance()->setNextPlayer();  // a game is saved from its first pass of the turn
    ASSERT_TRUE(tycoon::GameStateSaver::instance().isGameSaved());
    tycoon::LandScript& land = *tycoon::LandsController::getLand(39);
    // The purchase and the payment come after the pass of the turn that first saved the game, and
    // no other pass follows here. The continue test expects both back, so they have to reach the
    // save on their own.
    land.buy(PawnController::humanId());
    PawnController::getPlayer(PawnController::humanId())->getModel()->addCash(-777);
}

TEST(SoloSetup, TheContinuePopupIsOfferedOnlyForASavedGameAndRestoresIt) {
    engine::Engine e{6};
    leaveASavedGame(e);
    // Copied out before the next run starts, because afterwards the same lookups answer for the
    // new run's players.
    const int human = PawnController::humanId();
    const int cash = PawnController::getPlayer(human)->getModel()->getCash();
    const std::string name = PawnController::getPlayer(human)->getModel()->playerName;

    testsupport::NextRun next(e);
    Lines lines;
    GameRun run{next.engine()};
    tycoon::GamePath::current().addListener(lines);
    EXPECT_FALSE(shown(run.popups().startMenu));
    ASSERT_TRUE(shown(run.popups().loadSavedGameMenu));
    run.hb.runFor(0.2);
    // The saved players are seated behind the popup; the squares wait for the button.
    ASSERT_EQ(PawnController::humanId(), human);
    EXPECT_EQ(PawnController::getPlayer(human)->getModel()->getCash(), cash);
    EXPECT_EQ(PawnController::getPlayer(human)->getModel()->playerName, name);
    // An owner of -1 means the square is still free, although the save has it as the human's.
    EXPECT_EQ(tycoon::LandsController::getLand(39)->ownerId, -1);
    // Time enough for a turn to begin if the game did not wait for the button.
    run.hb.runFor(2.0);
    EXPECT_FALSE(lines.rolled(run.menu()));

    run.touch(run.part(*run.popups().loadSavedGameMenu, "LoadSavedGameMenu_ContinueButton"));
    EXPECT_FALSE(shown(run.popups().loadSavedGameMenu));
    EXPECT_EQ(tycoon::LandsController::getLand(39)->ownerId, human) << "the squares come back on the button";
    ASSERT_TRUE(run.hb.runUntil([&] { return lines.rolled(run.menu()); }, 8.0)) << "the saved seat plays";
}

TEST(SoloSetup, ANewGameFromTheContinuePopupRemovesTheSaveFirst) {
    engine::Engine e{9};
    leaveASavedGame(e);
    testsupport::NextRun next(e);
    GameRun run{next.engine()};
    ASSERT_TRUE(shown(run.popups().loadSavedGameMenu));
    run.hb.runFor(0.2);
    run.tapAt(run.part(*run.popups().loadSavedGameMenu, "NewGameButton").transform().position());
    EXPECT_FALSE(tycoon::GameStateSaver::instance().isGameSaved());
    // Reads the store directly as well: the square bought earlier had the human's seat as its
    // owner, and -1 is what comes back once that entry is gone.
    EXPECT_EQ(next.engine().prefs().getInt(tycoon::GameStateSaver::key(tycoon::GameStateSaver::LandMemoryKeys::LAND_OWNER_ID, 39), -1), -1);
    run.hb.runFrames(3);
    // The popups are reached through this instance, so it is checked before they are used.
    ASSERT_NE(GameMenuController::instance(), nullptr);
    EXPECT_TRUE(shown(run.popups().startMenu)) << "the game scene again, on the new-game popup";
    EXPECT_FALSE(shown(run.popups().loadSavedGameMenu));
}

// Loads the game scene directly, without the openSoloGame call that GameRun makes, so nothing has
// asked for a popup.
TEST(SoloSetup, AGameSceneOpenedForARobotTableOrATestOpensNoPopup) {
    engine::Engine e{2};
    engine::HeadlessBackend hb{e};
    scenes::registerAll(e);
    ASSERT_TRUE(e.loadSceneNow(scenes::kGame));
    hb.runFrames(2);
    EXPECT_FALSE(shown(GameMenuController::instance()->popups.startMenu));
    EXPECT_FALSE(GameMenuController::instance()->isPopupActive());
}

TEST(SoloSetup, TheNewGamePopupMatchesItsReference) {
    engine::Engine e{12};
    GameRun run{e};
    // The reference shows this choice on the third robot's row, so the tap and the picture have to
    // change together.
    run.touch(run.part(*run.popups().startMenu, "StartMenu_P3_H3"));
    auto target = testsupport::makeTarget(1280, 720);
    ASSERT_TRUE(target);
    target->attach(e);
    // Gives the popup time to settle after the tap before the picture is taken.
    run.hb.runFor(0.5);
    const engine::Image image = target->renderFrame(e);
    // The target is destroyed before the engine, so the engine's render hook is cleared once the
    // picture is taken.
    e.onRender = nullptr;
    ASSERT_GT(image.width, 0);
    EXPECT_TRUE(testsupport::matchesReference(image, "start_menu", 1.5, 0.01));
}

}  // namespace
