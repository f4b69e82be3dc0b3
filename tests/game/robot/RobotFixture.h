#pragma once
// The rules table of the player tests with the popups the robots open, and a recorder of the
// game's event lines. Seat 0 is the human unless the table is seated with robots only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../players/TableFixture.h"
#include "game/events/EventLog.h"
#include "game/players/RobotPlayer.h"
#include "game/robot/AbstractBehaviour.h"
#include "game/robot/BusinessConsultant.h"
#include "game/robot/PropertyCounter.h"
#include "game/robot/RobotTable.h"
#include "game/robot/StandardBehaviour.h"
#include "game/setup/TimerUtil.h"
#include "game/trade/TradeWatcher.h"
#include "game/ui/AuctionMenuScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/InputManager.h"
#include "game/setup/GameStarter.h"
#include "scenes/Popups.h"

namespace testing_support {

struct LoggedLine {
    std::string type;
    int seat = -1;
    std::map<std::string, tycoon::EventField::Value> fields;
    tycoon::EventLog::CashChanges changes{};

    int num(const std::string& key) const { return static_cast<int>(std::get<std::int64_t>(fields.at(key))); }
    std::string str(const std::string& key) const { return std::get<std::string>(fields.at(key)); }
    bool flag(const std::string& key) const { return std::get<bool>(fields.at(key)); }
};

struct RobotFixture : TableFixture {
    tycoon::GameMenuController* menu = nullptr;
    std::vector<LoggedLine> lines;

    void SetUp() override {
        TableFixture::SetUp();
        tycoon::InputManager::clickedButton().clear();
        menu = &scenes::buildPopups(e.activeScene());
        hb.runFrames(1);
        tycoon::EventLog::install([this](std::string_view type, int seat, const std::vector<tycoon::EventField>& fields,
                                         const tycoon::EventLog::CashChanges& changes) {
            LoggedLine line{std::string(type), seat, {}, changes};
            for (const auto& f : fields) line.fields[std::string(f.key)] = f.value;
            lines.push_back(std::move(line));
        });
    }
    void TearDown() override {
        tycoon::EventLog::clear();
        tycoon::PawnController::humanId() = 0;
        TableFixture::TearDown();
    }

    // Robots in every seat, no local human.
    void seatRobotsOnly(int players = 4) {
        tycoon::GameStarter::robotTable({.players = players}, tycoon::GameStarter::Start::Later);
        hb.runFrames(1);
    }
    tycoon::RobotPlayer& robot(int s) { return dynamic_cast<tycoon::RobotPlayer&>(player(s)); }
    // The seat's consultant with the standard character, so no draw picks one.
    tycoon::BusinessConsultant& consultant(int s) {
        tycoon::BusinessConsultant& c = robot(s).businessConsultant();
        c.setBehaviour(std::make_unique<tycoon::StandardBehaviour>());
        return c;
    }
    tycoon::AuctionMenuScript& auction() { return *menu->popups.auctionMenu->getComponent<tycoon::AuctionMenuScript>(); }
    bool shown(engine::GameObject* popup) const { return popup && popup->activeSelf(); }
    // Makes seat s the seat on turn, standing on square position.
    void onTurn(int s, int position) {
        pc->setCurrentPlayerId(s);
        tycoon::PawnController::getPlayer(s)->setPosition(position);
    }
    void press(const std::string& button) {
        tycoon::InputManager::clickedButton() = button;
        hb.runFrames(1);
        tycoon::InputManager::clickedButton().clear();
    }
    std::vector<LoggedLine> linesOf(const std::string& type) const {
        std::vector<LoggedLine> out;
        for (const auto& l : lines)
            if (l.type == type) out.push_back(l);
        return out;
    }
};

}  // namespace testing_support
