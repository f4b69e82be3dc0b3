// Continuing a saved solo game after the application was closed, and the cases where the saved
// game must not be touched: a new solo game and an online game.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "SaveFixture.h"
#include "game/players/HumanPlayer.h"
#include "game/progress/GameLoader.h"
#include "game/ui/WinLooseMenuScript.h"
#include "engine/render/TextMesh.h"

using testing_support::isSavedGameKey;
using testing_support::SaveFixture;
using tycoon::GameLoader;
using tycoon::GameManager;
using tycoon::GameStateSaver;
using tycoon::PawnController;

namespace {

struct SavedGame : SaveFixture {
    // Colour squares of the shipped board, in id order.
    std::vector<int> colourLands() {
        std::vector<int> ids;
        for (tycoon::LandScript* l : tycoon::LandsController::getLands())
            if (l->type == tycoon::LandType::Land) ids.push_back(l->id);
        return ids;
    }

    // Every saved-game key that holds a value, with the value as text.
    std::map<std::string, std::string> savedKeys() {
        std::vector<std::string> keys = {"IS_GAME_SAVED", "CURRENT_PLAYER_ID", "NUMBER_OF_PLAYERS", "player_turn_is_done",
                                         GameStateSaver::humanColorIndexKey, GameStateSaver::gameClockKey};
        for (int s = 0; s < 4; ++s) {
            keys.push_back(GameStateSaver::shuffleKey(s));
            for (int k = 0; k <= 5; ++k) keys.push_back(GameStateSaver::key(static_cast<GameStateSaver::PlayerMemoryKeys>(k), s));
        }
        for (int l = 0; l < 40; ++l)
            for (int k = 0; k <= 2; ++k) keys.push_back(GameStateSaver::key(static_cast<GameStateSaver::LandMemoryKeys>(k), l));
        std::map<std::string, std::string> out;
        auto& p = e->prefs();
        for (const std::string& k : keys)
            if (p.hasKey(k)) out[k] = std::to_string(p.getInt(k, -777)) + "/" + std::to_string(p.getFloat(k, -777.0f));
        return out;
    }

