// A framebuffer that keeps its picture is drawn again only where the picture changed: each
// picture drawn so must equal the same scene drawn whole by a renderer that never saw it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/ReferenceImage.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// Runs one scene through a list of changes while a single target lives for the whole test. After
// each change that target draws a frame, then a new target is attached to the same engine and
// captures the scene as it stands, and the two images are compared with no tolerance. The engine
// then goes back to the long-lived target for the next change. Nothing is undone between cases, so
// each one starts from what the earlier ones left.
constexpr int kW = 320, kH = 180;
constexpr int kUiLayer = 5;

// A board camera over a lit floor with a cube, a see-through pane in front of it, a shadowed
// label and a picture; an interface camera without depth over it with a panel and its text.
struct Scene {
    Engine e{3};
    Camera* board = nullptr;
    MeshRenderer* cube = nullptr;
    MeshRenderer* pane = nullptr;
    TextMesh* label = nullptr;
    MeshRenderer* panel = nullptr;
    TextMesh* panelText = nullptr;
    // The SpriteRenderer is given a bare pointer, so the scene holds the sprite for as long as it
    // may be drawn.
    std::shared_ptr<Sprite> checksSprite;

    Scene() {
        board = &e.createObject("Board").addComponent<Camera>();
        board->transform().setLocalPosition({0, 3, -5});
        board->transform().setEulerAngles({30, 0, 0});
        board->backgroundColor = {0.1f, 0.12f, 0.18f, 1};
        // Clears bit 5 alone, while the interface camera's mask has that bit alone, so no object
        // is drawn by both cameras.
        board->cullingMask = ~(1u << kUiLayer);
        auto& sun = e.createObject("Sun").addComponent<Light>();
        sun.transform().setEulerAngles({50, -30, 0});
        mesh("Floor", Mesh::plane(), {0.3f, 0.5f, 0.3f, 1}, {0, 0, 0}, true).transform().setLocalScale({8, 1, 8});
        cube = &mesh("Cube", Mesh::cube(), {0.9f, 0.45f, 0.1f, 1}, {-0.6f, 0.5f, 0}, true);
        cube->transform().setEulerAngles({0, 30, 0});
        pane = &mesh("Pane", Mesh::quad(), {0.2f, 0.4f, 1.0f, 0.5f}, {-0.2f, 0.6f, -1.2f});
        pane->sharedMaterial()->transparent = true;
        label = &e.createObject("Label").addComponent<TextMesh>();
        label->text = "Board 120";
        label->characterSize = 0.3f;
        label->shadow = true;
        // Lies flat 0.02 above the floor's y = 0, so that the two do not share a depth.
        label->transform().setLocalPosition({0.8f, 0.02f, -0.5f});
        label->transform().setEulerAngles({90, 0, 0});
        Image checks(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if ((x + y) % 2) checks.at(x, y)[0] = 255;
        auto& picture = e.createObject("Picture").addComponent<SpriteRenderer>();
        // 8 pixels at 8 pixels a unit make a picture one unit wide, centred on its object by the
        // 0.5 pivot.
        checksSprite = Sprite::create("checks", Texture::fromImage(checks), {0, 0, 8, 8}, {0.5f, 0.5f}, 8.0f);
        picture.sprite = checksSprite.get();
        picture.transform().setLocalPosition({1.5f, 0.8f, 0.5f});

        auto& ui = e.createObject("UICamera").addComponent<Camera>();
        ui.orthographic = true;
        ui.orthographicSize = 0.5f;
        ui.depth = 1;
        ui.depthTest = false;
        // Leaves the colour alone, so the board's picture stays wherever the interface draws
        // nothing.
        ui.clearFlags = CameraClearFlags::Depth;
        ui.cullingMask = 1u << kUiLayer;
        ui.transform().setLocalPosition({0, 0, -10});
        panel = &mesh("Panel", Mesh::quad(), {0.95f, 0.9f, 0.8f, 0.9f}, {-0.55f, 0.3f, 0});
        panel->sharedMaterial()->transparent = true;
        // The view is 1 unit high over 180 pixels, so the panel covers 0.5 * 180 = 90 by 45 pixels
        // of the 320 by 180 picture.
        panel->transform().setLocalScale({0.5f, 0.25f, 1});
        panel->gameObject().layer = kUiLayer;
        panelText = &e.createObject("PanelText").addComponent<TextMesh>();
        panelText->text = "15.00M";
        panelText->characterSize = 0.08f;
        panelText->color = {0.1f, 0.1f, 0.1f, 1};
        // Without a depth test the interface is drawn far to near, so the text must be nearer the
        // camera at z = -10 than the panel at z = 0 to come out on top.
        panelText->transform().setLocalPosition({-0.55f, 0.3f, -0.01f});
        panelText->gameObject().layer = kUiLayer;
    }

    // Gives each object a material of its own, so recolouring one leaves the others as they are.
    // The layer is not set here: interface objects get theirs from the caller.
    MeshRenderer& mesh(const std::string& name, std::shared_ptr<const Mesh> m, glm::vec4 color, glm::vec3 at, bool lit = false) {
        auto& obj = e.createObject(name);
        obj.transform().setLocalPosition(at);
        return obj.addComponent<MeshRenderer>(std::move(m), Material::create(color, lit));
    }
};

TEST(RenderDamage, EachChangeDrawnWhereItChangedGivesThePictureDrawnWhole) {
    Scene s;
    auto kept = testsupport::makeTarget(kW, kH);
    ASSERT_TRUE(kept);
    kept->renderFrame(s.e);
    kept->renderFrame(s.e);  // the first frame starts the components

    struct Case {
        const char* what;
        std::function<void()> change;
        bool small;  // changes a small part of the picture, so fewer draws than a whole frame
    };
    // Order matters: the cube has to be moved before it is hidden, or the move would change
    // nothing visible. The lambdas hold the scene by reference.
    const std::vector<Case> cases = {
        {"nothing", [] {}, true},
        {"the panel's figure", [&] { s.panelText->text = "14.50M"; }, true},
        {"the cube moved behind the pane", [&] { s.cube->transform().setLocalPosition({-0.3f, 0.5f, 0.2f}); }, false},
        {"the pane recoloured", [&] { s.pane->material().color = {1, 0.2f, 0.2f, 0.6f}; }, false},
        {"the label turned", [&] { s.label->transform().setEulerAngles({90, 90, 0}); }, false},
        {"the cube hidden", [&] { s.cube->gameObject().setActive(false); }, false},
        {"a die appears", [&] { s.mesh("Die", Mesh::cube(), {1, 1, 1, 1}, {0.4f, 0.3f, 0.6f}, true).transform().setLocalScale(glm::vec3(0.3f)); }, false},
        {"the panel moved", [&] { s.panel->transform().setLocalPosition({-0.5f, 0.28f, 0}); }, false},
        {"the board camera moved", [&] { s.board->transform().setLocalPosition({0.2f, 3, -5}); }, false},
    };
    for (const Case& c : cases) {
        c.change();
        const Image drawn = kept->renderFrame(s.e, 0.0f);
        // Read straight after the frame, since the count is that of this renderer's latest frame.
        const int draws = kept->renderer().stats().drawCalls;
        auto fresh = testsupport::makeTarget(kW, kH);
        ASSERT_TRUE(fresh);
        fresh->attach(s.e);
        const Image whole = fresh->capture(s.e);
        const int wholeDraws = fresh->renderer().stats().drawCalls;
        const testsupport::ImageDiff d = testsupport::compareImages(drawn, whole, 0);
        // A mean of absolute differences is zero only if no value differs, so comparing with
        // exactly 0.0 is sound here.
        EXPECT_EQ(d.meanAbsDiff, 0.0) << c.what << ": " << d.differingFraction * 100 << " % of pixels differ";
        if (c.small) {
            // The halving is in whole numbers: against 9 draws for the whole picture, 9 / 2 = 4
            // allows at most 3.
            EXPECT_LT(draws, wholeDraws / 2) << c.what;
        }
        // The fresh target took the engine for its capture and goes away at the end of this pass,
        // so the kept one must have it back before the next change.
        kept->attach(s.e);
    }
}

}  // namespace
