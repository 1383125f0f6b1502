// Rect layout: anchors, pivots, nesting, scale and rotation, and canvas scaling to the screen.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"

namespace kvtest {
namespace {

using kv::Rect;
using kv::RectTransform;
using kv::Vector2;

// Checks where rects end up, first in canvas units on a 1920x1080 canvas and then in screen pixels
// for other screen sizes. The tests build objects under the fixture's canvas, set anchors, pivot,
// position and size, and compare the rect read back with numbers worked out by hand. Canvas units
// have y going up from the bottom edge, while screen points have y going down from the top.
// Results are read directly after the setters with no frame in between, so they must be up to date
// on demand. This helper compares the four parts of a rect within a tolerance.
void ExpectRect(const Rect& actual, const Rect& expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.width, expected.width, tol);
    EXPECT_NEAR(actual.height, expected.height, tol);
}

// One placement and the rect it should give. The text also names the object and labels a failure.
struct AnchorCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect expected;  // canvas units on the 1920x1080 canvas
};

// The size is the span between the anchors plus sizeDelta, and the pivot sits at its anchor point
// plus the position. First row: x is 960 + 10 - 100 / 2 = 920 and y is 540 + 20 - 50 / 2 = 535. In
// the stretch rows a negative sizeDelta shrinks the rect: 1920 - 40 = 1880, with 20 left on each
// side by the centred pivot.
const AnchorCase kAnchorCases[] = {
    {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {920, 535, 100, 50}},
    {"centre, top-left pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}, {960, 490, 100, 50}},
    {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1880, 1060}},
    {"stretch, shifted", {0, 0}, {1, 1}, {0.5f, 0.5f}, {10, 0}, {-40, -20}, {30, 10, 1880, 1060}},
    {"stretch, corner pivot", {0, 0}, {1, 1}, {0, 0}, {10, 0}, {-100, 0}, {10, 0, 1820, 1080}},
    {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {1710, 970, 200, 100}},
    {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10}, {5, 5, 10, 10}},
    {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 1000, 1920, 80}},
    {"right half", {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {960, 0, 960, 1080}},
};

TEST_F(UiTest, AnchorsAndPivotPlaceARectInItsParent) {
    for (const AnchorCase& c : kAnchorCases) {
        SCOPED_TRACE(c.what);
        auto* rt = RectTransform::Ensure(kv::GameObject::Create(c.what, canvas->transform()));
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetAnchoredPosition(c.position);
        rt->SetSizeDelta(c.sizeDelta);
        ExpectRect(rt->GetWorldRect(), c.expected);
        EXPECT_NEAR(rt->rect().width, c.expected.width, 1e-3f);
        // For a 100 wide rect with a centred pivot, x is -50; with the pivot on the left edge it
        // is 0.
        EXPECT_NEAR(rt->rect().x, -c.pivot.x * c.expected.width, 1e-3f) << "own rect sits around the pivot";
    }
}

TEST_F(UiTest, NestedRectsFollowTheirParentsPositionScaleAndRotation) {
    auto* panel = RectTransform::Ensure(kv::GameObject::Create("Panel", canvas->transform()));
    panel->SetSizeDelta({400, 200});
    panel->SetAnchoredPosition({100, 0});
    panel->transform()->SetLocalScale({2, 2, 1});
    // The pivot is at (1060, 540), and scale 2 makes the size 800 x 400, so the lower left corner
    // is (660, 340).
    ExpectRect(panel->GetWorldRect(), {660, 340, 800, 400});

    auto* child = RectTransform::Ensure(kv::GameObject::Create("Child", panel->transform()));
    child->SetAnchors({0, 1}, {0, 1});
    child->SetPivot({0, 1});
    child->SetSizeDelta({50, 50});
    child->SetAnchoredPosition({10, -10});
    // The panel's top-left corner is (660, 740). The offset doubles to (20, -20), and the doubled
    // height of 100 below that gives y 620.
    ExpectRect(child->GetWorldRect(), {680, 620, 100, 100});

    // A plain object in between stretches over its parent and passes its position on.
    auto* group = kv::GameObject::Create("Group", panel->transform());
    group->transform()->SetLocalPosition({20, 0, 0});
    // Passing false keeps the local values, so the child shifts with the group: 20 units at scale
    // 2 move it from 680 to 720.
    child->transform()->SetParent(group->transform(), false);
    ExpectRect(child->GetWorldRect(), {720, 620, 100, 100});

    // A quarter turn swaps the bounds' width and height around the pivot.
    panel->transform()->SetLocalScale({1, 1, 1});
    panel->transform()->SetLocalEulerAngles({0, 0, 90});
    ExpectRect(panel->GetWorldRect(), {960, 340, 200, 400});
    auto corners = panel->GetWorldCorners();
    // The corner is (-200, -100) from the pivot, and a quarter turn makes that (100, -200), so it
    // lands on (1160, 340).
    EXPECT_NEAR(corners[0].x, 1160, 1e-3f) << "bottom-left corner turned to the lower right";
    EXPECT_NEAR(corners[0].y, 340, 1e-3f);
}

// A screen size and match value with the scale and canvas size they should give.
struct ScreenCase {
    int width, height;
    // 0 follows the screen's width, 1 its height, and values between blend the two scales.
    float match;
    float scale;   // screen pixels per canvas unit
    Vector2 size;  // canvas units
};

