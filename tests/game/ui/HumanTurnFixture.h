#pragma once
// The rules table with the game scene's popups and heads-up buttons, the human in seat 0 on
// turn, and the game's sounds, for the human's turn through its screens.
#include <algorithm>
#include <string>
#include <vector>

#include "../robot/RobotFixture.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "game/presentation/SoundEffects.h"
#include "scenes/Sounds.h"

namespace testing_support {

struct HumanTurnFixture : RobotFixture {
    void SetUp() override {
        RobotFixture::SetUp();
        scenes::addSoundEffects(e.activeScene());
        e.createObject("Input").addComponent<tycoon::InputManager>();
        seat(4);
        tycoon::Registry::setInt("isDouble", 0);
        pc->setCurrentPlayerId(0);
    }

    tycoon::GameMenuController::Popups& popups() { return menu->popups; }
    // Which of the three heads-up buttons show, as "roll", "end", "bankrupt" joined by spaces.
    std::string turnButtons() const {
        std::string out;
        const std::pair<const char*, engine::GameObject*> buttons[] = {
            {"roll", menu->rollButton}, {"end", menu->endTurnButton}, {"bankrupt", menu->bankruptButton}};
        for (const auto& [name, button] : buttons)
            if (button->activeSelf()) out += (out.empty() ? "" : " ") + std::string(name);
        return out;
    }
    // The human's pawn stops on a square.
    void landOn(int landId) {
        tycoon::PawnController::getPlayer(0)->setPosition(landId);
        player(0).doLandAction(landId);
        hb.runFrames(2);
    }
    // Presses a button through the input dispatch, as a touch would, and lets the turn go on
    // to its next stop.
    void press(const std::string& button) {
        tycoon::InputManager::simulatedClickButton() = button;
        hb.runFrames(3);
    }
    // The same, returning the clips the press made heard.
    std::vector<const engine::AudioClip*> pressHeard(const std::string& button) {
        hb.runFor(3.0);  // earlier sounds have ended
        tycoon::InputManager::simulatedClickButton() = button;
        hb.runFrames(1);
        auto heard = engine::Audio::of(e).playingClips();
        hb.runFrames(2);
        return heard;
    }
    static bool has(const std::vector<const engine::AudioClip*>& clips, engine::AudioClip* tycoon::SoundEffects::*which) {
        return std::find(clips.begin(), clips.end(), tycoon::SoundEffects::clip(which)) != clips.end();
    }
};

}  // namespace testing_support
