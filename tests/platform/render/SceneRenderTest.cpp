// Pixels of small known scenes drawn on the GPU (offscreen): lighting, blending, cameras and
// targets, shadows, sky, fog, texture offsets, particles, motion blur and screenshots.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "GpuFixture.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/TextMesh.h"

using namespace kv;
using kvtest::Flat;
using kvtest::GpuTest;
using kvtest::Square;

// Compares faces with each other instead of with fixed values, so the test depends on the
// direction of the light and not on the exact lighting formula.
TEST_F(GpuTest, LitCubeSidesFollowTheLight) {
    // Looking down a corner of the cube: +x face on the right, -z face on the left, top above.
    // The sun shines from +x and above.
    Camera* cam = AddCamera({1.8f, 1.6f, -1.8f}, Vector3::zero);
    AddMesh("cube", Cube(), Flat(Shader::Lit(), Color(0.8f, 0.8f, 0.8f)));
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    // The vector is the way the light travels. Scaled to length 1, it meets the +x face with a
    // cosine of about 0.89 and the top with 0.45, while the -z face gets 0 and is left with the
    // ambient light.
    sun->transform()->SetRotation(Quaternion::LookRotation(Vector3(-1.0f, -0.5f, 0.0f)));
    RenderSettings::SetAmbientLight(Color(0.1f, 0.1f, 0.1f));
    // The ground colour equals the ambient one, so ambient light is the same for all faces and the
    // differences come from the sun.
    RenderSettings::SetAmbientGroundColor(Color(0.1f, 0.1f, 0.1f));
    Draw();
    // Takes a point on the cube's surface. The cube has a side of 1, so the points with one
    // coordinate at 0.5 or -0.5 are the centres of its faces.
    auto face = [&](Vector3 p) { return Luma(AtWorld(cam, p)); };
    int right = face({0.5f, 0.0f, 0.0f});
    int left = face({0.0f, 0.0f, -0.5f});
    int top = face({0.0f, 0.5f, 0.0f});
    EXPECT_EQ(Luma(At(2, 2)), 0) << "background";
    EXPECT_GT(right, left + 60) << "the +x face looks at the sun";
    EXPECT_GT(top, left + 20) << "the top gets some sun from above";
    EXPECT_GT(left, 5) << "the shaded face still gets ambient light";

    // Turning the sun to shine from -z swaps which side is bright.
    sun->transform()->SetRotation(Quaternion::LookRotation(Vector3(0.0f, -0.5f, 1.0f)));
    Draw();
    EXPECT_GT(face({0.0f, 0.0f, -0.5f}), face({0.5f, 0.0f, 0.0f}) + 60);
}

// Checks the blend at half, full and zero alpha, and that changing a renderer's own material
// leaves the shared one alone.
TEST_F(GpuTest, TransparentMaterialBlendsOverWhatIsBehind) {
    Camera* cam = AddCamera({0, 0, -5}, Vector3::zero);
    AddMesh("back", Square(2.0f), Flat(Shader::Unlit(), Color(1, 0, 0, 1)), {0, 0, 1});
    auto glass = Flat(Shader::Find("Transparent/Diffuse"), Color(0, 0, 1, 0.5f));
    MeshRenderer* front = AddMesh("front", Square(1.0f), glass, {0.5f, 0, 0});
    // The scene has no light, so white ambient light from above and below lets the glass show its
    // full colour.
    RenderSettings::SetAmbientLight(Color::white);
    RenderSettings::SetAmbientGroundColor(Color::white);
    Draw();
    Color32 mixed = AtWorld(cam, {0.5f, 0, 0});
    // Left of the glass, which covers x from 0 to 1. The view ray through -0.6 meets the red
    // square, one metre further back, at x = -0.72, still inside its half-width of 1.
    Color32 redOnly = AtWorld(cam, {-0.6f, 0, 0});
    EXPECT_GT(redOnly.r, 240);
    // Half of 255 is about 128 for the red behind and for the blue of the glass alike.
    EXPECT_NEAR(mixed.r, 128, 20) << "half the red shows through";
    EXPECT_NEAR(mixed.b, 128, 20) << "half of the glass colour";

    // The ghost look: one material change shows on every user of the shared material.
    glass->SetColor(Color(0, 0, 1, 1));
    Draw();
    // With alpha 1 the glass has to hide the red completely, though it still uses the transparent
    // shader.
    EXPECT_LT(AtWorld(cam, {0.5f, 0, 0}).r, 10);
    front->material()->SetColor(Color(0, 0, 1, 0.0f));  // a private copy, now invisible
    Draw();
    EXPECT_GT(AtWorld(cam, {0.5f, 0, 0}).r, 240);
    EXPECT_EQ(glass->color().a, 1.0f) << "the shared material is untouched";
}

