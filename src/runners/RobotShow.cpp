#include "runners/RobotShow.h"

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "game/session/GamePath.h"
#include "game/players/AbstractPlayer.h"
#include "game/players/PawnScript.h"
#include "game/robot/RobotTable.h"
#include "game/setup/GameManager.h"
#include "game/setup/GameStarter.h"
#include "game/turn/PawnController.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/WinLooseMenuScript.h"
#include "scenes/Scenes.h"

namespace runners {

namespace {
tycoon::AbstractPlayer* modelOf(int seat) {
    tycoon::PawnScript* pawn = tycoon::PawnController::getPlayer(seat);
    return pawn ? pawn->getModel() : nullptr;
}
}  // namespace

// Counts the turns as the game passes them on.
struct RobotShow::State : tycoon::GameListener {
    engine::Engine* engine = nullptr;
    int players = 4;
    int turns = 0;
    void onTurnPassed(int, int) override { ++turns; }
};

RobotShow::RobotShow(std::unique_ptr<State> state) : state_(std::move(state)) {
    tycoon::GamePath::current().addListener(*state_);
}

RobotShow::~RobotShow() {
    engine::EngineScope scope(*state_->engine);
    tycoon::GamePath::current().removeListener(*state_);
}

std::unique_ptr<RobotShow> RobotShow::start(engine::Engine& engine, int players, std::string* error, int humanSeat) {
    scenes::registerAll(engine);
    engine.loadSceneNow(scenes::kGame);
    engine.frame(1.0f / 30.0f);  // first frame: square ids from their names, the board gathered
    tycoon::PawnController* pc = tycoon::PawnController::instance();
    if (!pc || !scenes::boardError().empty()) {
        if (error) *error = scenes::boardError().empty() ? "the game scene has no turn controller" : scenes::boardError();
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->engine = &engine;
    state->players = players;
    tycoon::RobotTable table;
    table.players = players;
    table.initialCash = tycoon::GameManager::instance().initialCash;
    table.humanSeat = humanSeat;
    tycoon::GameStarter::robotTable(table, tycoon::GameStarter::Start::Later);
    // The game names three robots (the fourth seat is a human's); a table of four robots tells
    // its two of the same name apart by number, on the panels too.
    bool renamed = false;
    for (int seat = 0; seat < players; ++seat)
        for (int other = 0; other < seat; ++other) {
            tycoon::AbstractPlayer* a = modelOf(seat);
            tycoon::AbstractPlayer* b = modelOf(other);
            if (a && b && a->playerName == b->playerName) {
                a->playerName += " 2";
                renamed = true;
            }
        }
    if (renamed) pc->prepareGame();
    // The first roll half a second after the board shows, as in a game a person starts.
    tycoon::GameStarter::startSoon();
    return std::unique_ptr<RobotShow>(new RobotShow(std::move(state)));
}

int RobotShow::turnsPlayed() const { return state_->turns; }

bool RobotShow::finished() const {
    if (tycoon::PawnController::humanId() < 0) return tycoon::isRobotGameOver();
    const tycoon::GameMenuController* menu = tycoon::GameMenuController::instance();
    return menu && menu->popups.winLooseMenu && menu->popups.winLooseMenu->activeInHierarchy();
}

int RobotShow::winner() const {
    // The human's end screen may come with more than one seat left: the first of its ranking.
    if (tycoon::PawnController::humanId() >= 0)
        return finished() ? tycoon::WinLooseMenuScript::rankSeats(state_->players).front() : -1;
    int left = 0, last = -1;
    for (int seat = 0; seat < state_->players; ++seat) {
        tycoon::PawnScript* pawn = tycoon::PawnController::getPlayer(seat);
        if (pawn && pawn->getModel() && !pawn->getModel()->getIsBankrupt()) {
            ++left;
            last = seat;
        }
    }
    return left == 1 ? last : -1;
}

bool RobotShow::piecesAtRest() const {
    for (const tycoon::LandScript* land : tycoon::LandsController::getLands()) {
        if (!land) continue;
        for (const engine::Transform* piece : land->transform().children()) {
            const auto* body = piece->gameObject().getComponent<engine::Rigidbody>();
            if (body && glm::length(body->velocity()) > 0.02f) return false;
        }
    }
    return true;
}

}  // namespace runners
