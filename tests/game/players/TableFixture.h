/*
 * Builds a table in code and captures the messages the rules send. SetUp lays the board, then
 * creates the controllers, pawns and panels, and runs one frame so that the components can
 * initialise themselves. After that seat() prepares a game, and player() and give() rely on it
 * having done so. The engine holds the objects, while the fixture keeps plain pointers to them.
 * The installed sender and the human seat are settings outside the fixture, so SetUp and TearDown
 * install and remove the one and seat() writes the other afresh.
 */
#pragma once
// A small table for rules tests: a board of 40 squares built by hand (so the tests do not depend
// on the shipped board's prices), four pawns with panels, and a recorder of sent messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/render/TextMesh.h"
#include "game/board/ChanceController.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/online/MessageSender.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/setup/GameManager.h"
#include "game/setup/Registry.h"
#include "game/turn/PawnController.h"
#include "game/turn/TimeController.h"
#include "game/ui/InfoPanelScript.h"
#include "game/ui/MiniInfoScript.h"
#include "game/presentation/BoardPiecesScript.h"
#include "game/ui/GameMenuController.h"

namespace testing_support {

// Stands in for the network: nothing is delivered, and each message is kept in sending order with
// a copy of its arguments.
struct RecordingSender : tycoon::MessageSender {
    struct Sent {
        std::string name;
        std::vector<tycoon::MessageArg> args;
    };
    std::vector<Sent> sent;
    void sendToOthers(const std::string& name, const std::vector<tycoon::MessageArg>& args) override {
        sent.push_back({name, args});
    }
    // The prefix keeps the two kinds of sending apart in one list: a message "x" sent to all is
    // recorded as "all:x", one sent to the others as plain "x".
    void sendToAll(const std::string& name, const std::vector<tycoon::MessageArg>& args) override {
        sent.push_back({"all:" + name, args});
    }
    // Drops the arguments, for tests that compare just the sequence of messages.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& s : sent) out.push_back(s.name);
        return out;
    }
};

// Board layout of the fixture: colour group g (0..7) at the ids below; 5/15/25/35 transports,
// 12/29 companies, 10 jail (fee 500), 0 start; everything else tax.
inline const std::vector<std::vector<int>> kGroups = {{1, 3}, {6, 8, 9}, {11, 13, 14}, {16, 18, 19},
                                                      {21, 23, 24}, {26, 27, 28}, {31, 32, 34}, {37, 39}};

struct TableFixture : ::testing::Test {
    // Declared before the backend, which is constructed from it and must be destroyed first.
    engine::Engine e{7};
    engine::HeadlessBackend hb{e};
    RecordingSender sender;
    tycoon::LandsController* lands = nullptr;
    tycoon::PawnController* pc = nullptr;
    std::vector<tycoon::InfoPanelScript*> panels;