TEST_F(GpuTest, OrthographicCameraDrawsIntoItsTargetTextureOnly) {
    // A map camera 20 m up looking down with half-height 2 m; a white box 1 m east of centre.
    AddCamera({0, 0, -5}, Vector3::zero, Color(0, 0, 0.5f));
    auto* mapGo = GameObject::Create("MiniCamera");
    mapGo->transform()->SetPosition({0, 20, 0});
    // A pitch of 90 degrees points the camera straight down and turns world +z, north, to the top
    // of the map.
    mapGo->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
    auto* map = mapGo->AddComponent<Camera>();
    map->orthographic = true;
    map->orthographicSize = 2.0f;
    map->clearFlags = CameraClearFlags::SolidColor;
    map->backgroundColor = Color(0, 1, 0, 1);
    map->targetTexture = std::make_shared<RenderTexture>(64, 64);
    map->depth = -1;
    AddMesh("box", Cube(0.5f), Flat(Shader::Unlit(), Color::white), {1.0f, 0, 0});
    Draw();
    std::vector<Color32> px = renderer->ReadPixels(*map->targetTexture);
    ASSERT_EQ(px.size(), 64u * 64u);
    // Holds px by reference, so after px is read again below, the same lambda looks at the new
    // picture. Row 0 is north, hence 1 - v.
    auto at = [&](float u, float v) {  // u east, v north, 0..1 across the map
        return px[static_cast<size_t>((1.0f - v) * 63) * 64 + static_cast<size_t>(u * 63)];
    };
    // The view is 4 m wide, so the box centre at x = 1 lies at u = (1 + 2) / 4 = 0.75. The box is
    // 0.5 m wide and covers u from about 0.69 to 0.81.
    EXPECT_GT(at(0.75f, 0.5f).r, 240) << "the box, a quarter of the view east of centre";
    EXPECT_EQ(at(0.5f, 0.5f).g, 255) << "the centre shows the map's clear colour";
    EXPECT_EQ(at(0.75f, 0.85f).r, 0) << "north of the box";
    // The screen's clear colour has no green and the map's is pure green, so green here would mean
    // that the map camera drew to the wrong target.
    EXPECT_LT(At(5, 5).g, 10) << "the map camera did not draw onto the screen";
    // A larger orthographic size zooms out: the half-metre box now covers a smaller area.
    map->orthographicSize = 4.0f;
    Draw();
    px = renderer->ReadPixels(*map->targetTexture);
    // The view is now 8 m wide: the centre moves to (1 + 4) / 8 = 0.625 and the box ends at about
    // 0.66, so u = 0.75 is background again.
    EXPECT_GT(at(0.625f, 0.5f).r, 240);
    EXPECT_EQ(at(0.75f, 0.5f).r, 0);
}

TEST_F(GpuTest, CamerasDrawInDepthOrderWithinTheirViewports) {
    Camera* left = AddCamera({0, 0, -5}, Vector3::zero, Color(1, 0, 0));
    left->rect = Rect(0, 0, 0.5f, 1);
    Camera* right = AddCamera({0, 0, -5}, Vector3::zero, Color(0, 1, 0));
    right->rect = Rect(0.5f, 0, 0.5f, 1);
    // A full-screen overlay camera drawn last keeps the picture and adds a white square.
    Camera* overlay = AddCamera({0, 0, -5}, Vector3::zero);
    // Clears depth only. A solid clear would wipe out the two halves drawn before.
    overlay->clearFlags = CameraClearFlags::Depth;
    overlay->depth = 5;
    // Bit 8 matches the layer given to the square below, and the other two cameras see layer 0
    // alone. The square can therefore only come from the overlay camera.
    overlay->cullingMask = 1u << 8;
    auto* sq = AddMesh("overlay", Square(0.6f), Flat(Shader::Unlit(), Color::white));
    sq->gameObject()->layer = 8;
    left->cullingMask = right->cullingMask = 1u;
    Draw();
    EXPECT_EQ(At(5, 60).r, 255);
    EXPECT_EQ(At(5, 60).g, 0);
    EXPECT_EQ(At(kWidth - 5, 60).g, 255);
    EXPECT_EQ(Luma(At(kWidth / 2, kHeight / 2)), 255) << "the overlay's square over both halves";
    overlay->depth = -5;  // now drawn first, and cleared over by the others
    Draw();
    // Pure red and pure green are both darker than white, so a low luma shows that the square was
    // painted over.
    EXPECT_LT(Luma(At(kWidth / 2, kHeight / 2)), 200);
}

