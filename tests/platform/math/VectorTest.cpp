/*
 * Covers the arithmetic of the two, three and four component vectors: products, tolerant equality,
 * lengths, angles, projection, interpolation and conversion. Expected values are small enough to
 * work out by hand. Inputs with no direction, such as a zero vector, must give a defined result
 * instead of NaN, since normalising or projecting would otherwise divide by zero. Angle results
 * are in degrees, but RotateTowards takes its limit in radians.
 */
#include <gtest/gtest.h>

#include "MathAsserts.h"
#include "platform/math/Math.h"

namespace kv {
namespace {

TEST(VectorTest, CrossFollowsTheLeftHandedAxes) {
    // The three cyclic products each give the remaining axis; reversing the operands, as in the
    // fourth check, flips the sign.
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::up, Vector3::right), Vector3::back));
    EXPECT_FLOAT_EQ(Vector3::Dot(Vector3(1, 2, 3), Vector3(4, -5, 6)), 12.0f);
}

TEST(VectorTest, EqualityToleratesFloatNoiseOnly) {
    // The tolerance lies between these two cases: a difference of about 1e-6 is equal, 1e-4 is
    // not.
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1.000001f, 2, 3));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1.0001f, 2, 3));
    EXPECT_EQ(Vector2(0.1f * 3, 0), Vector2(0.3f, 0));
    EXPECT_NE(Vector2(0, 0), Vector2(0, 1e-4f));
}

TEST(VectorTest, NormalizeAndMagnitude) {
    Vector3 v(3, 0, 4);
    EXPECT_FLOAT_EQ(v.magnitude(), 5.0f);
    EXPECT_FLOAT_EQ(v.sqrMagnitude(), 25.0f);
    EXPECT_TRUE(Near(v.normalized(), Vector3(0.6f, 0, 0.8f)));
    // Too short to have a direction: zero rather than NaN.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero);
    EXPECT_EQ(Vector2(0, 0).normalized(), Vector2::zero);
    // Normalize changes the vector in place, whereas normalized() above left v at length 5.
    v.Normalize();
    EXPECT_FLOAT_EQ(v.magnitude(), 1.0f);
    EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(0, 10, 0), 2.0f), Vector3(0, 2, 0)));
    // Clamping only ever shortens: a vector already under the limit keeps its length.
    EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(0, 1, 0), 2.0f), Vector3(0, 1, 0)));
    EXPECT_FLOAT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5.0f);
}

TEST(VectorTest, AnglesInDegrees) {
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward, Vector3::right), 90.0f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3(1, 0, 1)), 45.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward, Vector3::back), 180.0f);
    // No angle is defined with a zero vector; 0 is returned instead of NaN.
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
    // Turning right about up is positive, like a heading.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f);
    EXPECT_FLOAT_EQ(Vector2::Angle(Vector2::right, Vector2::up), 90.0f);
    // In 2D a counter-clockwise turn is positive, with x to the right and y up.
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f);
}

TEST(VectorTest, ProjectionAndReflection) {
    Vector3 v(2, 3, 4);
    // The length of the target vector must not matter; only its direction counts.
    EXPECT_TRUE(Near(Vector3::Project(v, Vector3(0, 5, 0)), Vector3(0, 3, 0)));
    // This is what Project leaves behind: (0, 3, 0) + (2, 0, 4) gives v again.
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, Vector3::up), Vector3(2, 0, 4)));
    EXPECT_EQ(Vector3::Project(v, Vector3::zero), Vector3::zero);
    // Only the part along the normal is reversed, so the slide along the surface stays.
    EXPECT_TRUE(Near(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0)));
    EXPECT_TRUE(Near(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12)));
    EXPECT_TRUE(Near(Vector3::Min(Vector3(1, 5, 3), Vector3(2, 3, 4)), Vector3(1, 3, 3)));
    EXPECT_TRUE(Near(Vector3::Max(Vector3(1, 5, 3), Vector3(2, 3, 4)), Vector3(2, 5, 4)));
}

TEST(VectorTest, MovingTowardsAndInterpolating) {
    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 3.0f), Vector3(3, 0, 0)));
    // The target is nearer than the step, so the move ends on it and does not overshoot.
    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, Vector3(1, 0, 0), 3.0f), Vector3(1, 0, 0)));
    EXPECT_TRUE(Near(Vector3::Lerp(Vector3::zero, Vector3(10, 0, 0), 2.0f), Vector3(10, 0, 0)));
    EXPECT_TRUE(Near(Vector3::LerpUnclamped(Vector3::zero, Vector3(10, 0, 0), 2.0f), Vector3(20, 0, 0)));
    // Length and direction blend separately: halfway between lengths 1 and 3 is 2, and halfway
    // round the right angle is 45 degrees. A plain Lerp would lean towards the longer vector.
    Vector3 s = Vector3::Slerp(Vector3::forward, Vector3::right * 3.0f, 0.5f);
    EXPECT_NEAR(s.magnitude(), 2.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(s, Vector3::forward), 45.0f, 1e-3f);
    Vector3 r = Vector3::RotateTowards(Vector3::forward, Vector3::right, 30.0f * Mathf::Deg2Rad, 0.0f);
    EXPECT_NEAR(Vector3::Angle(r, Vector3::forward), 30.0f, 1e-3f);

    // SmoothDamp keeps its speed here between calls, so the same variable must be passed on every
    // step.
    Vector3 velocity;
    Vector3 p = Vector3::zero;
    // 300 steps of 0.02 s make 6 s, thirty times the 0.2 s smoothing time, so the motion has
    // settled.
    for (int i = 0; i < 300; ++i)
        p = Vector3::SmoothDamp(p, Vector3(0, 0, 10), velocity, 0.2f, Mathf::Infinity, 0.02f);
    EXPECT_TRUE(Near(p, Vector3(0, 0, 10), 1e-3f));
}

TEST(VectorTest, ConversionsAndIndexing) {
    // Widening fills z with 0; the narrowing conversions below drop the trailing components.
    Vector3 fromTwo = Vector2(1, 2);
    EXPECT_EQ(fromTwo, Vector3(1, 2, 0));
    EXPECT_EQ(Vector2(Vector3(4, 5, 6)), Vector2(4, 5));
    EXPECT_EQ(Vector3(Vector4(1, 2, 3, 4)), Vector3(1, 2, 3));
    Vector3 v(7, 8, 9);
    v[1] = 1.0f;
    EXPECT_EQ(v[0] + v[1] + v[2], 17.0f);
    v += Vector3::one;
    v *= 2.0f;
    // (7, 1, 9) plus one is (8, 2, 10), then doubled.
    EXPECT_EQ(v, Vector3(16, 4, 20));
    EXPECT_EQ(-v / 4.0f, Vector3(-4, -1, -5));
    EXPECT_EQ(Vector2(2, 3) * Vector2(4, 5), Vector2(8, 15));
    EXPECT_EQ(0.5f * Vector4(2, 4, 6, 8), Vector4(1, 2, 3, 4));
}

}  // namespace
}  // namespace kv
