// The UI widget model drawn on the GPU: text where its label is, rich-text colours, filled images,
// sliced panels, state tints and clipping.
#include "GpuFixture.h"
#include "UiRect.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Ui.h"

using namespace kv;
using kvtest::GpuTest;

namespace {

// The fixture's 160x120 frame with a 1:1 canvas, so canvas units are pixels (y up).
class UiGpuTest : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it must be asked
        // about here before the world is used.
        if (IsSkipped()) return;
        es = EventSystem::Ensure(*world);
        es->SetScreenSize(kWidth, kHeight);
        auto* go = GameObject::Create("Canvas");
        RectTransform::Ensure(go);
        canvas = go->AddComponent<Canvas>();
        // A fixed scale keeps canvas units equal to pixels whatever the frame size; otherwise each
        // probed coordinate in these tests would be off.
        canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
        // The scene holds nothing but UI in front of black, so any lit pixel was drawn by a
        // widget.
        AddCamera({0, 0, -5}, Vector3::zero, Color::black);
    }
    GameObject* Box(const std::string& name, Rect r, GameObject* parent = nullptr) {
        return kvtest::RectWidget(name, parent ? parent : canvas->gameObject(), r);
    }
    // Pixel at canvas point (x, y), y up from the bottom.
    Color32 Px(int x, int y) { return At(x, kHeight - 1 - y); }
    // How many pixels inside r (canvas units) are not black.
    int Lit(Rect r) {
        int n = 0;
        // The far edges are left out: {30, 40, 100, 40} covers x 30 to 129 and y 40 to 79, and a
        // full-height strip stops at row 119. Nothing clamps the rectangle, so it has to lie
        // inside the frame.
        for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x)
                if (Luma(Px(x, y)) > 20) ++n;
        return n;
    }

    EventSystem* es = nullptr;
    kv::Canvas* canvas = nullptr;
};

}  // namespace

TEST_F(UiGpuTest, TextIsDrawnInsideItsLabelAndNowhereElse) {
    auto* label = Box("Label", {30, 40, 100, 40})->AddComponent<Text>();
    label->SetText("Lap 3");
    label->fontSize = 24;
    label->alignment = TextAnchor::MiddleCenter;
    Draw();
    EXPECT_GT(Lit({30, 40, 100, 40}), 60) << "glyph pixels inside the label";
    // The strips checked around the label keep 4 units away from it: they end at 36 below its edge
    // at 40, start at 84 above its edge at 80, and end at 26 left of its edge at 30.
    EXPECT_EQ(Lit({0, 0, kWidth, 36}), 0) << "below";
    EXPECT_EQ(Lit({0, 84, kWidth, kHeight - 84}), 0) << "above";
    EXPECT_EQ(Lit({0, 0, 26, kHeight}), 0) << "left";
    // The same label is drawn again, so glyphs of the previous text must not linger.
    label->SetText("");
    Draw();
    EXPECT_EQ(Lit({30, 40, 100, 40}), 0) << "an empty label draws nothing";
}

TEST_F(UiGpuTest, RichTextColourTagsColourTheirRuns) {
    auto* label = Box("Label", {10, 40, 140, 40})->AddComponent<Text>();
    label->SetText("<color=#FF0000>MM</color><color=#0000FF>MM</color>");
    label->fontSize = 26;
    // Bold letters have broad strokes, which give enough solid pixels to pass the strict colour
    // limits below.
    label->bold = true;
    label->alignment = TextAnchor::MiddleCenter;
    Draw();
    int redLeft = 0, blueLeft = 0, redRight = 0, blueRight = 0;
    for (int y = 40; y < 80; ++y)
        for (int x = 10; x < 150; ++x) {
            Color32 c = Px(x, y);
            // One channel must be strong and the other weak, so the black background and dim edge
            // pixels count as neither colour.
            bool red = c.r > 150 && c.b<60, blue = c.b> 150 && c.r < 60;
            // The label spans x 10 to 150, so its middle is 80. Two equal runs, centred, change
            // colour there; the limits below allow a few stray pixels on the wrong side.
            if (x < 80)
                redLeft += red, blueLeft += blue;
            else
                redRight += red, blueRight += blue;
        }
    EXPECT_GT(redLeft, 40);
    EXPECT_GT(blueRight, 40);
    EXPECT_LT(blueLeft, 5);
    EXPECT_LT(redRight, 5);
}

