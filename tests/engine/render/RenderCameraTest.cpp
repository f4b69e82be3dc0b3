// Camera maths: screen points to rays and back, for perspective and orthographic cameras and
// for viewports that cover part of the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/ReferenceImage.h"
#include "engine/render/Screen.h"

using namespace engine;

namespace {

// Distance along the ray to an axis box, or -1 when it misses.
float hitBox(const Ray& r, glm::vec3 lo, glm::vec3 hi) {
    // Keeps the stretch of the ray that lies between both planes of each axis. Starting at 0 drops
    // boxes behind the origin and gives 0 for an origin inside the box. From z = -6 straight along
    // +z, a box from z = 1 to 2 leaves 7 to 8, so the result is 7.
    float t0 = 0, t1 = std::numeric_limits<float>::max();
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to these planes would divide by almost zero. It either stays between
        // them, and the axis sets no limit, or it misses altogether.
        if (std::abs(r.direction[a]) < 1e-9f) {
            if (r.origin[a] < lo[a] || r.origin[a] > hi[a]) return -1;
            continue;
        }
        float n = (lo[a] - r.origin[a]) / r.direction[a], f = (hi[a] - r.origin[a]) / r.direction[a];
        // With a negative direction the ray meets the hi plane first, so the two distances trade
        // places.
        if (n > f) std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
    }
    return t0 <= t1 ? t0 : -1;
}

TEST(RenderCamera, RayThroughTheDrawnPixelsOfAnObjectHitsIt) {
    Engine e(1);
    auto target = testsupport::makeTarget(320, 180);
    ASSERT_TRUE(target);
    auto& cam = e.createObject("Cam").addComponent<Camera>();
    cam.transform().setLocalPosition({1, 2, -6});
    cam.transform().setEulerAngles({15, -8, 0});
    // A white box on black lets the red channel alone tell drawn pixels from background, split at
    // 128.
    cam.backgroundColor = {0, 0, 0, 1};
    auto& box = e.createObject("Box");
    box.transform().setLocalPosition({-0.8f, 0.6f, 1.5f});
    box.transform().setLocalScale({1.2f, 0.8f, 1.0f});
    box.addComponent<MeshRenderer>(Mesh::cube(), Material::create({1, 1, 1, 1}, false));
    // The box is scaled and moved but not turned, so position plus or minus half the scale gives
    // its world bounds: in x, -0.8 and 0.6 give -1.4 to -0.2.
    const glm::vec3 lo = box.transform().localPosition() - box.transform().localScale() * 0.5f;
    const glm::vec3 hi = box.transform().localPosition() + box.transform().localScale() * 0.5f;

    const Image img = target->renderFrame(e);
    int inside = 0, outside = 0, checked = 0;
    for (int y = 0; y < img.height; y += 3)
        for (int x = 0; x < img.width; x += 3) {
            const bool drawn = img.at(x, y)[0] > 128;
            // Picture rows count from the top; screen points from the bottom, at pixel centres.
            const Ray ray = cam.screenPointToRay(static_cast<float>(x) + 0.5f, static_cast<float>(img.height - y) - 0.5f);
            const bool hit = hitBox(ray, lo, hi) >= 0;
            if (drawn) {
                ++checked;
                inside += hit;
            } else {
                outside += hit;
            }
        }
    // Without this floor, an empty picture would pass the next check with 0 equal to 0.
    ASSERT_GT(checked, 20) << "the box is on screen";
    EXPECT_EQ(inside, checked) << "every drawn pixel's ray hits the box";
    EXPECT_LE(outside, checked / 10) << "rays beside it miss (edge pixels aside)";
}

struct CameraCase {
    const char* name;
    bool orthographic;
    Rect viewport;
};

class RenderCameraCases : public testing::TestWithParam<CameraCase> {};

TEST_P(RenderCameraCases, ScreenAndWorldPointsRoundTrip) {
    const CameraCase& c = GetParam();
    Engine e(1);
    // Nothing is rendered here, so the screen size the camera works with is set by hand.
    Screen::of(e).width = 1280;
    Screen::of(e).height = 720;
    auto& cam = e.createObject("Cam").addComponent<Camera>();
    cam.orthographic = c.orthographic;
    cam.orthographicSize = 3;
    cam.rect = c.viewport;
    cam.transform().setLocalPosition({2, 5, -7});
    cam.transform().setEulerAngles({30, 20, 5});
    // The z part is the depth, which must survive the round trip too. The point (100, 80) lies
    // outside both partial viewports, which start at x = 640 and x = 128, so the mapping has to
    // hold beyond their edges as well.
    for (glm::vec3 sp : {glm::vec3(100, 80, 4), glm::vec3(640, 360, 10), glm::vec3(1200, 700, 25)}) {
        const glm::vec3 world = cam.screenToWorldPoint(sp);
        const glm::vec3 back = cam.worldToScreenPoint(world);
        EXPECT_NEAR(back.x, sp.x, 1e-2f);
        EXPECT_NEAR(back.y, sp.y, 1e-2f);
        EXPECT_NEAR(back.z, sp.z, 1e-3f);
        // The ray through the point passes through that world position.
        const Ray r = cam.screenPointToRay(sp.x, sp.y);
        const glm::vec3 to = world - r.origin;
        // For unit vectors the length of the cross product is the sine of the angle between them.
        // It is also zero for opposite directions, so the dot product below checks that the point
        // lies ahead.
        EXPECT_NEAR(glm::length(glm::cross(glm::normalize(to), r.direction)), 0.0f, 1e-4f);
        EXPECT_GT(glm::dot(to, r.direction), 0.0f);
    }
}

// Each case's name ends up in its test's name, where GoogleTest accepts letters, digits and
// underscores, so new names need to keep to those.
INSTANTIATE_TEST_SUITE_P(Render, RenderCameraCases,
                         testing::Values(CameraCase{"perspective", false, {0, 0, 1, 1}},
                                         CameraCase{"orthographic", true, {0, 0, 1, 1}},
                                         CameraCase{"perspectiveRightHalf", false, {0.5f, 0, 0.5f, 1}},
                                         CameraCase{"orthographicInset", true, {0.1f, 0.2f, 0.6f, 0.5f}}),
                         [](const testing::TestParamInfo<CameraCase>& i) { return std::string(i.param.name); });

TEST(RenderCamera, InterfaceCameraOneUnitHighSpansTheScreenRatio) {
    Engine e(1);
    Screen::of(e).width = 1280;
    Screen::of(e).height = 720;
    auto& ui = e.createObject("UICamera").addComponent<Camera>();
    ui.orthographic = true;
    ui.orthographicSize = 0.5f;
    const float ratio = 1280.0f / 720.0f;
    // orthographicSize is half the height: 0.5 makes the view 1 unit high and 1280 / 720, about
    // 1.778, wide, so the right edge is at about 0.889.
    EXPECT_NEAR(ui.screenToWorldPoint({1280, 720, 0}).x, ratio * 0.5f, 1e-5f);
    EXPECT_NEAR(ui.screenToWorldPoint({0, 0, 0}).x, -ratio * 0.5f, 1e-5f);
    EXPECT_NEAR(ui.screenToWorldPoint({0, 720, 0}).y, 0.5f, 1e-5f);
    // Straight ahead, whatever the point.
    EXPECT_NEAR(glm::distance(ui.screenPointToRay(10, 700).direction, glm::vec3(0, 0, 1)), 0.0f, 1e-6f);
}

}  // namespace