    // A saved 4-seat game in which the turn has passed on and seat 3 owns squares.
    void playSomeOfAGame() {
        newGame(4);
        const auto lands = colourLands();
        player(3).buy(0, lands[0]);
        player(3).buy(0, lands[1]);
        player(1).buy(0, lands[2]);
        player(1).mortgage(lands[2]);
        tycoon::PawnController::getPlayer(3)->moveDone();
        pc->setCurrentPlayerId(2);
        pc->setNextPlayer();
        ASSERT_TRUE(GameStateSaver::instance().isGameSaved());
    }
};

TEST_F(SavedGame, AGameClosedMidTurnContinuesWithTheSavedSeat) {
    struct Case {
        const char* what;
        bool humansTurn;
        bool reachedEndTurn;  // the human had rolled and moved and had only to end the turn
    };
    for (const Case c : {Case{"a robot's turn", false, false}, Case{"the human before rolling", true, false},
                         Case{"the human at the end-turn button", true, true}}) {
        SCOPED_TRACE(c.what);
        open();
        newGame(3);
        int seat = -1;
        if (c.reachedEndTurn) {
            pc->setCurrentPlayerId(human());
            pc->turnCompleted(human());
            hb->runFrames(2);
            ASSERT_TRUE(shown(menu->endTurnButton));
            seat = human();
        } else {
            const int before = c.humansTurn ? (human() + 2) % 3 : human();
            pc->setCurrentPlayerId(before);
            pc->setNextPlayer();
            seat = PawnController::getCurrentPlayerIndex();
        }
        const int bought = colourLands()[3];
        player(seat).buy(0, bought);  // a change in the middle of the turn
        close();

        open();
        ASSERT_TRUE(GameLoader::continueGame());
        EXPECT_EQ(PawnController::getCurrentPlayerIndex(), seat);
        EXPECT_EQ(land(bought).ownerId, seat);
        hb->runFor(0.4);
        EXPECT_FALSE(shown(menu->rollButton) || shown(menu->endTurnButton)) << "the turn starts 0.5 s after continuing";
        hb->runFor(0.2);
        EXPECT_EQ(PawnController::getCurrentPlayerIndex(), seat);
        if (c.humansTurn) {
            EXPECT_EQ(shown(menu->rollButton), !c.reachedEndTurn);
            EXPECT_EQ(shown(menu->endTurnButton), c.reachedEndTurn);
        }
        if (c.reachedEndTurn) {
            tycoon::InputManager::simulatedClickButton() = "EndTurnButton";
            hb->runFrames(1);
            EXPECT_EQ(e->prefs().getInt("player_turn_is_done", -1), 0);
            EXPECT_EQ(e->prefs().getInt("CURRENT_PLAYER_ID", -1), (seat + 1) % 3);
        }
        close();
    }
}

TEST_F(SavedGame, ColourThreeInATwoSeatGameKeepsItsPawnAndMarkAfterContinuing) {
    std::vector<int> humanSeats;
    for (std::uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(seed);
        open(seed);
        newGame(2, 3);
        struct Seat {
            std::string pawn, mark;
            glm::vec4 colour;
        };
        auto seating = [&] {
            std::vector<Seat> seats;
            for (size_t i = 0; i < 2; ++i)
                seats.push_back({pc->pawns[i]->gameObject().name, tycoon::LandsController::instance()->ownerMarks[i]->name,
                                 pc->colors[i]});
            return seats;
        };
        const auto before = seating();
        const int humanSeat = human();
        ASSERT_EQ(before[static_cast<size_t>(humanSeat)].pawn, "Pawn3");
        ASSERT_EQ(before[static_cast<size_t>(humanSeat)].mark, "OwnerMark3");
        humanSeats.push_back(humanSeat);
        pc->setNextPlayer();
        // The player picks another colour in the settings before coming back.
        GameManager::instance().setHumanColorIndex(1);
        close();

        open(seed + 100);
        ASSERT_TRUE(GameLoader::continueGame());
        EXPECT_EQ(human(), humanSeat);
        const auto after = seating();
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(after[i].pawn, before[i].pawn);
            EXPECT_EQ(after[i].mark, before[i].mark);
            EXPECT_EQ(after[i].colour, before[i].colour);
        }
        EXPECT_NE(dynamic_cast<tycoon::HumanPlayer*>(&player(humanSeat)), nullptr);
        EXPECT_TRUE(pc->pawns[static_cast<size_t>(humanSeat)]->gameObject().activeSelf());
        close();
    }
    // Both seats came up for the human, so both directions of the swap were replayed.
    EXPECT_NE(std::count(humanSeats.begin(), humanSeats.end(), 0), 0);
    EXPECT_NE(std::count(humanSeats.begin(), humanSeats.end(), 1), 0);
}

TEST_F(SavedGame, SquaresLoadTheirOwnerMortgageAndHouses) {
    struct Case {
        bool mortgaged;
        int storedHouses;
        int houses;  // as loaded
        bool hotel;
    };
    const std::vector<Case> cases = {{true, 3, 0, false}, {true, 0, 0, false}, {false, 3, 3, false}, {false, 5, 5, true}};
    open();
    newGame(2);
    const auto lands = colourLands();
    auto& p = e->prefs();
    for (size_t i = 0; i < cases.size(); ++i) {
        const int id = lands[i];
        p.setInt(GameStateSaver::key(GameStateSaver::LandMemoryKeys::LAND_OWNER_ID, id), 1);
        p.setInt(GameStateSaver::key(GameStateSaver::LandMemoryKeys::LAND_IS_MORTGAGED, id), cases[i].mortgaged ? 1 : 0);
        p.setInt(GameStateSaver::key(GameStateSaver::LandMemoryKeys::LAND_HOUSE_COUNT, id), cases[i].storedHouses);
    }
    pc->setNextPlayer();
    close();

    open();
    auto& stored = e->prefs();
    ASSERT_TRUE(GameLoader::loadSavedGame());
    EXPECT_EQ(land(lands[0]).ownerId, -1) << "the squares wait for the continue button";
    GameLoader::continueSavedGame();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const tycoon::LandScript& l = land(lands[i]);
        EXPECT_EQ(l.ownerId, 1);
        EXPECT_EQ(l.isMortgaged, cases[i].mortgaged);
        EXPECT_EQ(l.mortgageBlock != nullptr, cases[i].mortgaged);
        EXPECT_EQ(l.houseCount, cases[i].houses);
        EXPECT_EQ(l.hotelObject != nullptr, cases[i].hotel);
        const auto models = std::count_if(l.houseObjects.begin(), l.houseObjects.end(), [](auto* h) { return h != nullptr; });
        EXPECT_EQ(models, cases[i].hotel ? 0 : cases[i].houses);
        EXPECT_NE(player(1).getOwnedLands().count(l.id), 0u);
        // What the store says now is what the board shows: no houses kept under a mortgage.
        EXPECT_EQ(stored.getInt(GameStateSaver::key(GameStateSaver::LandMemoryKeys::LAND_HOUSE_COUNT, l.id), -1), cases[i].houses);
    }
}

