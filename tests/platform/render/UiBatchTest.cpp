// UI batching without a GPU: a whole HUD of sprites and labels shares the atlas and goes out as one
// batch; only a different texture or clip starts another. Also the font and text layout basics.
#include <gtest/gtest.h>

#include <memory>

#include "UiRect.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Font.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/TextLayout.h"
#include "platform/render/TextureHandles.h"
#include "platform/render/UiGeometry.h"
#include "platform/ui/Ui.h"

using namespace kv;

namespace {

// Builds UI geometry on the CPU and checks how widgets are grouped into batches, how text is laid
// out, and how fonts and UTF-8 decoding treat bad input. The fixture loads two font faces and
// makes a canvas and an atlas; a test adds widgets through Box, calls Build on the world and reads
// the batches. Build starts afresh on each call, so a test may change its widgets and build again.
// The two Font tests use neither the fixture nor these font files.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class UiBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        regular = Font::Load(kFont, &error);
        bold = Font::Load(kBold, &error);
        // A machine without these font files skips the tests instead of failing them. The test
        // body does not run after a skip here, so it never meets the members still null below.
        if (!regular || !bold) GTEST_SKIP() << error;
        es = EventSystem::Ensure(world);
        // At this size the canvas has a scale of one, which the clip check in pixels relies on.
        es->SetScreenSize(1920, 1080);
        auto* go = GameObject::Create("Canvas");
        RectTransform::Ensure(go);
        canvas = go->AddComponent<Canvas>();
        auto icon = std::make_shared<Texture2D>(64, 64, false);
        SpriteLibrary::Register("batch_icon", icon, {});
        atlas = std::make_unique<UiAtlas>(1024);
        geometry = std::make_unique<UiGeometry>(*atlas, TextFonts{regular.get(), bold.get()});
    }
    GameObject* Box(Rect r, GameObject* parent = nullptr) {
        return kvtest::RectWidget("W", parent ? parent : canvas->gameObject(), r);
    }
    // A HUD row: an icon, a panel and a label.
    void AddHudWidgets(int count) {
        // Ten columns 180 apart and rows 150 apart. For i = 23, x = 3 * 180 = 540, y = 2 * 150 =
        // 300, and 23 % 3 = 2 makes it a label. Sixty widgets end at y = 810, inside the 1080-high
        // screen.
        for (int i = 0; i < count; ++i) {
            float x = (i % 10) * 180.0f, y = (i / 10) * 150.0f;
            if (i % 3 == 0)
                Box({x, y, 60, 60})->AddComponent<Image>("batch_icon");
            else if (i % 3 == 1)
                Box({x, y, 160, 60})->AddComponent<Image>();
            else {
                auto* t = Box({x, y, 160, 60})->AddComponent<Text>();
                // Each label has two runs of different colour, which must not split the batch.
                t->SetText("<color=#FFC000>" + std::to_string(i) + "</color> km/h");
                t->fontSize = 32;
            }
        }
    }

    // Members are destroyed in reverse order, so the geometry goes before the atlas and the fonts
    // it was built from, and the world goes last.
    World world;
    std::unique_ptr<Font> regular, bold;
    EventSystem* es = nullptr;
    Canvas* canvas = nullptr;
    std::unique_ptr<UiAtlas> atlas;
    std::unique_ptr<UiGeometry> geometry;
};

}  // namespace

TEST_F(UiBatchTest, AHudOfSixtyWidgetsIsOneBatch) {
    AddHudWidgets(60);
    geometry->Build(world);
    ASSERT_EQ(geometry->batches().size(), 1u);
    EXPECT_EQ(geometry->batches()[0].texture, nullptr) << "the atlas";
    // More quads than widgets, because each label needs one for each visible glyph.
    EXPECT_GT(geometry->quadCount(), 60);
    EXPECT_EQ(geometry->batches()[0].indexCount, geometry->indices().size());
    EXPECT_FALSE(geometry->atlasOverflow());
}

