// Scroll views: normalized positions, clamped drags and coasting after a flick.
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"

namespace kvtest {
namespace {

using kv::Vector2;

// A 400x300 viewport at (100, 100) over 1600x900 of content pinned to its top-left corner.
class ScrollTest : public UiTest {
protected:
    // Anchors and pivot are all at the top left, so anchoredPosition is (0, 0) when those corners
    // meet. Scrolling right makes x negative and scrolling down makes y positive, with a travel of
    // 1600 - 400 = 1200 across and 900 - 300 = 600 down.
    ScrollTest() {
        auto* view = Box("ScrollView", nullptr, {100, 100, 400, 300});
        view->AddComponent<kv::Image>();
        view->AddComponent<kv::RectMask2D>();
        scroll = view->AddComponent<kv::ScrollRect>();
        content = kv::RectTransform::Ensure(kv::GameObject::Create("Content", view->transform()));
        content->SetAnchors({0, 1}, {0, 1});
        content->SetPivot({0, 1});
        content->SetSizeDelta({1600, 900});
        scroll->content = content;
        scroll->onValueChanged.AddListener([this](const Vector2& p) { reported.push_back(p); });
        world.Frame(kFrame);
    }
    // No frame runs between the events, so a test reads the position that the pointer calls
    // themselves produced.
    void Drag(Vector2 from, Vector2 to) {
        es->PointerDown(0, Screen(from.x, from.y));
        es->PointerMove(0, Screen(to.x, to.y));
        es->PointerUp(0, Screen(to.x, to.y));
    }
    // Drags left by dx per frame over three frames and lets go.
    void Flick(float dx) {
        // The press lands inside the viewport, and a frame follows each move so that the motion is
        // spread over time. With dx = 30 the finger covers 30 units in 1/60 s, or 1800 units per
        // second.
        Vector2 p{300, 250};
        es->PointerDown(0, Screen(p.x, p.y));
        world.Frame(kFrame);
        for (int i = 0; i < 3; ++i) {
            p.x -= dx;
            es->PointerMove(0, Screen(p.x, p.y));
            world.Frame(kFrame);
        }
        es->PointerUp(0, Screen(p.x, p.y));
    }
    float x() const { return content->anchoredPosition().x; }

    kv::ScrollRect* scroll = nullptr;
    kv::RectTransform* content = nullptr;
    std::vector<Vector2> reported;
};

TEST_F(ScrollTest, NormalizedPositionsMapTheContentEdgesToTheViewport) {
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0) << "left edges together";
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1) << "top edges together";

    scroll->SetHorizontalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(x(), -1200);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1);
    scroll->SetHorizontalNormalizedPosition(0.25f);
    // A quarter of the 1200 units of travel is 300, and x is negative because the content moves
    // left.
    EXPECT_FLOAT_EQ(x(), -300);
    scroll->SetVerticalNormalizedPosition(0);
    // Vertical 1 is the top and 0 the bottom, so the content has risen by its whole travel of 600.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 600);
    EXPECT_FLOAT_EQ(content->transform()->localPosition().y, 600) << "scrolling moves the local position";
    scroll->SetVerticalNormalizedPosition(0);
    // The sets to 1, to 0.25 and to vertical 0 report once each; the repeated vertical 0 is the
    // silent one.
    ASSERT_EQ(reported.size(), 3u) << "a set that moves nothing reports nothing";
    EXPECT_EQ(reported.back(), Vector2(0.25f, 0));

    // Content no wider than the viewport reads 0 or 1 by which side it sticks out.
    content->SetSizeDelta({300, 900});
    content->SetAnchoredPosition({0, 0});
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
    // The content now spans -50 to 250 of a viewport 400 wide, so it sticks out on the left and
    // reads 1.
    content->SetAnchoredPosition({-50, 0});
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1);
}

TEST_F(ScrollTest, ClampedDragsStopAtTheContentEdges) {
    Drag({300, 250}, {600, 250});
    EXPECT_FLOAT_EQ(x(), 0) << "already at the left edge";
    Drag({450, 250}, {150, 250});
    EXPECT_FLOAT_EQ(x(), -300);
    // From -300 this drag asks for -2700, and the clamp holds it at -1200. The drag goes on
    // although the finger ends far outside the viewport.
    Drag({450, 250}, {-1950, 250});
    EXPECT_FLOAT_EQ(x(), -1200);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1);

    scroll->horizontal = false;
    // The finger goes 300 right and 100 down. The lock cancels the first, and the second would
    // take y to -100, past the top edge.
    Drag({300, 250}, {600, 150});
    EXPECT_FLOAT_EQ(x(), -1200) << "a locked axis does not move";
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0) << "and the other is clamped at the top";

    scroll->horizontal = true;
    scroll->movementType = kv::ScrollRect::MovementType::Unrestricted;
    // Unrestricted movement drops the clamp: -1200 - 600 = -1800, beyond the right end.
    Drag({300, 250}, {-300, 250});
    EXPECT_FLOAT_EQ(x(), -1800);
}

TEST_F(ScrollTest, AFlickCoastsToRestInsideTheEdges) {
    Flick(30);
    float released = x();
    // Three moves of 30 make 90. It is read before another frame runs, so no coasting is included
    // yet.
    EXPECT_FLOAT_EQ(released, -90);
    EXPECT_LT(scroll->velocity().x, 0);
    world.RunFor(0.5f);
    EXPECT_LT(x(), released - 100) << "keeps moving after the finger lifts";
    world.RunFor(10.0f);
    float rest = x();
    world.Frame(kFrame);
    // Exact equality is meant: the coasting has to end at a true stop, not just slow down.
    EXPECT_EQ(x(), rest);
    EXPECT_EQ(scroll->velocity(), Vector2::zero);

    // The rest position is already below -190 and the finger adds 900 more, so the coast has
    // little travel left before the -1200 edge.
    Flick(300);
    world.RunFor(5.0f);
    EXPECT_FLOAT_EQ(x(), -1200) << "the edge stops the coasting";

    scroll->inertia = false;
    // Going back to 0 makes the final position equal to the finger's own 90 units, with nothing
    // added after release.
    scroll->SetHorizontalNormalizedPosition(0);
    Flick(30);
    world.RunFor(1.0f);
    EXPECT_FLOAT_EQ(x(), -90);
}

}  // namespace
}  // namespace kvtest
