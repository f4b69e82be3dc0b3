#pragma once
// A board for the square and group tests: the shipped board's 40 squares under a controller,
// piece templates with bodies (each tagged with its kind), and four pawns whose panels hold an
// icon per square, so the tests can see which cards a panel shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/PrefsStore.h"
#include "game/board/BoardData.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/presentation/BoardPiecesScript.h"
#include "game/ui/GameMenuController.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/players/PawnScript.h"
#include "game/setup/GameManager.h"
#include "game/turn/PawnController.h"
#include "game/ui/CardIconScript.h"
#include "game/ui/InfoPanelScript.h"

namespace board_testing {

struct BoardFixture : ::testing::Test {
    std::vector<std::string> debugLines;  // outlives the engine, which logs at shutdown
    engine::Engine e{11};
    engine::HeadlessBackend hb{e};
    engine::GameObject* boardObject = nullptr;
    tycoon::LandsController* lands = nullptr;
    tycoon::PawnController* pc = nullptr;
    // cardRenderers[seat][id]: the renderer of that seat's card for square id, on while shown.
    std::vector<std::vector<engine::Component*>> cardRenderers;

    void SetUp() override {
        engine::log::setSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Debug) debugLines.emplace_back(line);
        });
        const tycoon::BoardLoad data = tycoon::loadBoard(tycoon::boardFile());
        ASSERT_TRUE(data.ok()) << data.error;

        boardObject = &e.createObject("Board");
        lands = &boardObject->addComponent<tycoon::LandsController>();
        boardObject->addComponent<tycoon::BoardPiecesScript>();  // the pieces follow the squares
        e.createObject("GameMenu").addComponent<tycoon::GameMenuController>();  // and the panels
        for (int id = 0; id < 40; ++id) {
            engine::GameObject& square = e.createObject(std::to_string(id), &boardObject->transform());
            square.transform().setLocalPosition({static_cast<float>(id), 0.0f, 0.0f});
            square.transform().setEulerAngles({0.0f, 90.0f, 0.0f});
            tycoon::applySquare(data.squares[static_cast<size_t>(id)], square.addComponent<tycoon::LandScript>());
        }
        for (size_t seat = 0; seat < 4; ++seat) lands->ownerMarks[seat] = &piece("Mark" + std::to_string(seat));
        lands->mortgageBlock = &piece("MortgageBlock");
        lands->houseObject = &piece("House");
        lands->hotelObject = &piece("Hotel");

        engine::GameObject& controller = e.createObject("PawnController");
        pc = &controller.addComponent<tycoon::PawnController>();
        cardRenderers.resize(4);
        for (size_t seat = 0; seat < 4; ++seat) {
            engine::GameObject& pawn = e.createObject("Pawn" + std::to_string(seat));
            pc->pawns[seat] = &pawn.addComponent<tycoon::PawnScript>();
            auto& panel = e.createObject("Panel" + std::to_string(seat)).addComponent<tycoon::InfoPanelScript>();
            for (int id = 0; id < 40; ++id) {
                engine::GameObject& icon = e.createObject("Icon" + std::to_string(id));
                auto& card = icon.addComponent<tycoon::CardIconScript>();
                card.meshRenderer = &icon.addComponent<engine::Component>();
                card.meshRenderer->setEnabled(false);
                panel.landIcons.push_back(&card);
                cardRenderers[seat].push_back(card.meshRenderer);
            }
            pc->pawns[seat]->infoPanel = &panel;
        }
        hb.runFrames(1);  // the squares read their ids, the controller gathers them
    }

    void TearDown() override { engine::log::setSink(nullptr); }

    engine::GameObject& piece(const std::string& kind) {
        engine::GameObject& t = e.activeScene().createTemplate(kind);
        t.tag = kind;
        t.addComponent<engine::Rigidbody>();
        t.addComponent<engine::BoxCollider>();
        t.setActive(false);
        return t;
    }

    tycoon::LandScript& land(int id) { return *tycoon::LandsController::getLand(id); }

    // The pieces standing on a square: its children named by its id that are not destroyed.
    std::vector<engine::GameObject*> pieces(int id) {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* ch : land(id).transform().children())
            if (!ch->gameObject().isDestroyed() && ch->gameObject().name == std::to_string(id))
                out.push_back(&ch->gameObject());
        return out;
    }
    int piecesTagged(int id, const std::string& tag) {
        int n = 0;
        for (engine::GameObject* p : pieces(id)) n += p->tag == tag;
        return n;
    }

    engine::PrefsStore& prefs() { return e.prefs(); }
};

}  // namespace board_testing
