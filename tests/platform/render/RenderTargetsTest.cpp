// The memory-saving paths of the renderer: anti-aliasing drawn in bands of rows, the motion-blur
// trail kept in one picture, GL state handed from one renderer to the next, and textures that
// keep no CPU copy of their pixels (the UI atlas among them).
#include <cstdlib>
#include <string>

#include "GpuFixture.h"
#include "UiRect.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/TextMesh.h"
#include "platform/ui/Ui.h"

using namespace kv;
using kvtest::Flat;
using kvtest::GpuTest;
using kvtest::Square;

namespace {

// The result of comparing two pictures. A few scattered pixels may differ along edges, while a
// band drawn in the wrong place spoils whole rows, so the two are counted apart.
struct Difference {
    int pixels = 0;  // differing by more than the tolerance in some channel
    int rows = 0;    // rows with more than a quarter of their pixels so
};

// Both pictures must have the same size and the given width, since the loop takes its end from a
// alone and reads b at the same index. Alpha is not compared. The tolerance itself still passes:
// with 8, a channel that is off by 8 is equal and one off by 9 counts. An empty a yields no
// differences, which is why callers check the size of their reference picture.
Difference Compare(const std::vector<Color32>& a, const std::vector<Color32>& b, int width, int tolerance) {
    Difference d;
    for (size_t row = 0; row * width < a.size(); ++row) {
        int n = 0;
        for (int x = 0; x < width; ++x) {
            Color32 p = a[row * width + x], q = b[row * width + x];
            if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance ||
                std::abs(p.b - q.b) > tolerance)
                ++n;
        }
        d.pixels += n;
        // The comparison adds 1 or 0. The division is a whole-number one, so with a width of 10 a
        // row counts from its third differing pixel.
        d.rows += n > width / 4;
    }
    return d;
}

// Fixture for comparing the same scene drawn whole and in bands. The scene has to stay still
// between frames, because each test sets one frame against another pixel by pixel.
class BandsTest : public GpuTest {
protected:
    // Sky, lit ground and boxes under the sun's shadow, glass, sparks and a name tag across the
    // whole frame, and a second camera's picture-in-picture over the upper right, straddling rows.
    void BuildScene() {
        Camera* cam = AddCamera({0, 3, -7}, {0, 0.5f, 0});
        cam->clearFlags = CameraClearFlags::Skybox;
        auto sky = std::make_shared<Material>(Shader::Skybox());
        sky->SetColor("_TopColor", Color(0.1f, 0.3f, 0.9f));
        sky->SetColor("_HorizonColor", Color(0.9f, 0.9f, 1.0f));
        RenderSettings::SetSkybox(sky);
        auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
        sun->transform()->SetRotation(Quaternion::LookRotation(Vector3(0.4f, -1.0f, 0.6f)));
        sun->shadowStrength = 1.0f;
        RenderSettings::SetAmbientLight(Color(0.25f, 0.25f, 0.25f));
        MeshBuilder ground;
        ground.AddBox({0, -0.05f, 0}, {12, 0.1f, 12});
        AddMesh("ground", ground.Build("ground"), Flat(Shader::Lit(), Color(0.5f, 0.7f, 0.4f)));
        // The boxes climb to the right and away from the camera: box 0 stands at (-3, 0.45, 0) and
        // box 4 at (3, 2.05, 2). Their edges and shadows therefore fall on many different rows,
        // where a band boundary could cut them.
        for (int i = 0; i < 5; ++i)
            AddMesh("box" + std::to_string(i), Cube(0.9f),
                    Flat(Shader::Lit(), Color(0.9f, 0.3f + 0.1f * i, 0.2f)),
                    {-3.0f + 1.5f * i, 0.45f + 0.4f * i, 0.5f * i});
        AddMesh("glass", Square(2.5f),
                Flat(Shader::Find("Transparent/Diffuse"), Color(0.2f, 0.4f, 1.0f, 0.5f)),
                {1.0f, 1.2f, -1.5f});
        auto* sparks = GameObject::Create("Sparks");
        sparks->transform()->SetPosition({-1.5f, 1.5f, -1.0f});
        ps = sparks->AddComponent<ParticleSystem>();
        // With emission off, the particles come from Emit alone, so their number is known. No
        // speed, no radius and one size and colour for the whole life keep them all on the same
        // spot and looking alike from frame to frame.
        ps->SetEmissionEnabled(false);
        ps->startSpeed = {0, 0};
        ps->startSize = {0.8f, 0.8f};
        ps->shapeRadius = 0.0f;
        ps->blend = ParticleBlend::Additive;
        ps->startColor = ps->endColor = Color(1, 0.6f, 0.1f, 1);
        ps->Emit(4);
        auto* tag = GameObject::Create("Tag");
        tag->transform()->SetPosition({0, 2.2f, 0});
        auto* text = tag->AddComponent<TextMesh>();
        text->text = "P1";
        text->fontSize = 32;
        text->characterSize = 0.25f;
        text->anchor = TextAnchor::MiddleCenter;
        text->color = Color::yellow;
        Camera* pip = AddCamera({0, 10, 0}, Vector3::zero, Color(0.3f, 0.0f, 0.3f));
        pip->gameObject()->tag = "Untagged";
        // The viewport reaches from 0.3 to 0.85 of the height, so bands have to be clipped against
        // a camera that covers neither the full width nor the full height.
        pip->rect = Rect(0.55f, 0.3f, 0.4f, 0.55f);
        pip->depth = 1;
    }
    // Draws one frame and reads it back. The renderer's stats describe this frame until the next
    // call, so tests look at them right after it.
    std::vector<Color32> Frame() {
        renderer->DrawFrame();
        return renderer->ReadPixels();
    }
    ParticleSystem* ps = nullptr;
};

}  // namespace

