// The renderer's pieces the board's look is made of: lathed and combined meshes, labels that turn
// to the viewer, soft shadows that follow what casts them, wrapped and shadowed text, and frames
// drawn straight into their target looking exactly as when drawn through the renderer's own
// framebuffer.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/ReferenceImage.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/UprightLabels.h"

using namespace engine;

namespace {

// Every triangle's winding agrees with its vertices' normals (faces point out).
int inwardTriangles(const Mesh& m) {
    int bad = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        const glm::vec3 face = glm::cross(b - a, c - a);
        const glm::vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
        if (glm::length(face) > 1e-9f && glm::dot(face, n) < 0) ++bad;
    }
    return bad;
}

TEST(RenderLook, LathedAndCombinedMeshesFaceOutwards) {
    auto vase = Mesh::lathe({{0.0f, 0.0f}, {0.5f, 0.0f}, {0.3f, 0.5f}, {0.4f, 1.0f}}, 12);
    ASSERT_TRUE(vase->isValid());
    EXPECT_EQ(inwardTriangles(*vase), 0);
    EXPECT_NEAR(vase->boundsMax().y, 1.0f, 1e-6f);
    EXPECT_NEAR(vase->boundsMax().x, 0.5f, 1e-6f);
    // A profile ending off the axis gets a flat cap facing up.
    int up = 0;
    for (const glm::vec3& n : vase->normals) up += n.y > 0.999f;
    EXPECT_GT(up, 12);

    // Two cubes, one of them mirrored: still one closed, outward-facing mesh.
    auto both = Mesh::combine({{Mesh::cube(), glm::translate(glm::mat4(1.0f), glm::vec3(2, 0, 0))},
                               {Mesh::cube(), glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1))}});
    ASSERT_TRUE(both->isValid());
    EXPECT_EQ(both->indices.size(), 2 * Mesh::cube()->indices.size());
    EXPECT_EQ(inwardTriangles(*both), 0);
    EXPECT_NEAR(both->boundsMax().x, 2.5f, 1e-6f);
    EXPECT_NEAR(both->boundsMin().x, -0.5f, 1e-6f);
}

TEST(RenderLook, ALabelTakesTheQuarterTurnNearestTheScreensUp) {
    struct Case {
        glm::vec3 screenUp;
        int quarter;
    };
    // Text up is +z before turning; a quarter turn takes +z to +x.
    for (const Case c : {Case{{0, 0, 1}, 0}, Case{{1, 0, 0.2f}, 1}, Case{{0.1f, 0, -1}, 2}, Case{{-1, 0, 0}, 3},
                         Case{{0.7f, 0, 0.71f}, 0}})
        EXPECT_EQ(UprightLabels::bestQuarter({0, 0, 1}, c.screenUp), c.quarter) << c.screenUp.x << "," << c.screenUp.z;

    Engine e(1);
    auto& cam = e.createObject("Camera").addComponent<Camera>();
    cam.transform().setLocalPosition({0, 10, 0});
    cam.transform().setEulerAngles({90, 90, 0});  // looking down, +x up the screen
    GameObject& labels = e.createObject("Labels");
    auto& upright = labels.addComponent<UprightLabels>();
    GameObject& label = e.createObject("Label", &labels.transform());
    upright.labels.push_back(&label.transform());
    e.frame(1.0f / 30);
    const glm::vec3 a = cam.worldToScreenPoint(label.transform().position());
    const glm::vec3 b = cam.worldToScreenPoint(label.transform().position() + label.transform().up());
    EXPECT_GT(b.y - a.y, 10.0f);
    EXPECT_NEAR(b.x, a.x, 1.0f);
    // Facing up: readable from above.
    EXPECT_NEAR(label.transform().forward().y, -1.0f, 1e-5f);
}

