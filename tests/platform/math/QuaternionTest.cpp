/*
 * Fixes what a rotation means here: angles in degrees, +z forward, and Euler angles applied as
 * roll, then pitch, then heading. Many results are judged by what they do to a vector or through
 * SameRotation, since q and -q turn everything alike and comparing components could reject a right
 * answer. The first tests take Euler angles to axes, to an equivalent product and back to angles;
 * the later ones build rotations from directions and blend between them. Zero vectors, opposite
 * vectors and looks straight up or down have cases of their own, because the general formulas
 * break down there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MathAsserts.h"
#include "platform/math/Math.h"

namespace kv {
namespace {

TEST(QuaternionTest, EulerRotatesTheWorldAxes) {
    struct Case {
        Vector3 euler, input, expected;
    };
    // The {90, 90, 90} row uses all three turns: roll takes right to up, pitch takes up to
    // forward, and heading takes forward back to right. Any other order gives a different axis in
    // at least one of the combined rows.
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward, Vector3::right},  // heading 90 faces +x
        {{90, 0, 0}, Vector3::forward, Vector3::down},   // pitch 90 looks down
        {{0, 0, 90}, Vector3::right, Vector3::up},       // roll 90 lifts the right side
        {{0, -90, 0}, Vector3::forward, Vector3::left},
        {{0, 180, 0}, Vector3::right, Vector3::left},
        // Order z, then x, then y: roll first, pitch next, heading last.
        {{90, 90, 0}, Vector3::forward, Vector3::down},
        {{0, 90, 90}, Vector3::right, Vector3::up},
        {{90, 0, 90}, Vector3::right, Vector3::forward},
        {{90, 90, 90}, Vector3::right, Vector3::right},
        {{-45, 0, 0}, Vector3::forward, Vector3(0, std::sqrt(0.5f), std::sqrt(0.5f))},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected)) << c.euler;
    }
}

TEST(QuaternionTest, EulerIsHeadingTimesPitchTimesRoll) {
    for (Vector3 e : {Vector3(10, 20, 30), Vector3(-70, 200, 15), Vector3(89, -45, 170)}) {
        // The rightmost factor acts first, so the product is written heading, pitch, roll to apply
        // roll first.
        Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up) *
                              Quaternion::AngleAxis(e.x, Vector3::right) *
                              Quaternion::AngleAxis(e.z, Vector3::forward);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed)) << e;
    }
}

TEST(QuaternionTest, EulerAnglesRoundTripInZeroTo360) {
    struct Case {
        // Pitch stays within 90 degrees of level in these rows, so out is simply in wrapped into 0
        // to 360: -10 becomes 350 and 370 becomes 10.
        Vector3 in, out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{10, 20, 30}, {10, 20, 30}},   {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},    {{45, 0, 0}, {45, 0, 0}},       {{300, 100, 200}, {300, 100, 200}},
        {{80, 359, 1}, {80, 359, 1}}, {{0, 180, 0}, {0, 180, 0}},     {{0, 0, 180}, {0, 0, 180}},
        {{0, 90, 0}, {0, 90, 0}},     {{271, 45, 30}, {271, 45, 30}},
    };
    for (const Case& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            // 359.99 and 0.01 are the same angle; compare on the circle.
            EXPECT_NEAR(Mathf::DeltaAngle(e[i], c.out[i]), 0.0f, 2e-3f) << c.in << " -> " << e;
        }
    }
    // Pitch past 90 reads back as the equivalent triple with pitch in range.
    Vector3 flipped = Quaternion::Euler(120, 0, 0).eulerAngles();
    // Pitching 120 goes over the bottom and ends up facing backwards and upside down. Pitch 60
    // with heading 180 gives the same view direction, and roll 180 restores the flipped up vector.
    EXPECT_TRUE(Near(flipped, Vector3(60, 180, 180), 2e-3f)) << flipped;
}

TEST(QuaternionTest, EulerAnglesReproduceAnyRotation) {
    // Includes straight up and straight down, where heading and roll share an axis.
    for (float x : {-90.0f, -89.9f, -60.0f, 0.0f, 33.0f, 89.99f, 90.0f, 180.0f}) {
        for (float y : {0.0f, 45.0f, 190.0f, 359.5f}) {
            for (float z : {0.0f, 30.0f, -120.0f}) {
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 e = q.eulerAngles();
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(e[i], 0.0f);
                    // The upper bound is strict: a tiny negative angle wrapped by adding 360 can
                    // round to exactly 360 in float, and that must read as 0.
                    EXPECT_LT(e[i], 360.0f);
                }
                // At pitch 90 or -90 many heading and roll pairs give one rotation, so the angles
                // themselves can't be compared with x, y and z. Only the rotation rebuilt from
                // them has to match.
                EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 1e-5f)) << Vector3(x, y, z) << " -> " << e;
            }
        }
    }
}

TEST(QuaternionTest, AngleAxisAndInverse) {
    Quaternion q = Quaternion::AngleAxis(90.0f, Vector3::up);
    EXPECT_TRUE(Near(q * Vector3::forward, Vector3::right));
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3)));
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity));
    float angle;
    Vector3 axis;
    // The axis is not unit length on purpose; it has to be normalised on the way in for the angle
    // to read back as 70.
    Quaternion::AngleAxis(70.0f, Vector3(1, 1, 0)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3(1, 1, 0).normalized()));
    // A zero axis names no direction to turn about, so the result is no rotation, whatever the
    // angle.
    EXPECT_EQ(Quaternion::AngleAxis(30.0f, Vector3::zero), Quaternion::identity);
    // a * b applies b first.
    Quaternion yaw = Quaternion::AngleAxis(90, Vector3::up),
               pitch = Quaternion::AngleAxis(90, Vector3::right);
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward, yaw * (pitch * Vector3::forward)));
    // Pitch takes forward to down, which lies on the yaw axis, so the yaw then leaves it alone.
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward, Vector3::down));
    // Yaw takes forward to right, which lies on the pitch axis, so here the pitch changes nothing.
    EXPECT_TRUE(Near((pitch * yaw) * Vector3::forward, Vector3::right));
}

TEST(QuaternionTest, LookRotationFacesTheDirection) {
    // Down and up are parallel to the default up vector, and the last entry is almost so; there a
    // cross product with up gives little or no sideways axis to build on.
    const Vector3 dirs[] = {Vector3::forward,      Vector3::right, Vector3::back, Vector3(1, 2, 3),
                            Vector3(-4, -1, 0.5f), Vector3::down,  Vector3::up,   Vector3(0, -1, 1e-4f)};
    for (const Vector3& d : dirs) {
        Quaternion q = Quaternion::LookRotation(d);
        EXPECT_TRUE(Near(q * Vector3::forward, d.normalized())) << d;
        Vector3 up = q * Vector3::up;
        // Facing the right way is not enough: up must also stay at right angles to the view
        // direction.
        EXPECT_NEAR(Vector3::Dot(up, d.normalized()), 0.0f, 1e-4f) << d;
        // Away from the poles the camera stays upright with no roll.
        if (std::fabs(d.normalized().y) < 0.99f) {
            EXPECT_GT(up.y, 0.0f) << d;
            EXPECT_NEAR((q * Vector3::right).y, 0.0f, 1e-4f) << d;
        }
    }
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
    // Looking down is positive pitch, so one unit down for one forward is pitch 45.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3(0, -1, 1)), Quaternion::Euler(45, 0, 0)));
    // An up of +x rolls the view onto its side without changing where it faces.
    EXPECT_TRUE(
        Near(Quaternion::LookRotation(Vector3::forward, Vector3::right) * Vector3::up, Vector3::right));
    // Straight down or up with the default up: a pure pitch, matching the nearby directions.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::down), Quaternion::Euler(90, 0, 0)));
    // 270 is pitch -90, the positive way of writing straight up.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::up), Quaternion::Euler(270, 0, 0)));
    // This direction is about 0.06 degrees short of vertical. Matching it to the same pure pitch
    // shows that the heading does not jump on reaching the pole.
    EXPECT_TRUE(
        SameRotation(Quaternion::LookRotation(Vector3(0, -1, 1e-3f)), Quaternion::Euler(90, 0, 0), 1e-3f));
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
}

TEST(QuaternionTest, FromToRotationIncludingOppositeVectors) {
    // For opposite vectors the cross product is zero and any perpendicular axis will do, so the
    // loop checks only where from lands, not which axis was picked. The up pair differs in length
    // alone, which must not affect the rotation.
    const std::pair<Vector3, Vector3> pairs[] = {
        {Vector3::forward, Vector3::up},   {Vector3(1, 2, 3), Vector3(-3, 0, 1)},
        {Vector3::up, Vector3::up * 5.0f}, {Vector3::up, Vector3::down},
        {Vector3::right, Vector3::left},   {Vector3(1, 1, 1), Vector3(-1, -1, -1)}};
    for (const auto& [from, to] : pairs) {
        Quaternion q = Quaternion::FromToRotation(from, to);
        EXPECT_TRUE(Near(q * from.normalized(), to.normalized())) << from << " -> " << to;
        // Scaling by a wrong factor could hide in the vector check, so unit length is tested
        // separately.
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
}

TEST(QuaternionTest, SlerpEndpointsMidpointAndShortestPath) {
    // The headings are 90 degrees apart, so t = 0.25 adds 22.5 to 10 and gives 32.5.
    Quaternion a = Quaternion::Euler(0, 10, 0), b = Quaternion::Euler(0, 100, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.0f), a));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1.0f), b));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 55, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 32.5f, 0)));
    // Slerp clamps t to 1, while SlerpUnclamped carries on past b: 10 + 2 * 90 = 190.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 190, 0)));
    // The same end orientation written as -q must not send the blend the long way round.
    Quaternion negB(-b.x, -b.y, -b.z, -b.w);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 55, 0)));
    // Lerp agrees with Slerp at the midpoint by symmetry, which is why it can share the expected
    // value; at other fractions the two drift apart.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, negB, 0.5f), Quaternion::Euler(0, 55, 0)));
    // Heading 350 to 10 passes through 0, not 180.
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 0.5f),
                     Quaternion::identity));
    // Nearly equal rotations take the linear branch and stay unit length.
    Quaternion c = Quaternion::Euler(0, 10.001f, 0);
    // The ends differ by 0.001 degrees, where the usual slerp weights would divide by a sine close
    // to zero.
    Quaternion mid = Quaternion::Slerp(a, c, 0.5f);
    EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, 1e-5f);
}

TEST(QuaternionTest, AngleAndRotateTowards) {
    Quaternion a = Quaternion::identity, b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(b, Quaternion(-b.x, -b.y, -b.z, -b.w)), 0.0f, 1e-3f);
    // Heading 270 is reached faster by turning 90 the other way, and Angle reports the shorter
    // turn.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Euler(0, 270, 0)), 90.0f, 1e-3f);
    Quaternion step = Quaternion::RotateTowards(a, b, 30.0f);
    EXPECT_NEAR(Quaternion::Angle(a, step), 30.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(step, b), 60.0f, 1e-2f);
    // A step larger than the remaining angle stops at the target instead of overshooting.
    EXPECT_EQ(Quaternion::RotateTowards(a, b, 500.0f), b);
    EXPECT_EQ(Quaternion(0, 0, 0, 2).normalized(), Quaternion::identity);
    // One degree gives w of about 0.99996 and y of about 0.0087, so equality must be tight enough
    // to tell such close rotations apart.
    EXPECT_NE(Quaternion::Euler(0, 1, 0), Quaternion::identity);
}

}  // namespace
}  // namespace kv