// Takes the picture drawn in one band as the reference, then draws the unchanged scene under
// smaller budgets and expects more bands but the same image and the same counts.
TEST_F(BandsTest, AntiAliasingInBandsDrawsTheSamePicture) {
    BuildScene();
    QualitySettings::SetQualityLevel(3);
    // A budget of 0 sets no limit here: the frame is drawn in a single band, as the stats check
    // below confirms.
    renderer->SetMultisampleBudget(0);
    std::vector<Color32> whole = Frame();
    ASSERT_EQ(whole.size(), static_cast<size_t>(kWidth * kHeight));
    EXPECT_EQ(renderer->stats().multisampleBands, 1);
    // A copy and not a reference, because the later frames write new numbers into the renderer's
    // stats.
    const RenderStats one = renderer->stats();
    EXPECT_EQ(one.particles, 8) << "four sparks, seen by both cameras";

    // The first budget asks for a moderate split. The second is a single unit, too little for any
    // band, so the renderer has to settle on a smallest band and still finish the picture.
    for (size_t budget : {size_t{300000}, size_t{1}}) {
        renderer->SetMultisampleBudget(budget);
        std::vector<Color32> banded = Frame();
        const RenderStats& st = renderer->stats();
        std::string what = "budget " + std::to_string(budget);
        EXPECT_GT(st.multisampleBands, 1) << what;
        // Drawing in bands goes over the scene several times. The count must stay at 8 and not
        // grow with the number of bands.
        EXPECT_EQ(st.particles, one.particles) << what << ": each particle counted once";
        EXPECT_TRUE(st.shadows) << what;
        Difference d = Compare(whole, banded, kWidth, 8);
        EXPECT_EQ(d.rows, 0) << what << ": no seam or shifted band";
        // Fewer than one pixel in 200 may differ beyond the tolerance, which leaves room for
        // rounding at edges but not for a missing object.
        EXPECT_LT(d.pixels, kWidth * kHeight / 200) << what;
    }
    QualitySettings::SetQualityLevel(0);
    Frame();
    // Zero bands means that the multisampled path was not used at all, unlike the 1 reported for a
    // whole frame drawn with it.
    EXPECT_EQ(renderer->stats().multisampleBands, 0) << "no anti-aliasing at level 0";
}