// Draws one scene at four quality levels and compares the ground under the block with open ground,
// so the reported flag and the picture have to agree.
TEST_F(GpuTest, ShadowsAppearFromQualityTwo) {
    Camera* cam = AddCamera({0, 6, -6}, Vector3::zero);
    MeshBuilder ground;
    ground.AddBox({0, -0.05f, 0}, {20, 0.1f, 20});
    AddMesh("ground", ground.Build("ground"), Flat(Shader::Lit(), Color(0.8f, 0.8f, 0.8f)));
    // The underside is at 1 m. The view ray to the origin runs through points (0, t, -t) and is at
    // 0.5 m when it reaches the front of the block, so the camera sees the shaded ground below it.
    AddMesh("blocker", Cube(1.0f), Flat(Shader::Lit(), Color(0.8f, 0.8f, 0.8f)), {0, 1.5f, 0});
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    // The light points straight down, parallel to the usual up vector, so another up vector is
    // given to make the rotation well defined.
    sun->transform()->SetRotation(Quaternion::LookRotation(Vector3::down, Vector3::forward));
    sun->shadowStrength = 1.0f;
    RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
    struct Case {
        int level;
        bool shadow;
    };
    for (Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}}) {
        QualitySettings::SetQualityLevel(c.level);
        Draw();
        // Light from straight above puts the shadow within 0.5 m of the origin, and x = 2.5 is
        // well outside it.
        int under = Luma(AtWorld(cam, {0, 0, 0})), open = Luma(AtWorld(cam, {2.5f, 0, 0}));
        EXPECT_EQ(renderer->stats().shadows, c.shadow) << "level " << c.level;
        // Without shadows both places get the same sun and ambient light, so they may differ by
        // rounding only.
        if (c.shadow)
            EXPECT_LT(under, open - 60) << "level " << c.level;
        else
            EXPECT_NEAR(under, open, 6) << "level " << c.level;
    }
}

TEST_F(GpuTest, SkyAndFog) {
    // The camera looks level from a height of 1, which puts the horizon at the middle row of the
    // picture.
    Camera* cam = AddCamera({0, 1, 0}, {0, 1, 10});
    cam->clearFlags = CameraClearFlags::Skybox;
    auto sky = std::make_shared<Material>(Shader::Skybox());
    sky->SetColor("_TopColor", Color(0, 0, 1));
    sky->SetColor("_HorizonColor", Color(1, 1, 1));
    sky->SetColor("_BottomColor", Color(0, 0, 0));
    // Size 0 and a direction straight down keep the sun's disc out of the pixels that are tested.
    sky->SetFloat("_SunSize", 0.0f);
    sky->SetVector("_SunDirection", Vector4(0, -1, 0, 0));
    RenderSettings::SetSkybox(sky);
    Draw();
    Color32 high = At(kWidth / 2, 2), horizon = At(kWidth / 2, kHeight / 2 - 2),
            low = At(kWidth / 2, kHeight - 3);
    EXPECT_GT(high.b, high.r + 60) << "blue towards the top";
    EXPECT_GT(horizon.r, 200) << "white at the horizon";
    EXPECT_LT(Luma(low), Luma(horizon) - 100) << "dark below";

    // A red square far away fades into a green fog; a near one does not.
    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(FogMode::Linear);
    // Linear fog starts at 5 and is full at 50. The near square, about 4.1 away, gets none. The
    // far one at depth 45 gets (45 - 5) / (50 - 5), about 0.89.
    RenderSettings::SetFogStartDistance(5.0f);
    RenderSettings::SetFogEndDistance(50.0f);
    RenderSettings::SetFogColor(Color(0, 1, 0));
    AddMesh("near", Square(1.0f), Flat(Shader::Unlit(), Color::red), {-0.8f, 1, 4});
    // The far square is 30 wide around x = 15 and so begins at x = 0. It stays clear of the near
    // square on the left.
    AddMesh("far", Square(30.0f), Flat(Shader::Unlit(), Color::red), {15, 1, 45});
    Draw();
    Color32 nearPx = AtWorld(cam, {-0.8f, 1, 4}), farPx = AtWorld(cam, {12, 1, 45});
    EXPECT_GT(nearPx.r, 240);
    EXPECT_LT(nearPx.g, 10);
    EXPECT_GT(farPx.g, farPx.r) << "mostly fog at 45 of 50 m";
}

