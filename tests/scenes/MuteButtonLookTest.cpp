// The sound switch on the game screen: a touch on it (through the interface camera) mutes and
// unmutes the game, and its picture shows which.
#include <gtest/gtest.h>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/PrefsStore.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/presentation/MuteButtonScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/setup/GameManager.h"
#include "game/setup/Registry.h"
#include "game/turn/PawnController.h"
#include "game/ui/InputManager.h"
#include "scenes/Scenes.h"

namespace {

// The touch takes the path of a real one: the button's world position is projected through the
// interface camera and the pointer goes down and up there. Each result is then read in three
// places: the sound state, the stored preference and the material on the button.
TEST(MuteButtonLook, ATouchOnTheHudButtonMutesAndUnmutesAndItsPictureFollows) {
    engine::Engine e{21};
    engine::HeadlessBackend hb{e};
    scenes::registerAll(e);
    tycoon::GameManager::instance().numberOfPlayers = 4;
    tycoon::PawnController::humanId() = 0;
    ASSERT_TRUE(e.loadSceneNow(scenes::kGame));
    hb.runFrames(2);
    ASSERT_NE(tycoon::SoundEffects::instance(), nullptr);
    // Sets a known start. The loop below expects its first touch to mute, so the sound has to be
    // on before it.
    tycoon::SoundEffects::instance()->turnOnSound();

    engine::GameObject* button = e.find("MuteButton");
    ASSERT_NE(button, nullptr);
    const auto* script = button->getComponent<tycoon::MuteButtonScript>();
    const auto* picture = button->getComponent<engine::MeshRenderer>();
    ASSERT_TRUE(script && picture && script->soundOnIcon && script->soundOffIcon);
    EXPECT_NE(script->soundOnIcon->mainTexture, script->soundOffIcon->mainTexture) << "two pictures";
    // One frame lets the button's picture catch up with the sound just turned on.
    hb.runFrames(1);
    EXPECT_EQ(picture->sharedMaterial(), script->soundOnIcon);

    const engine::Camera& ui = *e.find("UICamera")->getComponent<engine::Camera>();
    const glm::vec2 at = glm::vec2(ui.worldToScreenPoint(button->transform().position()));
    engine::Input& input = engine::Input::of(e);
    // The order matters: each touch flips the state left by the one before, on to muted and then
    // muted to on.
    for (const bool mutedAfter : {true, false}) {
        SCOPED_TRACE(mutedAfter ? "muting" : "unmuting");
        input.pointerDown(1, at);
        hb.runFrames(1);
        input.pointerUp(1, at);
        hb.runFrames(1);
        EXPECT_EQ(tycoon::SoundEffects::soundOn(), !mutedAfter);
        // The default of -1 is neither expected value, so a preference that was never written
        // fails in both passes.
        EXPECT_EQ(e.prefs().getInt("isMuted", -1), mutedAfter ? 1 : 0);
        EXPECT_EQ(picture->sharedMaterial(), mutedAfter ? script->soundOffIcon : script->soundOnIcon);
    }
}

}  // namespace