TEST_F(UiGpuTest, FilledImagesCoverTheirShare) {
    // A 100x100 image at (30, 10); quadrant q's centre is 25 units from the middle.
    auto* img = Box("Fill", {30, 10, 100, 100})->AddComponent<Image>();
    img->type = Image::Type::Filled;
    // The image's middle is (30 + 50, 10 + 50) = (80, 60), so lit(1, 1) reads (105, 85),
    // top-right. Probing the centre of a quadrant keeps away from the edges of the fill.
    auto lit = [&](int qx, int qy) { return Luma(Px(80 + qx * 25, 60 + qy * 25)) > 200; };
    struct Case {
        Image::FillMethod method;
        // The meaning depends on the method: in the table below, 0 is the left for Horizontal and
        // the bottom for Radial360, while 1 is the top for Vertical.
        int origin;
        bool clockwise;
        float amount;
        bool tr, tl, bl, br;  // which quadrants end up covered
    };
    using M = Image::FillMethod;
    // Amounts are chosen so that a quadrant is either fully covered or fully empty. Three quarters
    // clockwise from the bottom pass through bottom-left, top-left and top-right, which leaves
    // only bottom-right dark.
    const Case cases[] = {
        {M::Radial360, 2, true, 0.25f, true, false, false, false},   // from the top, clockwise
        {M::Radial360, 2, false, 0.25f, false, true, false, false},  // from the top, anticlockwise
        {M::Radial360, 0, true, 0.25f, false, false, true, false},   // from the bottom, clockwise
        {M::Radial360, 0, true, 0.75f, true, true, true, false},
        {M::Horizontal, 0, true, 0.5f, false, true, true, false},
        {M::Vertical, 1, true, 0.5f, true, true, false, false},
        {M::Radial90, 0, true, 1.0f, true, true, true, true},
    };
    // One image serves all cases, so each round sets all four fill settings and nothing carries
    // over from the case before.
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->SetFillAmount(c.amount);
        Draw();
        std::string what = "method " + std::to_string(static_cast<int>(c.method)) + " origin " +
                           std::to_string(c.origin) + " amount " + std::to_string(c.amount);
        EXPECT_EQ(lit(1, 1), c.tr) << what << " top-right";
        EXPECT_EQ(lit(-1, 1), c.tl) << what << " top-left";
        EXPECT_EQ(lit(-1, -1), c.bl) << what << " bottom-left";
        EXPECT_EQ(lit(1, -1), c.br) << what << " bottom-right";
    }
    // The image still has the method of the last case, Radial90; at zero it must draw nothing, not
    // even a sliver.
    img->SetFillAmount(0.0f);
    Draw();
    EXPECT_EQ(Lit({30, 10, 100, 100}), 0);
}

TEST_F(UiGpuTest, SlicedSpriteKeepsItsRoundedCorners) {
    // A 32x32 disc-cornered sprite with 16-texel borders, stretched over 120x80.
    auto tex = std::make_shared<Texture2D>(32, 32, false);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The half moves the sample to the texel's centre. Texel (0, 0) is then 15.5 away from
            // the middle both ways, and 480.5 is more than 256, so the corner is clear.
            float dx = x + 0.5f - 16.0f, dy = y + 0.5f - 16.0f;
            bool inside = dx * dx + dy * dy <= 16.0f * 16.0f;
            tex->SetPixel(x, y, inside ? Color::white : Color::clear);
        }
    tex->Apply();
    // Borders of 16 on each side use up all 32 texels: each corner holds a quarter of the disc,
    // and the stretched parts have only its middle lines to draw from.
    SpriteLibrary::Register("test_round", tex, Vector4(16, 16, 16, 16));
    auto* img = Box("Panel", {20, 20, 120, 80})->AddComponent<Image>("test_round");
    img->type = Image::Type::Sliced;
    Draw();
    // The corner's arc is centred at (36, 36). The pixel's centre (21.5, 21.5) is 14.5 away both
    // ways, and 420.5 is more than 256, so it falls outside the curve.
    EXPECT_EQ(Luma(Px(21, 21)), 0) << "the corner stays round";
    EXPECT_GT(Luma(Px(80, 60)), 240) << "the middle is filled";
    EXPECT_GT(Luma(Px(80, 22)), 240) << "the straight edge is filled right to the border";
    // From the same arc centre, (30.5, 22.5) is 5.5 and 13.5 away, and 212.5 is less than 256, so
    // it falls inside.
    EXPECT_GT(Luma(Px(30, 22)), 240) << "the corner's curve keeps its size";
    img->type = Image::Type::Simple;
    Draw();
    // Stretched whole, the disc is an ellipse with half-axes 60 and 40 around (80, 60). The same
    // pixel gives (49.5 / 60)² + (37.5 / 40)², about 1.56, which is outside.
    EXPECT_EQ(Luma(Px(30, 22)), 0) << "stretched whole, the curve grows with the image";
}