TEST_F(SavedGame, ABankruptSeatLoadsBankruptWithItsTimeAndTheClockGoesOn) {
    open();
    newGame(3);
    const auto lands = colourLands();
    const int out = robot();
    const int other = (out + 1) % 3 == human() ? (out + 2) % 3 : (out + 1) % 3;
    player(out).buy(0, lands[0]);
    hb->runFor(20);
    player(out).declareBankrupt();
    const float outAt = player(out).getBankruptedAt();
    EXPECT_NEAR(outAt, 20.0f, 0.1f);
    pc->setCurrentPlayerId(out);
    pc->setNextPlayer();
    // The game is cut short inside the next bankruptcy: the seat is marked, one square is left.
    hb->runFor(5);
    player(other).buy(0, lands[1]);
    e->prefs().setInt(GameStateSaver::key(GameStateSaver::PlayerMemoryKeys::PLAYER_IS_BANKRUPT, other), 1);
    e->prefs().setFloat(GameStateSaver::key(GameStateSaver::PlayerMemoryKeys::PLAYER_BANKRUPTED_AT, other), 24.0f);
    close();

    open();
    ASSERT_TRUE(GameLoader::continueGame());
    EXPECT_TRUE(player(out).getIsBankrupt());
    EXPECT_FLOAT_EQ(player(out).getBankruptedAt(), outAt);
    EXPECT_FALSE(pc->pawns[static_cast<size_t>(out)]->gameObject().activeSelf());
    EXPECT_EQ(land(lands[0]).ownerId, -1);
    // The interrupted bankruptcy is finished: its square is back with the bank, also in the store.
    EXPECT_TRUE(player(other).getIsBankrupt());
    EXPECT_EQ(land(lands[1]).ownerId, -1);
    EXPECT_FALSE(e->prefs().hasKey(GameStateSaver::key(GameStateSaver::LandMemoryKeys::LAND_OWNER_ID, lands[1])));

    // Going bankrupt after the reload ranks after everyone who went before it.
    hb->runFor(1);
    player(human()).declareBankrupt();
    EXPECT_GT(player(human()).getBankruptedAt(), 24.0f);
}

TEST_F(SavedGame, ANewSoloGameDeletesThePreviousSaveBeforeWritingAnything) {
    open();
    playSomeOfAGame();
    close();

    open();
    const auto old = savedKeys();
    ASSERT_GT(old.count("PLAYER_CASH3"), 0u);
    store->ops.clear();
    GameManager::instance().newSoloGame();  // the main menu's new game
    sceneReloaded();
    newGame(2);  // the start button of the new-game screen
    EXPECT_FALSE(GameStateSaver::instance().isGameSaved()) << "nothing is saved before the first turn completes";
    player(0).buy(0, colourLands()[5]);
    pc->setNextPlayer();
    EXPECT_TRUE(GameStateSaver::instance().isGameSaved());

    const auto firstWrite = std::find_if(store->ops.begin(), store->ops.end(),
                                         [](const auto& op) { return op.kind == 's' && isSavedGameKey(op.key); });
    ASSERT_NE(firstWrite, store->ops.end());
    for (const auto& [key, value] : old) {
        if (key.rfind("saved_", 0) == 0) continue;  // the seat shuffle is overwritten, not deleted
        const bool deletedFirst = std::any_of(store->ops.begin(), firstWrite,
                                              [&](const auto& op) { return op.kind == 'd' && op.key == key; });
        EXPECT_TRUE(deletedFirst) << key;
    }
    const auto now = savedKeys();
    for (const char* stale : {"PLAYER_CASH3", "PLAYER_CASH2", "PLAYER_OWNED_VALUE3", "PLAYER_POSITION3"})
        EXPECT_EQ(now.count(stale), 0u) << stale;
    for (int id : {colourLands()[0], colourLands()[1], colourLands()[2]})
        EXPECT_EQ(now.count(GameStateSaver::key(GameStateSaver::LandMemoryKeys::LAND_OWNER_ID, id)), 0u) << id;
}