TEST_F(UiBatchTest, OtherTexturesAndClipsStartNewBatches) {
    // Draw order decides the batches. The third box uses the atlas like the first, but cannot join
    // it, because the raw image with its own texture is drawn between them.
    Box({0, 0, 100, 100})->AddComponent<Image>();
    auto map = std::make_shared<RenderTexture>(128, 128);
    auto* raw = Box({100, 0, 100, 100})->AddComponent<RawImage>();
    raw->texture = TextureHandles::Add(map);
    Box({200, 0, 100, 100})->AddComponent<Image>();
    auto* masked = Box({300, 0, 100, 100});
    // The mask has no graphic itself. Its effect shows in the child's batch, which shares the
    // atlas with the batch before it and differs only in its clip.
    masked->AddComponent<RectMask2D>();
    Box({0, 0, 50, 50}, masked)->AddComponent<Image>();
    geometry->Build(world);
    const auto& b = geometry->batches();
    ASSERT_EQ(b.size(), 4u) << "atlas, minimap texture, atlas again, clipped atlas";
    EXPECT_EQ(b[1].texture, map.get());
    EXPECT_FALSE(b[2].clipped);
    EXPECT_TRUE(b[3].clipped);
    // The clip is the mask's 100x100 rectangle, not that of the 50x50 child inside it.
    EXPECT_EQ(b[3].clip, Rect(300, 0, 100, 100)) << "pixels of the 1:1 canvas";

    // Inactive objects and disabled graphics draw nothing.
    raw->SetEnabled(false);
    masked->SetActive(false);
    geometry->Build(world);
    // With the raw image gone, the two plain boxes are neighbours in draw order and merge; the
    // masked child went with its inactive parent.
    EXPECT_EQ(geometry->batches().size(), 1u);
}

TEST_F(UiBatchTest, TextWrapsAtTheBoxAndFollowsItsAnchor) {
    TextStyle style;
    style.size = 20;
    TextBox box;
    box.rect = Rect(0, 0, 120, 200);
    box.anchor = TextAnchor::UpperLeft;
    std::vector<LaidGlyph> glyphs;
    TextFonts fonts{regular.get(), bold.get()};
    ASSERT_TRUE(TextLayout::Layout({{"one two three four five", style}}, box, fonts, *atlas, &glyphs));
    // The start values lie beyond any glyph, so the first glyph replaces all three. With y up, the
    // top is the largest max.y and the bottom the smallest min.y.
    float top = -1e9f, bottom = 1e9f, right = -1e9f;
    for (auto& g : glyphs)
        top = std::max(top, g.max.y), bottom = std::min(bottom, g.min.y), right = std::max(right, g.max.x);
    EXPECT_LE(right, 121.0f) << "wrapped inside the width";
    EXPECT_GT(top - bottom, 40.0f) << "onto more than one line";
    EXPECT_LE(top, 200.0f);
    EXPECT_GT(top, 180.0f) << "upper anchor: starts at the top";

    // Emptied by hand so that the count of two below covers only "Hi".
    glyphs.clear();
    box.anchor = TextAnchor::LowerRight;
    box.wrap = false;
    TextLayout::Layout({{"Hi", style}}, box, fonts, *atlas, &glyphs);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_NEAR(glyphs[1].max.x, 120.0f, 3.0f);
    EXPECT_LT(glyphs[0].min.y, 10.0f);
    // Large text is rasterised in steps, small text at its exact size.
    EXPECT_EQ(TextLayout::RasterSize(23.0f), 23);
    // Only the step of four is fixed here; whether 131 goes up or down to a multiple is left open.
    EXPECT_EQ(TextLayout::RasterSize(131.0f) % 4, 0);
}

TEST(Font, MissingFileIsOneClearSentence) {
    std::string error;
    EXPECT_EQ(Font::Load("/nowhere/Missing.ttf", &error), nullptr);
    EXPECT_NE(error.find("/nowhere/Missing.ttf"), std::string::npos);
    EXPECT_EQ(error.find('\n'), std::string::npos);

    RendererOptions o;
    o.fontPath = "/nowhere/Missing.ttf";
    // A constructor returns no value, so the failure has to be read through ok() and error(), and
    // the message must still name the font file.
    Renderer r(nullptr, o);
    EXPECT_FALSE(r.ok()) << "the game stops before its first frame";
    EXPECT_NE(r.error().find("Missing.ttf"), std::string::npos);
}

TEST(Font, Utf8DecodingSurvivesBadBytes) {
    // One character each of one, two and three bytes, then a stray one: C3 A9 is U+00E9, E2 82 AC
    // is U+20AC, and FF can never start a UTF-8 sequence.
    std::string s = "A\xC3\xA9\xE2\x82\xAC\xFF";
    size_t i = 0;
    EXPECT_EQ(Font::DecodeUtf8(s, i), U'A');
    EXPECT_EQ(Font::DecodeUtf8(s, i), 0xE9u);
    EXPECT_EQ(Font::DecodeUtf8(s, i), 0x20ACu);
    // The bad byte yields the replacement character and still moves i from 6 to 7. If i stayed
    // put, a caller looping to the end of the string would never finish.
    EXPECT_EQ(Font::DecodeUtf8(s, i), 0xFFFDu);
    EXPECT_EQ(i, s.size());
}