TEST_F(UiGpuTest, ABarFilledPartWayKeepsItsRoundedEnds) {
    // A pill sprite (16-texel round ends) as a 120x32 bar, filled half way from either end.
    auto tex = std::make_shared<Texture2D>(32, 32, false);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float dx = x + 0.5f - 16.0f, dy = y + 0.5f - 16.0f;
            tex->SetPixel(x, y, dx * dx + dy * dy <= 16.0f * 16.0f ? Color::white : Color::clear);
        }
    tex->Apply();
    SpriteLibrary::Register("test_pill", tex, Vector4(16, 16, 16, 16));
    // The height of 32 equals the top and bottom borders together, so the caps keep their shape.
    // The bar spans x 20 to 140, and a half fill ends at x = 80.
    auto* img = Box("Bar", {20, 40, 120, 32})->AddComponent<Image>("test_pill");
    // A filled image has to respect the sprite's borders too. If the sprite were stretched whole,
    // its curve would leave the pixel at (40, 42) empty.
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    img->SetFillAmount(0.5f);
    struct Case {
        int origin;
        int filledX, emptyX;  // a column just inside the filled half's straight part, one in the empty half
        int capX;             // the outer end's corner
    };
    // Origin 0 fills x 20 to 80 and origin 1 fills 80 to 140. The caps end at 36 and 124, so
    // columns 40 and 120 lie just past them, in the straight part.
    const Case cases[] = {{0, 40, 110, 21}, {1, 120, 50, 138}};
    for (const Case& c : cases) {
        img->fillOrigin = c.origin;
        Draw();
        SCOPED_TRACE("origin " + std::to_string(c.origin));
        EXPECT_GT(Luma(Px(c.filledX, 42)), 240) << "near the edge, past the end cap, the bar is full height";
        // y = 56 is the middle of the bar, where the sprite is opaque across its whole width, so a
        // dark pixel here can only come from the fill.
        EXPECT_EQ(Luma(Px(c.emptyX, 56)), 0) << "the unfilled half stays empty";
        EXPECT_EQ(Luma(Px(c.capX, 41)), 0) << "the outer end keeps its round corner";
    }
}

TEST_F(UiGpuTest, WidgetStateTintsAndMasksApply) {
    auto* img = Box("Button", {10, 10, 60, 40})->AddComponent<Image>();
    auto* button = img->gameObject()->AddComponent<Button>();
    // Points the button at the image, so its state tint falls on the pixels measured below.
    button->targetGraphic = img;
    Draw();
    // The normal brightness is measured instead of assumed, so the test depends only on the drop,
    // which must be more than 60.
    int normal = Luma(Px(40, 30));
    button->SetInteractable(false);
    Draw();
    EXPECT_LT(Luma(Px(40, 30)), normal - 60) << "the disabled tint darkens and fades it";

    // A child twice the size of its masked parent is cut at the parent's edges.
    auto* viewport = Box("Viewport", {90, 10, 40, 40});
    viewport->AddComponent<RectMask2D>();
    // The content spans x 70 to 150 and y -10 to 70, while the mask spans 90 to 130 and 10 to 50.
    // Without clipping, both dark probes below, at x = 85 and at y = 55, would be lit.
    Box("Content", {-20, -20, 80, 80}, viewport)->AddComponent<Image>();
    Draw();
    EXPECT_GT(Luma(Px(110, 30)), 240);
    EXPECT_EQ(Luma(Px(85, 30)), 0) << "left of the mask";
    EXPECT_EQ(Luma(Px(110, 55)), 0) << "above the mask";
}