// The trail depends on earlier frames, so both runs play the same sequence of frames and differ
// only in the budget. The last pictures are then compared, and the old place of the square is
// checked for its ghost.
TEST_F(BandsTest, MotionBlurTrailIsTheSameInBands) {
    Camera* cam = AddCamera({0, 0, -5}, Vector3::zero);
    auto* blur = cam->gameObject()->AddComponent<MotionBlur>();
    blur->blurAmount = 0.5f;
    MeshRenderer* sq = AddMesh("square", Square(1.0f), Flat(Shader::Unlit(), Color::white), {-1.5f, 0, 0});
    QualitySettings::SetQualityLevel(3);
    // Plays one full sequence: clear the trail, show the square on the left for two blurred
    // frames, move it to the right and return the first frame after the move. That frame holds the
    // square at its new place and what is left of it at the old one.
    auto trail = [&](size_t budget) {
        renderer->SetMultisampleBudget(budget);
        sq->transform()->SetPosition({-1.5f, 0, 0});
        // Without this frame at zero blur, the second run would start with the ghost left by the
        // first, and the two pictures could differ for that reason alone.
        blur->blurAmount = 0.0f;  // a trail starts afresh
        Frame();
        blur->blurAmount = 0.5f;
        Frame();
        Frame();
        sq->transform()->SetPosition({1.5f, 0, 0});
        return Frame();
    };
    std::vector<Color32> whole = trail(0);
    std::vector<Color32> banded = trail(1);
    EXPECT_GT(renderer->stats().multisampleBands, 1);
    // Stricter than the still scene: not one pixel may be off by more than 3, as an error in the
    // trail would be carried on into later frames.
    Difference d = Compare(whole, banded, kWidth, 3);
    EXPECT_EQ(d.pixels, 0);
    // Screen points count y from the bottom while the rows read back start at the top, hence
    // kHeight - 1 - y in the index below.
    Vector3 old = cam->WorldToScreenPoint({-1.5f, 0, 0});
    Color32 ghost =
        banded[static_cast<size_t>(kHeight - 1 - static_cast<int>(old.y)) * kWidth + static_cast<int>(old.x)];
    // White has a luma of 255 and half of it is about 128, so the range from 90 to 170 accepts a
    // half share but neither a full picture nor an empty one.
    EXPECT_GT(Luma(ghost), 90);
    EXPECT_LT(Luma(ghost), 170) << "about half of the previous frame";
    // Without the blur the trail is gone at once, and so is its picture.
    blur->blurAmount = 0.0f;
    std::vector<Color32> sharp = Frame();
    EXPECT_EQ(Luma(sharp[static_cast<size_t>(kHeight - 1 - static_cast<int>(old.y)) * kWidth +
                         static_cast<int>(old.x)]),
              0);
}

// A renderer leaves GL as its last frame had it (culling on, here: a lit box and no UI at the top
// level); the next renderer on the same context must not trust that state to be its own.
TEST_F(GpuTest, ANewRendererOnTheSameContextDrawsItsFullScreenPasses) {
    QualitySettings::SetQualityLevel(3);
    AddCamera({0, 0, -3}, Vector3::zero);
    AddMesh("box", Cube(), Flat(Shader::Lit(), Color::white));
    renderer->DrawFrame();
    // Ends the first world with its renderer while the window and its GL context live on, so the
    // second renderer inherits whatever state the context was left in.
    world.reset();

    World second;
    auto* r = second.AddSubsystem<Renderer>(window());
    ASSERT_TRUE(r->ok()) << r->error();
    // The lowest level differs from the one that the first renderer drew with, so the two frames
    // do not take the same passes.
    QualitySettings::SetQualityLevel(0);
    auto* go = GameObject::Create("Camera");
    go->transform()->SetPosition({0, 1, 0});
    go->transform()->LookAt({0, 1, 10});
    go->AddComponent<Camera>()->clearFlags = CameraClearFlags::Skybox;
    auto sky = std::make_shared<Material>(Shader::Skybox());
    sky->SetColor("_TopColor", Color(0, 0, 1));
    sky->SetColor("_HorizonColor", Color(1, 1, 1));
    RenderSettings::SetSkybox(sky);
    r->DrawFrame();
    std::vector<Color32> px = r->ReadPixels();
    ASSERT_EQ(px.size(), static_cast<size_t>(kWidth * kHeight));
    // The third row from the top, in the middle. The sky is blue above and white at the horizon,
    // so blue must clearly exceed red here. Black or plain white, as when the pass is culled away,
    // would fail.
    Color32 top = px[2 * kWidth + kWidth / 2];
    EXPECT_GT(top.b, top.r + 60) << "the sky is drawn";
}

// ---------------------------------------------------------------- textures without a CPU copy