    void SetUp() override {
        // Installed before the first object exists, so that a message sent during set-up already
        // reaches the recorder.
        tycoon::MessageSender::install(&sender);
        engine::GameObject& board = e.createObject("Board");
        lands = &board.addComponent<tycoon::LandsController>();
        board.addComponent<tycoon::BoardPiecesScript>();  // the pieces follow the squares
        e.createObject("GameMenu").addComponent<tycoon::GameMenuController>();  // and the panels
        for (int i = 0; i < 40; ++i) {
            // Squares are created in order under the board, so child index, name and id agree;
            // landAt() below relies on the index and the first frame on the name.
            engine::GameObject& sq = e.createObject(std::to_string(i), &board.transform());
            auto& land = sq.addComponent<tycoon::LandScript>();
            // Tax is the default for the whole ring, and the lines below change the type of the
            // special squares. What keeps it is 2, 4, 7, 17, 22, 33, 36 and 38. A retyped square
            // still carries a tax of 100 unless that is set too, as for the jail.
            land.type = tycoon::LandType::Tax;
            land.tax = 100;
            land.titleEnglish = "Square " + std::to_string(i);
        }
        // Goes through the board's children because the LandsController has not gathered the
        // squares until the first frame has run.
        auto landAt = [&](int id) -> tycoon::LandScript& {
            return *board.transform().child(id)->gameObject().getComponent<tycoon::LandScript>();
        };
        landAt(0).type = tycoon::LandType::Start;
        landAt(10).type = tycoon::LandType::Jail;
        landAt(10).tax = 500;
        // Gives 22 squares a colour group; the first and last groups have two squares, the others
        // three.
        for (int g = 0; g < 8; ++g)
            for (int id : kGroups[static_cast<size_t>(g)]) {
                auto& l = landAt(id);
                l.type = tycoon::LandType::Land;
                l.group = g;
                // Price and rent grow with the id, so no two of these squares share a value:
                // square 1 costs 1100 with rent 60, square 39 costs 4900 with rent 440. The house
                // figures are the same everywhere.
                l.price = 1000 + 100 * id;
                l.rent = 50 + 10 * id;
                l.housePrice = 155;
                l.houseRents = {300, 900, 2700, 4000, 5500};
            }
        for (int id : {5, 15, 25, 35}) {
            landAt(id).type = tycoon::LandType::Transport;
            landAt(id).price = 2000;
            landAt(id).rent = 250;
        }
        for (int id : {12, 29}) {
            landAt(id).type = tycoon::LandType::Company;
            landAt(id).price = 1500;
            landAt(id).rent = 40;
        }
        landAt(20).type = tycoon::LandType::Parking;
        landAt(30).type = tycoon::LandType::GoToJail;

        engine::GameObject& ctl = e.createObject("PawnController");
        pc = &ctl.addComponent<tycoon::PawnController>();
        ctl.addComponent<tycoon::TimeController>();
        ctl.addComponent<tycoon::ChanceController>();
        for (int i = 0; i < 4; ++i) {
            engine::GameObject& pawn = e.createObject("Pawn" + std::to_string(i));
            // Hidden before the script is added, so that its awake() waits until the pawn is first
            // shown.
            pawn.setActive(false);
            pc->pawns[static_cast<size_t>(i)] = &pawn.addComponent<tycoon::PawnScript>();
            pc->colors[static_cast<size_t>(i)] = glm::vec4(0.1f * static_cast<float>(i), 0.5f, 0.5f, 1.0f);

            engine::GameObject& panel = e.createObject("Panel" + std::to_string(i));
            auto& p = panel.addComponent<tycoon::InfoPanelScript>();
            p.cashValue = &e.createObject("Cash", &panel.transform()).addComponent<engine::TextMesh>();
            p.netWorthValue = &e.createObject("NetWorth", &panel.transform()).addComponent<engine::TextMesh>();
            p.title = &e.createObject("Title", &panel.transform()).addComponent<engine::TextMesh>();
            engine::GameObject& mini = e.createObject("MiniInfo", &panel.transform());
            // The text goes on first, so that it is already there when the MiniInfoScript joins
            // the same object.
            mini.addComponent<engine::TextMesh>();
            p.miniInfo = &mini.addComponent<tycoon::MiniInfoScript>();
            p.bankruptMarker = &e.createObject("Bankrupt", &panel.transform());
            p.bankruptMarker->setActive(false);
            pc->infoPanels[static_cast<size_t>(i)] = &p;
            panels.push_back(&p);
        }
        hb.runFrames(1);  // first frames: ids from names, the board gathered
    }

    // The installed pointer would outlive the sender, which is a member of this object, so it is
    // cleared before the fixture is destroyed.
    void TearDown() override { tycoon::MessageSender::install(nullptr); }

    // Seats every player (human at seat 0) with the game's starting cash, panels bound.
    void seat(int players = 4, bool online = false) {
        // The player count and the online flag have to be in place before setupPlayers() reads
        // them, and the players have to exist before prepareGame().
        auto& gm = tycoon::GameManager::instance();
        gm.numberOfPlayers = players;
        gm.isOnline = online;
        tycoon::PawnController::humanId() = 0;
        gm.setupPlayers();
        pc->prepareGame();
        hb.runFrames(1);
        // Drops what the set-up itself sent, so a test sees the messages of its own actions.
        sender.sent.clear();
    }

    // Needs seat() first and a seat that was filled, since neither the pawn nor its model is
    // checked for null.
    tycoon::AbstractPlayer& player(int seat) { return *tycoon::PawnController::getPlayer(seat)->getModel(); }
    // Usable once SetUp has run its frame; the id must be a square from 0 to 39.
    tycoon::LandScript& land(int id) { return *tycoon::LandsController::getLand(id); }
    // Gives a square to a seat through the rules, paying nothing.
    void give(int seat, int landId) { player(seat).buy(0, landId); }
};

}  // namespace testing_support
