// Offscreen pictures of small scenes: lighting and text against a reference, camera order and
// layers, disabled renderers, the GUI pass and anti-aliasing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Gui.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/ReferenceImage.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

using namespace engine;
using testsupport::near;
using testsupport::pixel;

namespace {

constexpr int kW = 320, kH = 180;
constexpr int kUiLayer = 5;

Camera& addCamera(Engine& e, glm::vec3 at, glm::vec4 background = {0, 0, 1, 1}) {
    auto& cam = e.createObject("MainCamera").addComponent<Camera>();
    cam.transform().setLocalPosition(at);
    cam.backgroundColor = background;
    return cam;
}

MeshRenderer& addMesh(Engine& e, std::shared_ptr<const Mesh> mesh, glm::vec4 color, glm::vec3 at, bool lit = false) {
    auto& obj = e.createObject("Mesh");
    obj.transform().setLocalPosition(at);
    return obj.addComponent<MeshRenderer>(std::move(mesh), Material::create(color, lit));
}

TEST(RenderScene, LitCubeAndTextMatchTheirReference) {
    Engine e(1);
    auto target = testsupport::makeTarget(kW, kH);
    ASSERT_TRUE(target);
    Camera& cam = addCamera(e, {0, 2.2f, -4}, {0.1f, 0.12f, 0.18f, 1});
    cam.transform().setEulerAngles({25, 0, 0});
    auto& sun = e.createObject("Sun").addComponent<Light>();
    sun.color = {1, 1, 1, 1};
    sun.transform().setEulerAngles({50, -30, 0});
    MeshRenderer& cube = addMesh(e, Mesh::cube(), {0.9f, 0.45f, 0.1f, 1}, {0, 0.4f, 0}, true);
    cube.transform().setEulerAngles({0, 35, 0});
    auto& label = e.createObject("Label").addComponent<TextMesh>();
    label.text = "Tycoon Магнат";
    label.characterSize = 0.45f;
    label.color = {1, 1, 0.85f, 1};
    label.transform().setLocalPosition({0, -0.75f, -1});
    label.transform().setEulerAngles({15, 0, 0});

    const Image img = target->renderFrame(e);
    EXPECT_TRUE(testsupport::matchesReference(img, "lit_cube_text"));

    // The face turned more to the light (right) is brighter than the other (left), both the
    // cube's hue.
    const auto lit = pixel(img, 176, 80), shaded = pixel(img, 146, 80);
    EXPECT_GT(lit.r + lit.g, shaded.r + shaded.g + 40) << "lit " << lit.r << "," << lit.g << " shaded " << shaded.r;
    EXPECT_GT(shaded.r, shaded.b);
    // Text ink shows on the lower part of the picture.
    int bright = 0;
    for (int y = 120; y < 170; ++y)
        for (int x = 40; x < 280; ++x) bright += pixel(img, x, y).g > 180;
    EXPECT_GT(bright, 150);
}

TEST(RenderScene, InterfaceCameraDrawsOverBoardCameraAndEachKeepsToItsLayers) {
    Engine e(1);
    auto target = testsupport::makeTarget(kW, kH);
    ASSERT_TRUE(target);
    Camera& board = addCamera(e, {0, 0, -5});
    board.cullingMask = ~(1u << kUiLayer);
    Camera& ui = e.createObject("UICamera").addComponent<Camera>();
    ui.orthographic = true;
    ui.orthographicSize = 0.5f;
    ui.clearFlags = CameraClearFlags::Depth;
    ui.cullingMask = 1u << kUiLayer;
    ui.depth = 1;
    ui.transform().setLocalPosition({0, 0, -10});

    // A red cube filling the board camera's middle, and a green interface square on the left,
    // farther from its camera than the cube is from the board camera.
    addMesh(e, Mesh::cube(), {1, 0, 0, 1}, {0, 0, -2}).transform().setLocalScale({4, 1, 1});
    MeshRenderer& button = addMesh(e, Mesh::quad(), {0, 1, 0, 1}, {-0.5f, 0, 0});
    button.transform().setLocalScale({0.4f, 0.4f, 1});
    button.gameObject().layer = kUiLayer;

    Image img = target->renderFrame(e);
    const int leftX = kW / 2 - static_cast<int>(0.5f * kH);  // x = -0.5 in interface units
    EXPECT_TRUE(near(pixel(img, leftX, kH / 2), 0, 255, 0)) << "the interface square is on top";
    EXPECT_TRUE(near(pixel(img, kW / 2, kH / 2), 255, 0, 0)) << "the board shows where the interface is empty";
    EXPECT_TRUE(near(pixel(img, 5, 5), 0, 0, 255));

    // The board camera drawn last clears over the interface.
    board.depth = 2;
    img = target->renderFrame(e);
    EXPECT_TRUE(near(pixel(img, leftX, kH / 2), 255, 0, 0));

    // Neither camera draws the other's layer.
    board.depth = 0;
    ui.setEnabled(false);
    img = target->renderFrame(e);
    EXPECT_TRUE(near(pixel(img, leftX, kH / 2), 255, 0, 0));
}

// An interface camera without a depth test draws far to near, whatever is opaque or blended and
// whatever the creation order; one mesh carries parts of several colours, drawn in its order.
TEST(RenderScene, AnInterfaceWithoutDepthTestDrawsFarToNearAndMeshesCarryTheirPartsColours) {
    Engine e(1);
    auto target = testsupport::makeTarget(kW, kH);
    ASSERT_TRUE(target);
    Camera& ui = addCamera(e, {0, 0, -10}, {0, 0, 0, 1});
    ui.orthographic = true;
    ui.orthographicSize = 0.5f;
    ui.depthTest = false;
    // Made near to far: the near blue square first, the far red one after it.
    addMesh(e, Mesh::quad(), {0, 0, 1, 1}, {0, 0, 0}).transform().setLocalScale({0.2f, 0.2f, 1});
    addMesh(e, Mesh::quad(), {1, 0, 0, 1}, {0, 0, 1}).transform().setLocalScale({0.6f, 0.6f, 1});
    // One mesh: a green square under a white one (its later part), tinted by nothing.
    auto two = Mesh::combine({{Mesh::quad(), glm::translate(glm::mat4(1.0f), glm::vec3(0.6f, 0, 0)), {0, 1, 0, 1}},
                              {Mesh::quad(), glm::translate(glm::mat4(1.0f), glm::vec3(0.6f, 0, 0)) *
                                                 glm::scale(glm::mat4(1.0f), glm::vec3(0.3f, 0.3f, 1))}});
    ASSERT_EQ(two->colors.size(), two->positions.size());
    addMesh(e, two, {1, 1, 1, 1}, {0, 0, 0.5f}).transform().setLocalScale({0.5f, 0.5f, 1});
    const Image img = target->renderFrame(e);
    EXPECT_TRUE(near(pixel(img, kW / 2, kH / 2), 0, 0, 255)) << "the near square covers the far one";
    EXPECT_TRUE(near(pixel(img, kW / 2 - 40, kH / 2), 255, 0, 0));
    const int partX = kW / 2 + static_cast<int>(0.3f * kH);  // x = 0.3 in interface units
    EXPECT_TRUE(near(pixel(img, partX, kH / 2), 255, 255, 255)) << "the later part on top";
    EXPECT_TRUE(near(pixel(img, partX, kH / 2 + 30), 0, 255, 0)) << "the first part in its own colour";
    // Plain parts make a plain mesh.
    EXPECT_TRUE(Mesh::combine({{Mesh::quad()}, {Mesh::cube()}})->colors.empty());
}

TEST(RenderScene, DisabledOrHiddenRendererDrawsNothing) {
    Engine e(1);
    auto target = testsupport::makeTarget(kW, kH);
    ASSERT_TRUE(target);
    addCamera(e, {0, 0, -3});
    MeshRenderer& r = addMesh(e, Mesh::sphere(), {1, 0, 0, 1}, {0, 0, 0});

    Image img = target->renderFrame(e);
    ASSERT_TRUE(near(pixel(img, kW / 2, kH / 2), 255, 0, 0));
    const int drawn = target->renderer().stats().drawCalls;
    EXPECT_EQ(drawn, 1);

    r.setEnabled(false);
    img = target->renderFrame(e);
    EXPECT_TRUE(near(pixel(img, kW / 2, kH / 2), 0, 0, 255));
    EXPECT_EQ(target->renderer().stats().drawCalls, 0);

    r.setEnabled(true);
    r.gameObject().setActive(false);
    img = target->renderFrame(e);
    EXPECT_TRUE(near(pixel(img, kW / 2, kH / 2), 0, 0, 255));

    r.gameObject().setActive(true);
    img = target->renderFrame(e);
    EXPECT_TRUE(near(pixel(img, kW / 2, kH / 2), 255, 0, 0));
}

struct FpsPanel : Component {
    void onGUI() override { gui::box({10, 10, 180, 20}, "FPS: 30.00"); }
};

TEST(RenderScene, GuiPassDrawsOverTheFrameAtTopLeftPixelRects) {
    Engine e(1);
    auto target = testsupport::makeTarget(kW, kH);
    ASSERT_TRUE(target);
    addCamera(e, {0, 0, -3}, {1, 1, 1, 1});
    e.createObject("Panel").addComponent<FpsPanel>();

    const Image img = target->renderFrame(e);
    const auto inside = pixel(img, 15, 26);  // near the box's bottom-left, top-left origin
    EXPECT_LT(inside.r, 120) << "the box is dark";
    EXPECT_TRUE(near(pixel(img, 15, 40), 255, 255, 255)) << "below the box the frame shows";
    EXPECT_TRUE(near(pixel(img, 15, kH - 26), 255, 255, 255)) << "y counts down from the top";
    int ink = 0;
    for (int y = 11; y < 29; ++y)
        for (int x = 60; x < 140; ++x) ink += pixel(img, x, y).r > 150;
    EXPECT_GT(ink, 20) << "the caption is drawn in the box";
}

TEST(RenderScene, AntiAliasingSettingTakesEffectAtTheNextFrame) {
    Engine e(1);
    auto target = testsupport::makeTarget(kW, kH);
    ASSERT_TRUE(target);
    addCamera(e, {0, 0, -3}, {0, 0, 0, 1});
    MeshRenderer& r = addMesh(e, Mesh::quad(), {1, 1, 1, 1}, {0, 0, 0});
    r.transform().setEulerAngles({0, 0, 17});

    auto partial = [](const Image& img) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const int v = pixel(img, x, y).r;
                n += v > 20 && v < 235;
            }
        return n;
    };
    const int hard = partial(target->renderFrame(e));
    EXPECT_EQ(target->renderer().samples(), 0);
    EXPECT_EQ(hard, 0);

    QualitySettings::of(e).antiAliasing = 2;
    const int smooth = partial(target->renderFrame(e));
    EXPECT_EQ(target->renderer().samples(), 2);
    EXPECT_GT(smooth, 50);

    QualitySettings::of(e).antiAliasing = 8;  // more than llvmpipe offers: the most it has
    target->renderFrame(e);
    EXPECT_GE(target->renderer().samples(), 2);
    EXPECT_LE(target->renderer().samples(), 8);

    QualitySettings::of(e).antiAliasing = 0;
    EXPECT_EQ(partial(target->renderFrame(e)), 0);
}