TEST_F(UiTest, CanvasScalesTheReferenceResolutionToTheScreen) {
    // The canvas size is the screen size divided by the scale: 1024 x 768 matched to width has
    // scale 0.533 and becomes 1920 x 1440. At match 0.5 the two scales blend as a geometric mean,
    // sqrt(0.533 * 0.711) = 0.616, where a plain average would give 0.622.
    const ScreenCase cases[] = {
        {1920, 1080, 0.5f, 1.0f, {1920, 1080}},
        {1280, 720, 0.5f, 2.0f / 3.0f, {1920, 1080}},
        {3840, 2160, 0.0f, 2.0f, {1920, 1080}},
        {1024, 768, 0.0f, 1024.0f / 1920.0f, {1920, 1440}},
        {1024, 768, 1.0f, 768.0f / 1080.0f, {1440, 1080}},
        {1024, 768, 0.5f, std::sqrt((1024.0f / 1920.0f) * (768.0f / 1080.0f)), {1662.77f, 1247.08f}},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
        kv::Canvas::SetScreenSize(c.width, c.height);
        // A plain field set after the screen size, so the scale has to be worked out from the
        // current values when it is read.
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        EXPECT_NEAR(canvas->size().x, c.size.x, 0.05f);
        EXPECT_NEAR(canvas->size().y, c.size.y, 0.05f);
    }
}

TEST_F(UiTest, CornerAnchoredWidgetKeepsItsPlaceOnA1280x720Screen) {
    auto* rt = RectTransform::Ensure(kv::GameObject::Create("Pause", canvas->transform()));
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetPivot({1, 1});
    rt->SetAnchoredPosition({-10, -10});
    rt->SetSizeDelta({200, 100});
    kv::Canvas::SetScreenSize(1280, 720);
    const float k = 2.0f / 3.0f;
    // In canvas units the top edge is at 1080 - 10 = 1070. Measured down from the top of the
    // screen that is 10, times 2/3 for pixels.
    ExpectRect(rt->GetScreenRect(), {1710 * k, 10 * k, 200 * k, 100 * k});
    Vector2 local;
    ASSERT_TRUE(rt->ScreenPointToLocal({1280 - 10 * k, 10 * k}, &local)) << "the rect's top-right corner";
    // The pivot is the top-right corner, and local points are measured from the pivot, so that
    // corner is the origin.
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    EXPECT_TRUE(rt->ContainsScreenPoint(rt->ScreenCenter()));
    // The left edge is 210 units from the right side of the screen, so 220 is 10 units past it.
    EXPECT_FALSE(rt->ContainsScreenPoint({1280 - 220 * k, 20 * k})) << "left of the rect";
}

// Both names reach the same stored x and y, so a tween or script may write either one.
TEST_F(UiTest, AnchoredPositionIsTheTransformsLocalPosition) {
    auto* rt = RectTransform::Ensure(kv::GameObject::Create("Strip", canvas->transform()));
    rt->transform()->SetLocalPosition({0, 0, 7});
    rt->SetAnchoredPosition({-1019.255f, 30});
    EXPECT_EQ(rt->transform()->localPosition(), kv::Vector3(-1019.255f, 30, 7)) << "z is left alone";
    rt->transform()->SetLocalPosition({50, 0, 0});  // what a local move tween does
    EXPECT_EQ(rt->anchoredPosition(), Vector2(50, 0));
    // A new rect is 100 x 100 with centred anchors and pivot, so x is 960 + 50 - 50 = 960 and y is
    // 540 - 50 = 490.
    ExpectRect(rt->GetWorldRect(), {960, 490, 100, 100});
}

TEST_F(UiTest, OffsetsAndSizeWithCurrentAnchorsWorkAgainstTheParent) {
    auto* rt = RectTransform::Ensure(kv::GameObject::Create("Fill", canvas->transform()));
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    // Each offset moves one corner relative to its anchor and leaves the opposite corner in place,
    // so the two calls don't disturb each other.
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    // From 10 to 1920 - 30 = 1890 across, and from 20 to 1080 - 40 = 1040 up.
    ExpectRect(rt->GetWorldRect(), {10, 20, 1880, 1020});
    EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));

    rt->SetAnchors({0.25f, 0.5f}, {0.75f, 0.5f});
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 1000);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 60);
    // The anchors already span half of 1920, which is 960, so a width of 1000 needs only 40 more.
    // Vertically the anchors coincide, so the full 60 is stored.
    EXPECT_EQ(rt->sizeDelta(), Vector2(40, 60));
    EXPECT_NEAR(rt->rect().width, 1000, 1e-3f);
    EXPECT_NEAR(rt->rect().height, 60, 1e-3f);
}

TEST_F(UiTest, WorldSpaceCanvasUsesItsOwnSize) {
    kv::Canvas* tag = MakeCanvas("NameTag", 0);
    tag->renderMode = kv::Canvas::RenderMode::WorldSpace;
    tag->GetComponent<RectTransform>()->SetSizeDelta({4, 1});
    // A screen change must not touch this canvas: its scale stays 1 and its size is what sizeDelta
    // says.
    kv::Canvas::SetScreenSize(1280, 720);
    EXPECT_EQ(tag->scaleFactor(), 1.0f);
    auto* label = RectTransform::Ensure(kv::GameObject::Create("Label", tag->transform()));
    label->SetAnchors({0, 0}, {1, 1});
    label->SetSizeDelta({0, 0});
    // The label fills the 4 x 1 canvas, which is centred on the origin, so its lower left corner
    // is (-2, -0.5).
    ExpectRect(label->GetWorldRect(), {-2, -0.5f, 4, 1});
}

}  // namespace
}  // namespace kvtest
