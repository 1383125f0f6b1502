// Camera maths without a GPU: projecting and unprojecting, orthographic size, viewports, and the
// main camera.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"

using namespace kv;

namespace {

// Exercises the camera's coordinate conversions, then the choice of main camera, a renderer given
// no window, and the quality levels. A World is declared before the helper is called, because the
// helper creates its object without being handed one. Screen size and quality level are set
// through static calls and outlive a test, so the projection tests set their own screen size first
// and the quality test ends by choosing a level for whatever runs next.
Camera* At(const Vector3& pos, const Vector3& target) {
    auto* go = GameObject::Create("Cam");
    go->transform()->SetPosition(pos);
    go->transform()->LookAt(target);
    return go->AddComponent<Camera>();
}

}  // namespace

TEST(Camera, ScreenPointsAndRaysRoundTrip) {
    World world;
    Screen::SetSize(1280, 720);
    Camera* cam = At({0, 2, -10}, {0, 0, 0});
    Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 640.0f, 0.5f);
    EXPECT_NEAR(centre.y, 360.0f, 0.5f);
    // The camera sits at (0, 2, -10) and looks straight at the origin, so the depth equals the
    // plain distance: 2 squared plus 10 squared is 104.
    EXPECT_NEAR(centre.z, std::sqrt(104.0f), 1e-3f) << "z is the distance along the view";
    for (Vector3 p : {Vector3(3, 1, 2), Vector3(-4, 0.5f, 6), Vector3(0, -1, -3)}) {
        Vector3 s = cam->WorldToScreenPoint(p);
        // The screen point keeps its z, which ScreenToWorldPoint below needs as the depth to land
        // on p again; the ray check compares direction alone.
        Ray ray = cam->ScreenPointToRay(s);
        Vector3 toP = (p - ray.origin).normalized();
        EXPECT_NEAR(Vector3::Dot(toP, ray.direction), 1.0f, 1e-4f);
        EXPECT_EQ(cam->ScreenToWorldPoint(s), p);
    }
    Vector3 right = cam->WorldToScreenPoint({2, 0, 0});
    EXPECT_GT(right.x, 640.0f) << "world +x shows on the right";

    // The right half starts at pixel 640 and is 640 wide, so its centre lies at 640 + 320 = 960 in
    // whole-screen pixels.
    cam->rect = Rect(0.5f, 0.0f, 0.5f, 1.0f);
    EXPECT_EQ(cam->pixelWidth(), 640);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 0}).x, 960.0f, 0.5f) << "the centre of the right half";
}

TEST(Camera, OrthographicSizeIsHalfTheViewHeight) {
    World world;
    Screen::SetSize(800, 400);
    Camera* cam = At({0, 50, 0}, {0, 0, 0.0001f});
    // This replaces the rotation from LookAt with an exact straight-down view, in which world +z
    // is up on the screen.
    cam->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
    cam->orthographic = true;
    cam->orthographicSize = 10.0f;
    EXPECT_NEAR(cam->WorldToViewportPoint({0, 0, 10}).y, 1.0f, 1e-4f) << "10 m north is the top edge";
    // The half height is 10 and the aspect is 800 / 400 = 2, so the half width is 20.
    EXPECT_NEAR(cam->WorldToViewportPoint({20, 0, 0}).x, 1.0f, 1e-4f) << "twice as wide at 2:1";
    EXPECT_NEAR(cam->WorldToViewportPoint({0, 30, 0}).y, 0.5f, 1e-4f) << "height does not shrink it";
}

TEST(Camera, MainIsTheTaggedEnabledCamera) {
    World world;
    Camera* a = At({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* b = At({0, 0, 0}, {0, 0, 1});
    b->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The depths run against the order of creation, so b comes first only if the list is really
    // sorted.
    a->depth = 3;
    b->SetEnabled(true);
    b->depth = -1;
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], b) << "by depth";
}

TEST(Renderer, WithoutAGpuFramesStillRunAndScreenshotsSayWhy) {
    World world;
    auto* r = world.AddSubsystem<Renderer>(nullptr);
    ASSERT_TRUE(r->ok()) << r->error();
    EXPECT_FALSE(r->hasGpu());
    At({0, 0, 0}, {0, 0, 1});
    // The camera count is read from a frame that has run, so the world must advance before stats()
    // is checked.
    world.RunFor(0.1f);
    EXPECT_EQ(r->stats().cameras, 1);
    EXPECT_TRUE(r->ReadPixels().empty());
    std::string error;
    EXPECT_FALSE(r->SaveScreenshot("/tmp/x.png", &error));
    EXPECT_NE(error.find("GPU"), std::string::npos);
    EXPECT_EQ(Renderer::Current(), r);
}

TEST(QualitySettings, LevelsClampAndExpensiveChangesWaitToBeAsked) {
    QualitySettings::SetQualityLevel(3);
    EXPECT_EQ(QualitySettings::current().msaa, 4);
    // False holds back the expensive part of the change; the level number and the cheap settings
    // still move.
    QualitySettings::SetQualityLevel(0, false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_FALSE(QualitySettings::current().shadows) << "cheap changes apply at once";
    EXPECT_EQ(QualitySettings::current().msaa, 4) << "anti-aliasing kept until expensive changes are allowed";
    QualitySettings::SetQualityLevel(0, true);
    EXPECT_EQ(QualitySettings::current().msaa, 0);
    QualitySettings::SetQualityLevel(9);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    QualitySettings::SetQualityLevel(-2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::names().size(), 4u);
    float prev = 0.0f;
    for (const auto& l : QualitySettings::levels()) {
        EXPECT_GE(l.drawDistance, prev) << l.name << " sees no less than the level below";
        prev = l.drawDistance;
    }
    QualitySettings::SetQualityLevel(2);
}