// A 2x2 picture: red top-left, green top-right, blue bottom-left, white bottom-right.
std::shared_ptr<Texture> quadrants() {
    Image img(2, 2);
    const std::uint8_t colors[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) img.at(i % 2, i / 2)[c] = colors[i][c];
    auto t = Texture::fromImage(img);
    t->filterMode = FilterMode::Point;
    return t;
}

TEST(RenderScene, TexturesAndSpritesShowThePictureUprightAtTheirPivot) {
    Engine e(1);
    auto target = testsupport::makeTarget(kW, kH);
    ASSERT_TRUE(target);
    Camera& cam = addCamera(e, {0, 0, -10}, {0, 0, 0, 1});
    cam.orthographic = true;
    cam.orthographicSize = 1;  // two units high
    auto& quad = e.createObject("Picture");
    quad.transform().setLocalPosition({-1, 0, 0});
    quad.transform().setLocalScale({1.6f, 1.6f, 1});
    quad.addComponent<MeshRenderer>(Mesh::quad(), Material::create(quadrants(), false));
    auto sprite = Sprite::create("q", quadrants(), Rect{0, 0, 2, 2}, {0, 0}, 2.0f);  // 1x1 unit, pivot bottom-left
    auto& sr = e.createObject("Sprite").addComponent<SpriteRenderer>();
    sr.sprite = sprite.get();
    sr.transform().setLocalPosition({0.5f, -0.5f, 0});

    const Image img = target->renderFrame(e);
    // The quad spans x -1.8..-0.2 and y -0.8..0.8; 90 pixels per unit around (160, 90).
    auto at = [&](float x, float y) { return pixel(img, static_cast<int>(160 + x * 90), static_cast<int>(90 - y * 90)); };
    EXPECT_TRUE(near(at(-1.4f, 0.4f), 255, 0, 0)) << "top-left of the picture at the top-left";
    EXPECT_TRUE(near(at(-0.6f, 0.4f), 0, 255, 0));
    EXPECT_TRUE(near(at(-1.4f, -0.4f), 0, 0, 255));
    EXPECT_TRUE(near(at(-0.6f, -0.4f), 255, 255, 255));
    // The sprite's bottom-left corner sits at its object's position.
    EXPECT_TRUE(near(at(0.75f, 0.25f), 255, 0, 0));
    EXPECT_TRUE(near(at(1.25f, -0.25f), 255, 255, 255));
    EXPECT_TRUE(near(at(0.4f, 0.0f), 0, 0, 0)) << "left of the pivot is empty";
    sr.flipX = true;
    const Image flipped = target->renderFrame(e);
    EXPECT_TRUE(near(pixel(flipped, static_cast<int>(160 + 0.75f * 90), static_cast<int>(90 - 0.25f * 90)), 0, 255, 0));
}