TEST(RenderLook, AShadowFollowsItsCasterFlatAndFadesWithHeight) {
    Engine e(1);
    e.onRender = [] {};  // shadows follow only while something draws the engine
    GameObject& die = e.createObject("Die");
    BlobShadow& shadow = BlobShadow::attach(die, 0.5f, 0.6f, 0.1f);
    die.transform().setLocalPosition({3, 0.1f, -2});
    die.transform().setEulerAngles({30, 40, 50});
    e.frame(1.0f / 30);
    const Transform& t = shadow.transform();
    EXPECT_NEAR(t.position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(t.position().z, -2.0f, 1e-5f);
    EXPECT_NEAR(t.position().y, 0.104f, 1e-4f);
    EXPECT_NEAR(t.up().y, 1.0f, 1e-5f);
    const float resting = shadow.gameObject().getComponent<MeshRenderer>()->material().color.a;
    EXPECT_NEAR(resting, 0.6f, 1e-5f);
    die.transform().setLocalPosition({3, 1.6f, -2});
    e.frame(1.0f / 30);
    const float raised = shadow.gameObject().getComponent<MeshRenderer>()->material().color.a;
    EXPECT_LT(raised, resting * 0.6f);
    EXPECT_GT(raised, 0.0f);
    die.transform().setLocalPosition({3, 10.0f, -2});
    e.frame(1.0f / 30);
    EXPECT_EQ(shadow.gameObject().getComponent<MeshRenderer>()->material().color.a, 0.0f);
}

// Headless nothing draws, so what only changes the picture waits; the first drawn frame
// catches up.
TEST(RenderLook, AShadowRestsWhileNothingDrawsAndCatchesUpOnceSomethingDoes) {
    Engine e(1);
    GameObject& die = e.createObject("Die");
    BlobShadow& shadow = BlobShadow::attach(die, 0.5f, 0.6f, 0.1f);
    e.frame(1.0f / 30);  // start() places it once
    ASSERT_FALSE(e.isDrawn());
    die.transform().setLocalPosition({3, 1.1f, -2});  // the shadow, its child, rises with it
    e.frame(1.0f / 30);
    EXPECT_NEAR(shadow.transform().position().y, 1.204f, 1e-4f) << "left alone headless";
    e.onRender = [] {};
    e.frame(1.0f / 30);
    EXPECT_NEAR(shadow.transform().position().y, 0.104f, 1e-4f) << "back on the floor";
}

TEST(RenderLook, LongTextWrapsBetweenWordsToItsWidth) {
    Engine e(1);
    auto& t = e.createObject("Text").addComponent<TextMesh>();
    t.text = "Chest: You have lost 1.00M in trades";
    t.characterSize = 0.5f;
    const float oneLine = t.layoutLocal().width;
    t.maxWidth = oneLine * 0.6f;
    const TextLayout lay = t.layoutLocal();
    EXPECT_GE(lay.lineWidths.size(), 2u);
    EXPECT_LE(lay.width, t.maxWidth + 1e-4f);
}

// The same frame drawn through the renderer's framebuffer (the first frame, before the target is
// known) and straight into the target (the frames after) is the same picture.
TEST(RenderLook, AFrameDrawnStraightIntoItsTargetLooksTheSame) {
    Engine e(1);
    auto target = testsupport::makeTarget(200, 120);
    ASSERT_TRUE(target);
    auto& cam = e.createObject("Camera").addComponent<Camera>();
    cam.transform().setLocalPosition({0, 1.5f, -4});
    cam.transform().setEulerAngles({15, 0, 0});
    e.createObject("Sun").addComponent<Light>().transform().setEulerAngles({50, -30, 0});
    auto& box = e.createObject("Box").addComponent<MeshRenderer>(Mesh::roundedBox({1, 1, 1}, 0.2f), Material::create({0.9f, 0.5f, 0.1f, 1}));
    box.transform().setEulerAngles({0, 30, 0});
    auto& label = e.createObject("Label").addComponent<TextMesh>();
    label.text = "Board";
    label.shadow = true;
    label.characterSize = 0.6f;
    label.transform().setLocalPosition({0, -0.9f, -0.6f});
    const Image first = target->renderFrame(e);
    const Image second = target->renderFrame(e);
    const testsupport::ImageDiff d = testsupport::compareImages(first, second, 0);
    ASSERT_TRUE(d.sameSize);
    EXPECT_EQ(d.differingFraction, 0.0);
    // The shadow shows below and right of the text's ink.
    int dark = 0;
    for (int y = 80; y < 118; ++y)
        for (int x = 40; x < 160; ++x) dark += testsupport::pixel(second, x, y).r < 30 && testsupport::pixel(second, x, y).b < 60;
    EXPECT_GT(dark, 20);
}

}  // namespace

// A picture painted on demand: nothing is painted until it is drawn, the renderer keeps its copy
// and lets the pixels go, and a picture shown again after long unseen is painted again.
TEST(RenderLook, APaintedPictureIsPaintedWhenDrawnAndLetGoOnceUploaded) {
    Engine e(1);
    auto target = testsupport::makeTarget(64, 64);
    ASSERT_TRUE(target);
    auto& cam = e.createObject("Camera").addComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 0.5f;
    cam.transform().setLocalPosition({0, 0, -5});
    cam.backgroundColor = {0, 0, 0, 1};
    int paints = 0;
    auto texture = Texture::painted(8, 8, [&](Image& img) {
        ++paints;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                std::uint8_t* p = img.at(x, y);
                p[0] = 230;
                p[1] = 20;
                p[2] = 40;
                p[3] = 255;
            }
    });
    auto sprite = Sprite::create("Red", texture);
    EXPECT_EQ(texture->width(), 8);
    EXPECT_FALSE(texture->holdsPixels());
    auto& shown = e.createObject("Picture").addComponent<SpriteRenderer>();
    shown.sprite = sprite.get();
    shown.size = {1.0f, 1.0f};
    const Image frame = target->renderFrame(e);
    EXPECT_EQ(paints, 1);
    EXPECT_FALSE(texture->holdsPixels()) << "the GL holds it now";
    const std::uint8_t* middle = frame.at(32, 32);
    EXPECT_GT(middle[0], 200);
    EXPECT_LT(middle[1], 60);
    // Hidden for a long while, its copy is dropped; shown again, it is painted again.
    shown.gameObject().setActive(false);
    for (int i = 0; i < 700; ++i) target->renderFrame(e);
    shown.gameObject().setActive(true);
    const Image again = target->renderFrame(e);
    EXPECT_EQ(paints, 2);
    EXPECT_GT(again.at(32, 32)[0], 200);
}
