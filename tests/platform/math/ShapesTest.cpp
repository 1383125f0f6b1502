/*
 * Checks boxes, rectangles, rays and planes against coordinates worked out by hand. A box is built
 * from its centre and full size, so size 2 reaches 1 each way, and its faces count as inside. A
 * rectangle is built from a corner and a size, and its upper edges count as outside. Ray hits are
 * reported as a distance along a normalised direction.
 */
#include <gtest/gtest.h>

#include "MathAsserts.h"
#include "platform/math/Math.h"

namespace kv {
namespace {

TEST(BoundsTest, EncapsulateGrowsToCoverPointsAndBoxes) {
    Bounds b(Vector3::zero, Vector3(2, 2, 2));
    // Only the +x face moves, from 1 to 5, so the centre shifts to (-1 + 5) / 2 = 2.
    b.Encapsulate(Vector3(5, 0, 0));
    EXPECT_EQ(b.min(), Vector3(-1, -1, -1));
    EXPECT_EQ(b.max(), Vector3(5, 1, 1));
    EXPECT_EQ(b.center, Vector3(2, 0, 0));
    b.Encapsulate(Bounds(Vector3(0, -10, 0), Vector3(1, 1, 1)));
    EXPECT_EQ(b.min(), Vector3(-1, -10.5f, -1));
    b.Encapsulate(Vector3(0, 0, 0));  // already inside: unchanged
    EXPECT_EQ(b.max(), Vector3(5, 1, 1));
    // The amount is added to the full size, so each face moves out by half of it: 5 becomes 6.
    b.Expand(2.0f);
    EXPECT_EQ(b.max(), Vector3(6, 2, 2));
}

TEST(BoundsTest, ContainsAndIntersectsIncludeTheFaces) {
    Bounds b(Vector3(1, 1, 1), Vector3(2, 2, 2));
    EXPECT_TRUE(b.Contains(Vector3(1, 1, 1)));
    EXPECT_TRUE(b.Contains(Vector3(2, 0, 2)));
    EXPECT_FALSE(b.Contains(Vector3(2.01f, 1, 1)));
    EXPECT_TRUE(b.Intersects(Bounds(Vector3(3, 1, 1), Vector3(2, 2, 2))));  // touching
    EXPECT_FALSE(b.Intersects(Bounds(Vector3(3.1f, 1, 1), Vector3(2, 2, 2))));
    // The boxes overlap on x and y but not on z; all three axes must overlap.
    EXPECT_FALSE(b.Intersects(Bounds(Vector3(1, 1, 5), Vector3(2, 2, 2))));
    // Each axis is clamped on its own: x from 5 to 2, z from -3 to 0.
    EXPECT_TRUE(Near(b.ClosestPoint(Vector3(5, 1, -3)), Vector3(2, 1, 0)));
    EXPECT_FLOAT_EQ(b.SqrDistance(Vector3(5, 1, 0)), 9.0f);
}

TEST(BoundsTest, IntersectRay) {
    Bounds b(Vector3(0, 0, 10), Vector3(2, 2, 2));
    float d = -1.0f;
    EXPECT_TRUE(b.IntersectRay(Ray(Vector3::zero, Vector3::forward), d));
    EXPECT_FLOAT_EQ(d, 9.0f);
    EXPECT_FALSE(b.IntersectRay(Ray(Vector3::zero, Vector3::back)));
    EXPECT_FALSE(b.IntersectRay(Ray(Vector3(0, 2, 0), Vector3::forward)));
    // A ray that starts inside reports distance 0, not the distance to the face it leaves through.
    EXPECT_TRUE(b.IntersectRay(Ray(Vector3(0, 0, 10), Vector3::up), d));
    EXPECT_FLOAT_EQ(d, 0.0f);
}

TEST(RectTest, ContainsIsHalfOpenAndEdgesFollowTheSign) {
    Rect r(10, 20, 100, 50);
    EXPECT_EQ(r.xMax(), 110.0f);
    EXPECT_EQ(r.yMax(), 70.0f);
    EXPECT_EQ(r.center(), Vector2(60, 45));
    EXPECT_TRUE(r.Contains(Vector2(10, 20)));
    EXPECT_FALSE(r.Contains(Vector2(110, 30)));
    EXPECT_FALSE(r.Contains(Vector2(50, 70)));
    EXPECT_TRUE(r.Contains(Vector2(109.9f, 69.9f)));
    // Negative sizes extend back from the corner, so this covers x 0 to 10 and y 0 to 20.
    Rect flipped(10, 20, -10, -20);
    EXPECT_EQ(flipped.xMin(), 0.0f);
    EXPECT_EQ(flipped.yMax(), 20.0f);
    EXPECT_TRUE(flipped.Contains(Vector2(5, 10)));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
    // Moving the left edge keeps the right one at 110, so the width grows from 100.
    r.SetXMin(0);
    EXPECT_EQ(r.width, 110.0f);
    EXPECT_EQ(r.xMax(), 110.0f);
    EXPECT_TRUE(r.Overlaps(Rect(100, 60, 20, 20)));
    // Sharing only the edge at x = 110 is no overlap, unlike touching boxes.
    EXPECT_FALSE(r.Overlaps(Rect(110, 60, 20, 20)));
}

TEST(RayAndPlaneTest, RaycastAgainstThePlane) {
    Ray ray(Vector3(0, 10, 0), Vector3(0, -2, 0));
    EXPECT_EQ(ray.direction, Vector3::down);  // normalised
    EXPECT_EQ(ray.GetPoint(4), Vector3(0, 6, 0));
    Plane ground(Vector3::up, Vector3(0, 1, 0));
    float enter = 0.0f;
    EXPECT_TRUE(ground.Raycast(ray, enter));
    // From y = 10 to the plane at y = 1; the ray's given length of 2 must not halve this.
    EXPECT_FLOAT_EQ(enter, 9.0f);
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0, 10, 0), Vector3::up), enter));
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0, 10, 0), Vector3::right), enter));
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint(Vector3(3, 4, 5)), 3.0f);
    EXPECT_TRUE(ground.GetSide(Vector3(0, 2, 0)));
    EXPECT_FALSE(ground.GetSide(Vector3(0, 0, 0)));
    EXPECT_EQ(ground.ClosestPointOnPlane(Vector3(3, 4, 5)), Vector3(3, 1, 5));
    // Point order sets the normal's side: forward cross right is up, and swapping the last two
    // points would flip it.
    Plane through(Vector3(0, 1, 0), Vector3(0, 1, 1), Vector3(1, 1, 0));
    EXPECT_TRUE(Near(through.normal, Vector3::up));
    EXPECT_FLOAT_EQ(through.GetDistanceToPoint(Vector3(0, 3, 0)), 2.0f);
}

}  // namespace
}  // namespace kv