// Glyph pages let their pixels go once uploaded and paint them again from the glyphs: a glyph
// added after that, and a new GL context that must upload every page afresh, both draw what a
// page kept whole would.
TEST(RenderScene, TextDrawsTheSameAfterTheGlyphPagesWereLetGo) {
    Engine e(1);
    addCamera(e, {0, 0, -3}, {0, 0, 0, 1});
    auto& label = e.createObject("Label").addComponent<TextMesh>();
    label.text = "Tycoon";
    label.characterSize = 0.4f;
    Image added, fresh;
    {
        auto target = testsupport::makeTarget(kW, kH);
        ASSERT_TRUE(target);
        target->renderFrame(e);
        label.text = "Tycoon \u046e\u0471 Ж";  // glyphs no page holds yet
        added = target->renderFrame(e);
    }
    auto target = testsupport::makeTarget(kW, kH);
    ASSERT_TRUE(target);
    fresh = target->renderFrame(e);
    int ink = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = kW / 2; x < kW; ++x) ink += pixel(added, x, y).r > 128;
    EXPECT_GT(ink, 100) << "the added glyphs show";
    EXPECT_EQ(added.pixels, fresh.pixels);
}

// A picture from a source is painted when a renderer first uploads it, not before; its pixels go
// once uploaded, and a new GL context gets the same picture painted again.
TEST(RenderScene, APictureFromASourceIsPaintedWhenFirstDrawnAndLetGo) {
    Engine e(1);
    addCamera(e, {0, 0, -3}, {0, 0, 0, 1});
    int painted = 0;
    auto texture = std::make_shared<Texture>();
    texture->setImageSource(4, 2, [&painted](Image& image) {
        ++painted;
        for (int x = 0; x < image.width; ++x)
            for (int y = 0; y < image.height; ++y) {
                std::uint8_t* p = image.at(x, y);
                p[x < 2 ? 0 : 2] = 255;  // red left, blue right
                p[3] = 255;
            }
    });
    EXPECT_EQ(texture->width(), 4) << "the size is known before the pixels";
    EXPECT_EQ(texture->height(), 2);
    auto& quad = e.createObject("Picture").addComponent<MeshRenderer>(Mesh::quad(), Material::create(texture, false));
    quad.transform().setLocalScale({2, 1, 1});
    quad.gameObject().setActive(false);
    Image first, again;
    {
        auto target = testsupport::makeTarget(kW, kH);
        ASSERT_TRUE(target);
        target->renderFrame(e);
        EXPECT_EQ(painted, 0) << "nothing painted while nobody shows it";
        quad.gameObject().setActive(true);
        first = target->renderFrame(e);
        target->renderFrame(e);
        EXPECT_EQ(painted, 1);
        EXPECT_EQ(texture->image().pixels.size(), 32u) << "asked for after the upload: painted again";
        EXPECT_EQ(painted, 2);
        texture->releasePixels();
    }
    auto target = testsupport::makeTarget(kW, kH);
    ASSERT_TRUE(target);
    again = target->renderFrame(e);
    EXPECT_EQ(painted, 3);
    EXPECT_TRUE(near(pixel(first, kW / 2 - 40, kH / 2), 255, 0, 0));
    EXPECT_TRUE(near(pixel(first, kW / 2 + 40, kH / 2), 0, 0, 255));
    EXPECT_EQ(first.pixels, again.pixels);
    texture->setImage(Image(1, 1, 0, 255, 0, 255));
    texture->releasePixels();
    EXPECT_EQ(texture->image().pixels.size(), 4u) << "a picture set by hand drops the source and is kept";
    EXPECT_EQ(painted, 3);
}