TEST(Texture2D, WithoutACopyItReadsAsItsFillAndQueuesWrittenBlocks) {
    auto t = Texture2D::WithoutCopy(8, 4, Color32(255, 0, 0, 255));
    EXPECT_FALSE(t->hasCopy());
    EXPECT_TRUE(t->pixels().empty());
    EXPECT_EQ(t->GetPixel32(3, 2), Color32(255, 0, 0, 255));
    // A 4x4 block at (6, 2) is cut to the 2x2 inside the texture.
    std::vector<Color32> block(16);
    // Each pixel carries its own index in red, so the checks can tell which source pixel ended up
    // where.
    for (int i = 0; i < 16; ++i) block[static_cast<size_t>(i)] = Color32(static_cast<uint8_t>(i), 0, 0, 255);
    // 6 + 4 passes the width of 8 and 2 + 4 passes the height of 4, so two columns and two rows
    // remain.
    t->SetPixelBlock(6, 2, 4, 4, block.data());
    ASSERT_EQ(t->pendingBlocks().size(), 1u);
    const Texture2D::Block& b = t->pendingBlocks()[0];
    EXPECT_EQ(b.x, 6);
    EXPECT_EQ(b.y, 2);
    EXPECT_EQ(b.width, 2);
    EXPECT_EQ(b.height, 2);
    ASSERT_EQ(b.pixels.size(), 4u);
    EXPECT_EQ(b.pixels[0].r, 0);  // block (0, 0)
    EXPECT_EQ(b.pixels[1].r, 1);  // block (1, 0)
    // The second kept row starts at source index 4 and not 2: cutting the block must not change
    // the row length used to read the caller's data.
    EXPECT_EQ(b.pixels[2].r, 4);  // block (0, 1)
    EXPECT_EQ(b.pixels[3].r, 5);
    t->MarkUploaded();
    EXPECT_TRUE(t->pendingBlocks().empty()) << "the card's copy is all there is of them now";
    t->Resize(16, 16);
    EXPECT_FALSE(t->hasCopy()) << "still without a copy at the new size";
    EXPECT_TRUE(t->pixels().empty());
    // Queues a write first, so that the fill has something to discard. Were it kept, it would be
    // uploaded over the new colour.
    t->SetPixel32(1, 1, Color32(0, 255, 0, 255));
    t->Fill(Color::blue);
    EXPECT_TRUE(t->pendingBlocks().empty()) << "a fill covers what was written";
    EXPECT_EQ(t->GetPixel32(1, 1), Color32(0, 0, 255, 255));

    // With a copy the same block lands in the pixels, cut the same way.
    Texture2D copy(8, 4, false);
    copy.Fill(Color::black);
    copy.SetPixelBlock(6, 2, 4, 4, block.data());
    EXPECT_TRUE(copy.pendingBlocks().empty());
    // Texel (7, 3) is block pixel (1, 1), whose index is 1 * 4 + 1 = 5.
    EXPECT_EQ(copy.GetPixel32(7, 3).r, 5);
    EXPECT_EQ(copy.GetPixel32(6, 2).r, 0);
    EXPECT_EQ(copy.GetPixel32(5, 2), Color32(0, 0, 0, 255)) << "left of the block";
}

TEST_F(GpuTest, ATextureWithoutACopyDrawsItsFillAndItsBlocks) {
    Camera* cam = AddCamera({0, 0, -3}, Vector3::zero);
    auto tex = Texture2D::WithoutCopy(4, 4, Color32(0, 0, 255, 255));
    // Point filtering keeps the fill and the block from mixing, so the samples can be held to
    // nearly pure colours.
    tex->filterMode = FilterMode::Point;
    auto mat = Flat(Shader::Unlit(), Color::white);
    mat->SetMainTexture(tex);
    AddMesh("quad", Square(2.0f), mat);
    // The quad is 2 wide around the origin, so -0.5 is u = 0.25, the border between texels 0 and
    // 1. Both belong to the 2x2 block, while 0.75 lies between texels 2 and 3, both outside it.
    Vector3 lowerLeft{-0.5f, -0.5f, 0}, upperRight{0.5f, 0.5f, 0};
    Draw();
    EXPECT_GT(AtWorld(cam, lowerLeft).b, 240) << "all fill at first";
    EXPECT_GT(AtWorld(cam, upperRight).b, 240);
    // Red into the lower-left quarter (rows run bottom-up).
    const std::vector<Color32> red(4, Color32(255, 0, 0, 255));
    tex->SetPixelBlock(0, 0, 2, 2, red.data());
    // The region applied is the one just written. The upper right has to keep the fill although
    // the texture holds no pixels to upload for it.
    tex->ApplyRegion(0, 0, 2, 2);
    Draw();
    EXPECT_GT(AtWorld(cam, lowerLeft).r, 240);
    EXPECT_LT(AtWorld(cam, lowerLeft).b, 10);
    EXPECT_GT(AtWorld(cam, upperRight).b, 240) << "the rest keeps the fill";
    // A new fill covers it all.
    tex->Fill(Color::green);
    tex->Apply();
    Draw();
    EXPECT_GT(AtWorld(cam, lowerLeft).g, 240);
    EXPECT_GT(AtWorld(cam, upperRight).g, 240);
}