TEST_F(GpuTest, TextureOffsetShiftsTheMainTexture) {
    Camera* cam = AddCamera({0, 0, -3}, Vector3::zero);
    auto tex = std::make_shared<Texture2D>(2, 1, false);
    // With point filtering each half of the quad shows one texel. Otherwise red and blue would run
    // into each other.
    tex->filterMode = FilterMode::Point;
    tex->SetPixel(0, 0, Color::red);
    tex->SetPixel(1, 0, Color::blue);
    tex->Apply();
    auto mat = Flat(Shader::Unlit(), Color::white);
    mat->SetMainTexture(tex);
    AddMesh("quad", Square(2.0f), mat);
    Draw();
    EXPECT_GT(AtWorld(cam, {-0.5f, 0, 0}).r, 240) << "u 0..0.5 is red";
    EXPECT_GT(AtWorld(cam, {0.5f, 0, 0}).b, 240);
    // The left sample moves from u = 0.25 to 0.75, the blue texel. The right one moves from 0.75
    // to 1.25, which has to wrap round to 0.25 to become red.
    mat->SetMainTextureOffset({0.5f, 0.0f});
    Draw();
    EXPECT_GT(AtWorld(cam, {-0.5f, 0, 0}).b, 240) << "shifted by half a repeat";
    EXPECT_GT(AtWorld(cam, {0.5f, 0, 0}).r, 240);
}

TEST_F(GpuTest, ParticlesShowWhereTheyAreEmitted) {
    Camera* cam = AddCamera({0, 0, -6}, Vector3::zero);
    auto* go = GameObject::Create("Sparks");
    go->transform()->SetPosition({1.0f, 0, 0});
    auto* ps = go->AddComponent<ParticleSystem>();
    // Emission is off and the particles neither move nor spread, so they show at the emitter's
    // position only, and only after Emit.
    ps->SetEmissionEnabled(false);
    ps->startSpeed = {0, 0};
    ps->startSize = {0.6f, 0.6f};
    ps->shapeRadius = 0.0f;
    ps->blend = ParticleBlend::Additive;
    ps->startColor = ps->endColor = Color(1, 0.5f, 0, 1);
    Draw();
    EXPECT_EQ(Luma(AtWorld(cam, {1.0f, 0, 0})), 0) << "nothing emitted yet";
    ps->Emit(3);
    Draw();
    EXPECT_GT(AtWorld(cam, {1.0f, 0, 0}).r, 150);
    EXPECT_EQ(Luma(AtWorld(cam, {-1.0f, 0, 0})), 0);
    // One camera sees the three particles, so each is counted once.
    EXPECT_EQ(renderer->stats().particles, 3);
}

TEST_F(GpuTest, MotionBlurKeepsAShareOfThePreviousFrames) {
    Camera* cam = AddCamera({0, 0, -5}, Vector3::zero);
    auto* blur = cam->gameObject()->AddComponent<MotionBlur>();
    MeshRenderer* sq = AddMesh("square", Square(1.0f), Flat(Shader::Unlit(), Color::white), {-1.5f, 0, 0});
    // Returns the brightness left at the old place in the first frame after the square has moved.
    // Two frames before the move let its picture settle there.
    auto trail = [&](float amount) {
        blur->blurAmount = amount;
        sq->transform()->SetPosition({-1.5f, 0, 0});
        Draw();
        Draw();
        sq->transform()->SetPosition({1.5f, 0, 0});
        Draw();
        return Luma(AtWorld(cam, {-1.5f, 0, 0}));
    };
    // Zero blur runs first, so the run with blur does not begin with a ghost from an earlier one.
    EXPECT_EQ(trail(0.0f), 0) << "without blur the old place is clear at once";
    int ghost = trail(0.5f);
    EXPECT_GT(ghost, 90);
    EXPECT_LT(ghost, 170) << "about half of the previous frame";
    // The bound is low because the first frame at the new place is mixed with the previous
    // picture, which was black there.
    EXPECT_GT(Luma(AtWorld(cam, {1.5f, 0, 0})), 100) << "the square shows at its new place";
}