// Shaders built once are kept in a file and taken from there by the next renderer, which draws
// the same picture; a file the GL refuses (damaged, or another GL's) is said once, built over
// and written again.
TEST(RenderScene, BuiltShadersAreKeptAndADamagedCopyIsBuiltAgain) {
    Engine e(1);
    addCamera(e, {0, 2, -4}, {0.1f, 0.1f, 0.2f, 1}).transform().setEulerAngles({25, 0, 0});
    e.createObject("Sun").addComponent<Light>().transform().setEulerAngles({50, -30, 0});
    addMesh(e, Mesh::cube(), {0.9f, 0.45f, 0.1f, 1}, {0, 0.4f, 0}, true).transform().setEulerAngles({0, 35, 0});
    auto& label = e.createObject("Label").addComponent<TextMesh>();
    label.text = "Tycoon";
    label.transform().setLocalPosition({0, -0.75f, -1});
    const auto dir = std::filesystem::temp_directory_path() / "tycoon_shader_cache";
    std::filesystem::remove_all(dir);
    const auto file = dir / "shaders.bin";
    const auto read = [&file] {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const auto draw = [&] {
        std::string error;
        auto target = OffscreenTarget::create(kW, kH, &error, file);
        EXPECT_TRUE(target) << error;
        return target ? target->renderFrame(e) : Image();
    };
    std::vector<std::string> said;
    log::setSink([&](LogLevel, std::string_view line) { said.emplace_back(line); });
    const Image built = draw();
    const std::string kept = read();
    if (kept.empty()) {
        log::setSink(nullptr);
        GTEST_SKIP() << "this GL offers no program binaries";
    }
    EXPECT_EQ(kept.rfind("tycoon shaders 1\n", 0), 0u);
    const Image loaded = draw();
    EXPECT_TRUE(said.empty()) << said.front();
    EXPECT_EQ(loaded.pixels, built.pixels);

    std::string damaged = kept;
    for (size_t k = damaged.size() / 2; k < damaged.size(); ++k) damaged[k] = static_cast<char>(damaged[k] ^ 0x5a);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
    const Image rebuilt = draw();
    log::setSink(nullptr);
    EXPECT_EQ(said, std::vector<std::string>{"render: the kept shaders are not for this GL; building them"});
    EXPECT_EQ(read().size(), kept.size()) << "written again whole";
    EXPECT_EQ(rebuilt.pixels, built.pixels);
    std::filesystem::remove_all(dir);
}

TEST(RenderScene, RenderToPngWritesTheFrame) {
    Engine e(1);
    addCamera(e, {0, 0, -3}, {0, 1, 0, 1});
    const auto path = std::filesystem::temp_directory_path() / "tycoon_render_to_png.png";
    std::string error;
    ASSERT_TRUE(renderToPng(e, 64, 32, path, &error)) << error;
    Image img;
    ASSERT_TRUE(loadPng(path, img, &error)) << error;
    EXPECT_EQ(img.width, 64);
    EXPECT_EQ(img.height, 32);
    EXPECT_TRUE(near(pixel(img, 10, 10), 0, 255, 0));
    std::filesystem::remove(path);
    e.frame(1.0f / 30);  // the engine goes on without its target
    EXPECT_FALSE(renderToPng(e, 64, 32, "/nonexistent-folder/x.png", &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