// Since the atlas has no CPU copy, growing it cannot simply upload the old pixels again. The test
// draws a sprite and a label, forces growth with large glyphs, and checks that both still show.
TEST_F(GpuTest, TheUiAtlasKeepsNoCopyAndSurvivesGrowing) {
    auto* es = EventSystem::Ensure(*world);
    es->SetScreenSize(kWidth, kHeight);
    auto* canvasGo = GameObject::Create("Canvas");
    RectTransform::Ensure(canvasGo);
    auto* canvas = canvasGo->AddComponent<Canvas>();
    // One canvas unit is one pixel in this mode, so the rectangles below can be used directly as
    // pixel positions for the checks.
    canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    AddCamera({0, 0, -5}, Vector3::zero, Color::black);
    auto box = [&](const std::string& name, Rect r) { return kvtest::RectWidget(name, canvasGo, r); };
    auto red = std::make_shared<Texture2D>(8, 8, false);
    red->Fill(Color::red);
    red->Apply();
    // The sprite is registered before the Image that refers to it by name is drawn.
    SpriteLibrary::Register("test_atlas_red", red, Vector4::zero);
    box("Red", {10, 10, 30, 30})->AddComponent<Image>("test_atlas_red");
    auto* small = box("Small", {60, 10, 90, 40})->AddComponent<Text>();
    small->SetText("Lap 2");
    small->fontSize = 20;
    Draw();
    // The middle of the red box, which spans 10 to 40 both ways. Canvas y runs upwards and At
    // counts rows from the top, so y is turned round.
    Color32 before = At(25, kHeight - 1 - 25);
    EXPECT_GT(before.r, 240);
    EXPECT_LT(before.g, 10);
    // Two alphabets of big glyphs, off screen, do not fit the atlas at its first size.
    for (bool bold : {false, true}) {
        // Each text has 62 different characters, and bold glyphs are separate from regular ones,
        // so 124 large glyphs ask for room.
        auto* big = box(bold ? "BigBold" : "Big", {0, 400, 9000, 200})->AddComponent<Text>();
        big->SetText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
        big->fontSize = 150;
        big->bold = bold;
    }
    // Two frames go by before the check, so the picture tested is one drawn after the large glyphs
    // have already been asked for.
    Draw();
    Draw();
    Color32 after = At(25, kHeight - 1 - 25);
    EXPECT_GT(after.r, 240) << "the sprite copied again into the grown atlas";
    EXPECT_LT(after.g, 10);
    int lit = 0;
    // These rows and columns are the label's own rectangle, 60 to 150 across and 10 to 50 up from
    // the bottom. Counting lit pixels avoids relying on the exact shape of the glyphs.
    for (int y = kHeight - 50; y < kHeight - 10; ++y)
        for (int x = 60; x < 150; ++x) lit += Luma(At(x, y)) > 60;
    EXPECT_GT(lit, 30) << "the small label's glyphs are there";
    EXPECT_EQ(Luma(At(5, 5)), 0) << "the rest of the atlas is transparent, not garbage";
}

// ---------------------------------------------------------------- copies let go after the upload

namespace {

// A 4x4 texture, red on the left half and blue on the right, painted by code as often as asked.
struct PaintedTexture {
    // Counts the calls of Paint, including the one made by the constructor, so a test can tell
    // when the pixels had to be made again.
    int paints = 0;
    std::shared_ptr<Texture2D> texture;
    std::vector<Color32> Paint() {
        ++paints;
        std::vector<Color32> px(16);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                px[static_cast<size_t>(y) * 4 + x] =
                    x < 2 ? Color32(255, 0, 0, 255) : Color32(0, 0, 255, 255);
        return px;
    }
    // The pixels are set before the painter is handed over, because a later edit makes the texture
    // keep its copy.
    PaintedTexture() {
        texture = std::make_shared<Texture2D>(4, 4, false);
        texture->filterMode = FilterMode::Point;
        texture->SetPixels32(Paint());
        texture->Apply();
        // The painter holds this object's address. The object must outlive any read or upload of
        // the texture and must not be copied or moved, or the count would go to the wrong place.
        texture->ReleaseCopyAfterUpload([this] { return Paint(); });
    }
};

}  // namespace

