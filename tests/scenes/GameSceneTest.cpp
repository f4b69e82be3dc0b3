/*
 * Loads the game scene on a headless engine and checks what it holds: sounds or silence, the
 * squares against the board file, the pawns, where pieces come to rest, and the empty scene a
 * broken file leaves. The order is the same throughout: register the scenes, load the game scene,
 * run one frame, and only then read the controllers through their static instances. Tests of one
 * scene share a fixture; those that compare two runs build a new engine for each.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/board/BoardData.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/players/PawnScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"
#include "game/turn/TimeController.h"
#include "scenes/Scenes.h"
#include "scenes/Sounds.h"

namespace {

namespace fs = std::filesystem;
using tycoon::LandsController;

// The backend is built on the engine, so it is declared after it and destroyed before it. Setup
// only registers the scenes: each test loads the scene itself, which lets one of them change the
// environment first.
struct BoardScene : ::testing::Test {
    engine::Engine e{3};
    engine::HeadlessBackend hb{e};

    void SetUp() override {
        scenes::registerAll(e);
    }
};

// Robot games build silent; that is a matter of their engine alone, the next one has its sounds.
TEST(SilentScenes, HaveNoClipsAndPlayNothingOnlyOnTheirOwnEngine) {
    // The silent round comes first on purpose: if silence were kept outside the engine, the second
    // round would find its clips missing.
    for (const bool silent : {true, false}) {
        engine::Engine e{3};
        engine::HeadlessBackend hb{e};
        scenes::registerAll(e);
        // Has to come before the load, since the clips are looked at as the load left them.
        if (silent) scenes::buildSilent(e);
        ASSERT_TRUE(e.loadSceneNow(scenes::kGame));
        hb.runFrames(1);
        tycoon::SoundEffects* fx = tycoon::SoundEffects::instance();
        ASSERT_NE(fx, nullptr);
        ASSERT_NE(tycoon::PawnController::instance(), nullptr);
        EXPECT_EQ(fx->showPawnInOrder == nullptr, silent);
        EXPECT_EQ(tycoon::PawnController::instance()->pawns[0]->stepSound == nullptr, silent);
        // The scene may already be playing something, so the second round compares the count
        // before and after. In the silent round the clip is null, and playing it must add nothing.
        const int before = engine::Audio::of(e).playingCount();
        tycoon::SoundEffects::playSound(fx->showPawnInOrder);
        EXPECT_EQ(engine::Audio::of(e).playingCount() - before, silent ? 0 : 1) << silent;
        if (silent) {
            EXPECT_EQ(before, 0);
        }
    }
}

TEST_F(BoardScene, BuildsTheBoardFromTheShippedFile) {
    ASSERT_TRUE(e.loadSceneNow(scenes::kGame));
    hb.runFrames(1);
    EXPECT_EQ(scenes::boardError(), "");
    EXPECT_EQ(scenes::checkBoard(), "");

    ASSERT_NE(LandsController::instance(), nullptr);
    EXPECT_EQ(LandsController::instance()->gameObject().name, "Board");
    // Read a second time, apart from the scene, so that the squares are compared with the file
    // itself. The size check below guards the indexing by id.
    const tycoon::BoardLoad data = tycoon::loadBoard(tycoon::boardFile());
    ASSERT_TRUE(data.ok());
    const auto& lands = LandsController::getLands();
    ASSERT_EQ(lands.size(), 40u);
    for (int id = 0; id < 40; ++id) {
        const tycoon::LandScript& l = *lands[static_cast<size_t>(id)];
        EXPECT_EQ(l.id, id);
        EXPECT_EQ(l.gameObject().name, std::to_string(id));
        EXPECT_EQ(l.titleEnglish, data.squares[static_cast<size_t>(id)].titleEnglish);
        EXPECT_EQ(l.type, data.squares[static_cast<size_t>(id)].type);
        EXPECT_EQ(l.price, data.squares[static_cast<size_t>(id)].price);
    }
    EXPECT_EQ(LandsController::getLand(10)->tax, data.squares[10].tax);

    // A step leaving square k moves one unit along k's side.
    for (int k = 0; k < 40; ++k) {
        // The modulo closes the ring: from square 39 the step leads to square 0, along -x. A
        // corner belongs to the side that leaves it, so square 10 already steps along +x.
        // Comparing vectors checks direction and length together.
        const glm::vec3 step = lands[static_cast<size_t>((k + 1) % 40)]->transform().position() -
                               lands[static_cast<size_t>(k)]->transform().position();
        const glm::vec3 side = k < 10 ? glm::vec3(0, 0, 1) : k < 20 ? glm::vec3(1, 0, 0) : k < 30 ? glm::vec3(0, 0, -1)
                                                                                                    : glm::vec3(-1, 0, 0);
        EXPECT_NEAR(glm::length(step - side), 0.0f, 1e-5f) << "leaving " << k;
    }

    const LandsController& board = *LandsController::instance();
    for (engine::GameObject* t : {board.ownerMarks[0], board.ownerMarks[1], board.ownerMarks[2], board.ownerMarks[3],
                                  board.mortgageBlock, board.houseObject, board.hotelObject}) {
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->isTemplate()) << t->name;
        EXPECT_NE(t->getComponent<engine::Rigidbody>(), nullptr) << t->name;
        EXPECT_NE(t->getComponent<engine::BoxCollider>(), nullptr) << t->name;
    }

    ASSERT_NE(tycoon::PawnController::instance(), nullptr);
    EXPECT_NE(tycoon::TimeController::instance(), nullptr);
    for (int seat = 0; seat < 4; ++seat) {
        // No game has been started here, so the pawns exist but are inactive and stand on square
        // 0.
        tycoon::PawnScript* pawn = tycoon::PawnController::getPlayer(seat);
        ASSERT_NE(pawn, nullptr);
        EXPECT_EQ(pawn->gameObject().name, "Pawn" + std::to_string(seat));
        EXPECT_FALSE(pawn->gameObject().activeSelf());
        EXPECT_EQ(pawn->getCurrentPosition(), 0);
    }
    // A pawn jumped along the ring keeps its place on square 0's spot of each square.
    tycoon::PawnScript& pawn = *tycoon::PawnController::getPlayer(1);
    // The offset is compared in world axes, unturned, although square 23 lies on another side. By
    // the steps above it is 10 along x and 7 along z from square 0, and the pawn must have moved
    // by just that.
    const glm::vec3 offset = pawn.transform().position() - lands[0]->transform().position();
    pawn.setPosition(23);
    EXPECT_NEAR(glm::length(pawn.transform().position() - lands[23]->transform().position() - offset), 0.0f, 1e-4f);
}

// Every piece of the board placed in one frame, as continuing a saved game does: where each one
// stands after a moment and after 6 s, drawn (the pieces fall) or not (they are put down).
struct PlacedPiece {
    // Names the square and the piece's place among its children, so that the two runs can be
    // matched piece by piece.
    std::string what;
    glm::vec3 soon, late;
    bool resting;
};
std::vector<PlacedPiece> placeEveryPiece(bool drawn) {
    engine::Engine e{3};
    engine::HeadlessBackend hb{e};
    // An empty callback is enough to make the engine count as drawn. It is set before anything is
    // placed, because placing is what differs.
    if (drawn) e.onRender = [] {};
    scenes::registerAll(e);
    // EXPECT rather than ASSERT, as a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(e.loadSceneNow(scenes::kGame));
    hb.runFrames(1);
    int k = 0;
    for (tycoon::LandScript* l : LandsController::getLands()) {
        if (!tycoon::isOwnable(l->type)) continue;
        // k counts ownable squares only and deals them to the four seats in turn. Among Land
        // squares, k = 7 is mortgaged by seat 3, while k = 5 goes to seat 1 and passes 2 to the
        // house count. Other ownable types are always mortgaged.
        l->buy(k % 4);
        // No fourth house: in slot 3 it overhangs the next square's first house or block, and
        // is left to fall off its edge.
        if (l->type != tycoon::LandType::Land || k % 7 == 0) l->mortgage(k % 4);
        else l->changeHouseCount(std::array{1, 2, 3, 5}[static_cast<size_t>(k % 4)]);
        ++k;
    }
    std::vector<PlacedPiece> pieces;
    // No frame runs between the placing and this reading, so a dropped piece is still in the air.
    for (tycoon::LandScript* l : LandsController::getLands())
        for (engine::Transform* t : l->transform().children())
            pieces.push_back({"square " + std::to_string(l->id) + " piece " + std::to_string(t->siblingIndex()), t->position(), {}, false});
    hb.runFor(6.0);
    size_t i = 0;
    for (tycoon::LandScript* l : LandsController::getLands())
        for (engine::Transform* t : l->transform().children()) {
            // The second walk takes squares and children in the same order, so i pairs each piece
            // with its first reading. A lost piece leaves i short of the total, which the check
            // below reports.
            if (i >= pieces.size()) break;
            pieces[i].late = t->position();
            // Every child of a square needs a Rigidbody here.
            pieces[i++].resting = t->gameObject().getComponent<engine::Rigidbody>()->isSleeping();
        }
    EXPECT_EQ(i, pieces.size());
    return pieces;
}

// The pieces must all come to rest on the board, none pushed through it, the placed ones where
// the fallen ones settle and at once.
TEST(BoardPieces, PlacedAtOnceWhereDroppedOnesComeToRest) {
    const std::vector<PlacedPiece> dropped = placeEveryPiece(true);
    const std::vector<PlacedPiece> placed = placeEveryPiece(false);
    EXPECT_GT(dropped.size(), 28u);
    // Fatal, because the loop indexes both lists with the same i.
    ASSERT_EQ(placed.size(), dropped.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(placed[i].what);
        ASSERT_EQ(placed[i].what, dropped[i].what);
        for (const PlacedPiece* p : {&dropped[i], &placed[i]}) {
            EXPECT_TRUE(p->resting);
            // A piece pushed through the board would end below 0, and one thrown up or stacked too
            // high above 1.
            EXPECT_GT(p->late.y, 0.0f);
            EXPECT_LT(p->late.y, 1.0f);
        }
        EXPECT_GT(dropped[i].soon.y, dropped[i].late.y + 0.1f) << "still falling";
        // Exact equality: six seconds of physics must not move a piece that was put down.
        EXPECT_EQ(placed[i].soon, placed[i].late) << "put down in place";
        // A mark and a block dropped together start inside one another and push apart a little.
        EXPECT_NEAR(glm::length(placed[i].late - dropped[i].late), 0.0f, 0.04f);
    }
}

TEST_F(BoardScene, ABrokenBoardFileLeavesTheSceneEmptyAndSaysWhy) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("tycoon-scene-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(dir / "board.json") << "{\"squares\": []}";
    // Copied, because setenv may invalidate the pointer from getenv. The optional tells a variable
    // that was unset from one that was set but empty.
    std::optional<std::string> saved;
    if (const char* old = std::getenv("TYCOON_ASSETS")) saved = old;
    ::setenv("TYCOON_ASSETS", dir.c_str(), 1);

    const std::string expected = (dir / "board.json").string() + ": must list 40 squares, found 0";
    EXPECT_EQ(scenes::checkBoard(), expected);
    // The load itself still succeeds; the reason is reported through boardError, in the same words
    // checkBoard gives without a scene.
    ASSERT_TRUE(e.loadSceneNow(scenes::kGame));
    hb.runFrames(1);
    EXPECT_EQ(scenes::boardError(), expected);
    EXPECT_TRUE(e.activeScene().objects().empty());
    EXPECT_EQ(LandsController::instance(), nullptr);
    EXPECT_TRUE(LandsController::getLands().empty());

    // The environment belongs to the whole process, so later tests would otherwise look for their
    // board in the removed directory.
    if (saved) ::setenv("TYCOON_ASSETS", saved->c_str(), 1);
    else ::unsetenv("TYCOON_ASSETS");
    fs::remove_all(dir);
}

}  // namespace