TEST_F(GpuTest, ScreenshotWritesThePictureAsPng) {
    AddCamera({0, 0, -5}, Vector3::zero, Color(0.2f, 0.4f, 0.8f));
    // The process id in the name keeps test processes that run side by side from writing to the
    // same file.
    auto path =
        std::filesystem::temp_directory_path() / ("korvane-shot-" + std::to_string(::getpid()) + ".png");
    std::string error;
    // No frame is drawn before this in the test, so the picture has to come from the call itself.
    ASSERT_TRUE(renderer->SaveScreenshot(path.string(), &error)) << error;
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG file starts with one byte that is not text, followed by the letters PNG, so the
    // comparison begins at index 1.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    std::filesystem::remove(path);
    // A folder that does not exist makes the write fail. The call must return false and name the
    // path in the error, so that the message is of use to whoever reads it.
    EXPECT_FALSE(renderer->SaveScreenshot("/nonexistent-dir/x.png", &error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

TEST_F(GpuTest, TextMeshShowsInTheWorldWhereItStands) {
    Camera* cam = AddCamera({0, 0, -5}, Vector3::zero);
    auto* go = GameObject::Create("NameTag");
    go->transform()->SetPosition({1.0f, 0.5f, 0});
    auto* tag = go->AddComponent<TextMesh>();
    tag->text = "1st";
    tag->fontSize = 32;
    tag->characterSize = 0.2f;  // 32 font pixels are 0.64 m
    tag->anchor = TextAnchor::MiddleCenter;
    tag->color = Color::yellow;
    Draw();
    // Counts the lit pixels in a window of 29 by 17 around a world point. It asks whether there is
    // text, not which glyphs, so small changes in the font do not matter.
    auto litAround = [&](Vector3 p) {
        int n = 0;
        Vector3 s = cam->WorldToScreenPoint(p);
        for (int dy = -8; dy <= 8; ++dy)
            for (int dx = -14; dx <= 14; ++dx) {
                int x = static_cast<int>(s.x) + dx, y = kHeight - 1 - static_cast<int>(s.y) + dy;
                // A point near the edge may put part of the window outside the picture. Those
                // pixels are skipped and not counted as dark.
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                n += Luma(At(x, y)) > 40;
            }
        return n;
    };
    EXPECT_GT(litAround({1.0f, 0.5f, 0}), 20) << "glyphs around the tag's position";
    EXPECT_EQ(litAround({-1.2f, -0.8f, 0}), 0);
    go->SetActive(false);
    Draw();
    // The same window that held glyphs must now be empty, since a text mesh on an inactive object
    // is not drawn.
    EXPECT_EQ(litAround({1.0f, 0.5f, 0}), 0) << "hidden with its object";
}

// Sets up its own window and world instead of using the fixture, because it needs a particular GL
// version.
TEST(DesktopGl, TheSameShadersRunOnA33CoreContext) {
    GpuTest::KeepVideoLoaded();
    WindowOptions o;
    o.headless = true;
    o.width = 64;
    o.height = 64;
    o.onlyApi = GlApi::Core33;
    WindowResult wr = Window::Create(o);
    // A machine that cannot provide such a context skips the test instead of failing it.
    if (!wr.ok()) GTEST_SKIP() << wr.error;
    EXPECT_EQ(wr.window->api(), GlApi::Core33);
    // Declared after the window's result, so it is destroyed first, and the renderer goes while
    // its window still exists.
    World world;
    auto* r = world.AddSubsystem<Renderer>(wr.window.get());
    ASSERT_TRUE(r->ok()) << r->error();
    QualitySettings::SetQualityLevel(3);  // shadows, anti-aliasing and the post pass too
    auto* camGo = GameObject::Create("Camera");
    camGo->transform()->SetPosition({0, 0, -3});
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black;
    auto mat = std::make_shared<Material>(Shader::Lit());
    GameObject::Create("Cube")->AddComponent<MeshRenderer>(GpuTest::Cube(), mat);
    GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetRotation(
        Quaternion::LookRotation(Vector3::forward));
    r->DrawFrame();
    std::vector<Color32> px = r->ReadPixels();
    ASSERT_EQ(px.size(), 64u * 64u);
    // The middle pixel of the 64 by 64 picture lies on the cube, and the one near the corner below
    // is background.
    EXPECT_GT(GpuTest::Luma(px[32 * 64 + 32]), 150) << "the lit face towards the camera";
    EXPECT_EQ(GpuTest::Luma(px[2 * 64 + 2]), 0);
    // The level is set by a static call and not on this world, so it is put back to 2 before the
    // test ends.
    QualitySettings::SetQualityLevel(2);
}