TEST_F(SavedGame, AnOnlineGameLeavesASavedSoloGameUntouched) {
    open();
    playSomeOfAGame();
    close();

    open();
    const auto before = savedKeys();
    store->ops.clear();
    auto& gm = GameManager::instance();
    gm.newOnlineGame();
    sceneReloaded();
    EXPECT_FALSE(GameStateSaver::instance().isGameSaved());
    EXPECT_FALSE(GameLoader::continueGame());
    gm.numberOfPlayers = 3;
    PawnController::humanId() = 0;
    gm.setupPlayers();
    pc->prepareGame();

    const auto lands = colourLands();
    player(0).buy(0, lands[0]);
    player(0).changeHouseCount(lands[0], 2);
    player(1).buy(0, lands[1]);
    player(1).mortgage(lands[1]);
    player(2).setInJail(true);
    player(2).declareBankrupt();
    tycoon::PawnController::getPlayer(0)->moveDone();
    pc->setCurrentPlayerId(0);
    pc->turnCompleted(0);
    hb->runFrames(2);
    tycoon::InputManager::simulatedClickButton() = "EndTurnButton";
    hb->runFrames(1);
    GameStateSaver::instance().removeSavedGame();  // the end screen of the online game

    for (const auto& op : store->ops) EXPECT_FALSE(isSavedGameKey(op.key)) << op.kind << " " << op.key;
    EXPECT_EQ(savedKeys(), before);
    gm.isOnline = false;
    EXPECT_TRUE(GameStateSaver::instance().isGameSaved());
}

}  // namespace

namespace {

TEST_F(SavedGame, AnEndedGameIsNotMarkedSavedAgainByItsLastTurn) {
    open();
    newGame(2);
    pc->setNextPlayer();
    ASSERT_TRUE(GameStateSaver::instance().isGameSaved());
    const int loser = robot();
    player(loser).declareBankrupt();
    GameStateSaver::instance().removeSavedGame();  // the end screen opens
    // The rest of the losing seat's turn.
    pc->turnCompleted(loser);
    pc->setNextPlayer();
    hb->runFrames(3);
    EXPECT_FALSE(GameStateSaver::instance().isGameSaved());
    EXPECT_FALSE(e->prefs().hasKey("CURRENT_PLAYER_ID"));
}

}  // namespace

// A save written in the last bankruptcy of its game, or one whose bankrupt marks leave one seat
// or none, is over: continued, it ends at once with its end screen and the save is gone, so it
// does not come back stuck at every start. A save whose current seat is out goes on with the next.
TEST_F(SavedGame, ASavedGameThatIsOverEndsWhenContinuedAndABankruptCurrentSeatPassesTheTurn) {
    using Keys = GameStateSaver::PlayerMemoryKeys;
    const struct {
        const char* what;
        std::vector<int> bankrupt;  // seats marked out, by their distance from the human's seat
        bool over;
        bool won;
    } cases[] = {
        {"every robot out", {1, 2}, true, true},
        {"the human out", {0}, true, false},
        {"every seat out", {0, 1, 2}, true, false},
        {"the current robot out", {1}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        newGame(3);
        const int players = 3;
        pc->setCurrentPlayerId((human() + 1) % players);
        pc->setNextPlayer();
        pc->setCurrentPlayerId((human() + 1) % players);
        GameStateSaver::instance().saveCurrentPlayerId((human() + 1) % players);
        for (int d : c.bankrupt) e->prefs().setInt(GameStateSaver::key(Keys::PLAYER_IS_BANKRUPT, (human() + d) % players), 1);
        close();

        open();
        ASSERT_TRUE(GameLoader::continueGame());
        EXPECT_EQ(shown(menu->popups.winLooseMenu), c.over);
        EXPECT_EQ(GameStateSaver::instance().isGameSaved(), !c.over) << "an ended game leaves no save";
        if (c.over) {
            EXPECT_EQ(menu->popups.winLooseMenu->getComponent<tycoon::WinLooseMenuScript>()->getOrdering().size(), 3u);
            const auto* end = menu->popups.winLooseMenu->getComponent<tycoon::WinLooseMenuScript>();
            ASSERT_NE(end->title, nullptr);
            EXPECT_EQ(end->title->text, c.won ? "YOU WON" : "GAME OVER");
        } else {
            EXPECT_EQ(PawnController::getCurrentPlayerIndex(), (human() + 2) % players) << "the next seat in play";
        }
        close();
    }
}
