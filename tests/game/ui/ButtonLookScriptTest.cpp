// A button of the game scene answers the mouse: it lights up under a resting mouse, dips while
// held (not while a popup has locked the input), and settles back; once settled it changes nothing, so the window draws no new picture.
#include <gtest/gtest.h>

#include "engine/backend/HeadlessBackend.h"
#include "engine/backend/PictureSignature.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/ui/ButtonLookScript.h"
#include "game/ui/InputManager.h"
#include "scenes/Scenes.h"

namespace {

TEST(ButtonLook, LightsUnderTheMouseDipsWhileHeldAndThenDrawsNothingNew) {
    engine::Engine e{3};
    engine::HeadlessBackend hb{e};
    e.onRender = [] {};  // as a window would: the look runs only while the engine is drawn
    scenes::registerAll(e);
    ASSERT_TRUE(e.loadSceneNow(scenes::kGame));
    hb.runFrames(2);
    engine::GameObject& button = *e.find("MuteButton");
    const auto& look = *button.getComponent<tycoon::ButtonLookScript>();
    const engine::Camera& ui = *e.find("UICamera")->getComponent<engine::Camera>();
    const glm::vec2 on = glm::vec2(ui.worldToScreenPoint(button.transform().position()));
    const glm::vec2 off = on + glm::vec2(0.0f, 200.0f);
    engine::Input& input = engine::Input::of(e);
    const auto settled = [&] {
        const std::uint64_t before = engine::pictureSignature(e);
        hb.runFrames(3);
        return engine::pictureSignature(e) == before;
    };
    ASSERT_TRUE(settled()) << "the scene at rest draws the same picture";

    const struct {
        const char* what;
        std::function<void()> act;
        float state;
    } steps[] = {
        {"mouse over it", [&] { input.pointerHover(on); }, 1.0f},
        {"mouse elsewhere", [&] { input.pointerHover(off); }, 0.0f},
        {"mouse over it again", [&] { input.pointerHover(on); }, 1.0f},
        {"held", [&] { input.pointerLeave(); input.pointerDown(1, on); }, -1.0f},
        // A popup the press opened locks the input: the button behind it rests.
        {"held while a popup locks the input", [&] { tycoon::InputManager::isLocked() = true; }, 0.0f},
        {"held once the popup has gone", [&] { tycoon::InputManager::isLocked() = false; }, -1.0f},
        {"let go and the mouse gone", [&] { input.pointerUp(1, on); }, 0.0f},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        hb.runFrames(12);
        EXPECT_EQ(look.state(), s.state);
        EXPECT_EQ(look.highlight->enabled(), s.state != 0.0f) << "the highlight is off at rest";
        EXPECT_TRUE(settled()) << "a settled button draws no new picture";
    }
    EXPECT_EQ(tycoon::InputManager::hoveredObject(), "");
}

}  // namespace