// Follows the count through the texture's life: 1 from the constructor, 2 for the first read after
// release, 3 when pixels() is asked for, and 4 when an edit needs the old pixels back.
TEST(Texture2D, AReleasedCopyIsPaintedAgainWhenRead) {
    PaintedTexture p;
    EXPECT_FALSE(p.texture->copyReleased()) << "kept until the card has it";
    p.texture->MarkUploaded();
    EXPECT_TRUE(p.texture->copyReleased());
    EXPECT_EQ(p.paints, 1);
    EXPECT_EQ(p.texture->GetPixel32(3, 0), Color32(0, 0, 255, 255));
    EXPECT_EQ(p.paints, 2);
    EXPECT_FALSE(p.texture->copyReleased());
    p.texture->MarkUploaded();
    EXPECT_EQ(p.texture->pixels().size(), 16u) << "painted again for the backend";
    // An edit keeps the copy: the painter no longer tells the texture's pixels.
    p.texture->MarkUploaded();
    // The copy is gone at this point, so it has to be painted again before one pixel can change.
    // Otherwise the other 15 would be lost.
    p.texture->SetPixel32(0, 0, Color32(0, 255, 0, 255));
    p.texture->MarkUploaded();
    EXPECT_FALSE(p.texture->copyReleased());
    EXPECT_EQ(p.texture->GetPixel32(0, 0), Color32(0, 255, 0, 255));
    // Still 4 after the last read: the edited copy was kept, so nothing had to be painted.
    // Painting would also have wiped out the green pixel.
    EXPECT_EQ(p.paints, 4);
}

// Takes the released copy through real uploads: one in the fixture's renderer, then one in a
// second renderer that has never seen the texture.
TEST_F(GpuTest, ATextureWhoseCopyWasLetGoStillDrawsInANewContext) {
    PaintedTexture p;
    Camera* cam = AddCamera({0, 0, -3}, Vector3::zero);
    auto mat = Flat(Shader::Unlit(), Color::white);
    mat->SetMainTexture(p.texture);
    AddMesh("quad", Square(2.0f), mat);
    Vector3 left{-0.5f, 0, 0}, right{0.5f, 0, 0};
    Draw();
    EXPECT_TRUE(p.texture->copyReleased()) << "the card has it";
    EXPECT_GT(AtWorld(cam, left).r, 240);
    EXPECT_GT(AtWorld(cam, right).b, 240);
    EXPECT_EQ(p.paints, 1);
    Draw();
    EXPECT_EQ(p.paints, 1) << "drawing again needs no pixels";

    // Another renderer (another GPU device, as after a lost context) uploads it anew.
    world.reset();
    // The material and the texture are held by shared pointers in this test, so they survive the
    // first world. Its camera does not, which is why cam2 is used from here on.
    World second;
    auto* r = second.AddSubsystem<Renderer>(window());
    ASSERT_TRUE(r->ok()) << r->error();
    Camera* cam2 = AddCamera({0, 0, -3}, Vector3::zero);
    AddMesh("quad", Square(2.0f), mat);
    r->DrawFrame();
    std::vector<Color32> px = r->ReadPixels();
    ASSERT_EQ(px.size(), static_cast<size_t>(kWidth * kHeight));
    // The fixture's renderer went with its world, so pixels are looked up in the picture read from
    // r, again with y turned round.
    auto at = [&](Vector3 w) {
        Vector3 s = cam2->WorldToScreenPoint(w);
        return px[static_cast<size_t>(kHeight - 1 - static_cast<int>(s.y)) * kWidth + static_cast<int>(s.x)];
    };
    EXPECT_GT(at(left).r, 240);
    EXPECT_GT(at(right).b, 240);
    // One painting by the constructor and one for the second upload. After that the copy is let go
    // again, so release is not a one-time event.
    EXPECT_EQ(p.paints, 2);
    EXPECT_TRUE(p.texture->copyReleased());
}
