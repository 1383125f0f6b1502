/*
 * Checks the scalar helpers: rounding, wrapping, angles, interpolation, approximate equality and
 * damped motion. The expected values concentrate on edges such as exact halves, negative zero,
 * empty ranges and steps past the target. The SmoothDamp tests differ from the rest in that they
 * simulate many steps and check each one.
 */
#include "platform/math/Mathf.h"

#include <gtest/gtest.h>

#include <limits>

namespace kv {
namespace {

TEST(MathfTest, RoundHalvesToEven) {
    struct Case {
        float in, out;
    };
    const Case cases[] = {{0.5f, 0.0f},   {1.5f, 2.0f},   {2.5f, 2.0f},    {3.5f, 4.0f},    {-0.5f, 0.0f},
                          {-1.5f, -2.0f}, {-2.5f, -2.0f}, {2.4999f, 2.0f}, {2.5001f, 3.0f}, {-7.0f, -7.0f}};
    // 2.4999 and 2.5001 show that only exact halves go to the even neighbour. Negative zero equals
    // 0.0f, so the -0.5 case accepts either sign of zero.
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Round(c.in), c.out) << c.in;
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out)) << c.in;
    }
    // Truncation would give 0 here; floor has to go down to -1.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1.01f), 2);
}

TEST(MathfTest, SignTreatsZeroAsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
    EXPECT_EQ(Mathf::Sign(1e-30f), 1.0f);
}

TEST(MathfTest, WrappingAndAngles) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(370.0f, 360.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-10.0f, 360.0f), 350.0f);
    // -1e-7 + 360 rounds to exactly 360 in float, so the result has to be kept below the length
    // explicitly.
    EXPECT_LT(Mathf::Repeat(-1e-7f, 360.0f), 360.0f);
    // The value climbs to 2 and comes back, repeating every 4: 3 gives 4 - 3 = 1, and 5 gives 5 -
    // 4 = 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(5.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(-1.0f, 2.0f), 1.0f);

    struct Case {
        float from, to, delta;
    };
    // Results lie above -180 and up to 180 inclusive: a turn of 181 becomes -179, while exactly
    // half a turn stays positive. Whole turns drop out, so 720 to 90 is 90.
    const Case deltas[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, 180},
                           {0, 181, -179}, {720, 90, 90}, {-90, 90, 180}};
    for (const Case& c : deltas)
        EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.from, c.to), c.delta) << c.from << "->" << c.to;

    // Interpolation goes the short way round through 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    // From 350 the target 10 is treated as 370, so a step of 5 gives 355.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // A step of 50 covers the gap of 20, and the target comes back as it was passed in, 10 and not
    // 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
}

TEST(MathfTest, InterpolationClampsAndHandlesDegenerateRanges) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    // A reversed range works too: (15 - 20) / (10 - 20) = 0.5.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(20.0f, 10.0f, 15.0f), 0.5f);
    // Equal ends would divide by zero; the answer is defined as 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 7.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    // Mixed int and float arguments keep the fraction.
    EXPECT_FLOAT_EQ(Mathf::Clamp(0.5f, 0, 1), 0.5f);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    EXPECT_FLOAT_EQ(Mathf::Max(1, 2.5f), 2.5f);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-0.1f), 0.0f);
}

TEST(MathfTest, ApproximatelyIsRelative) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // The tolerance grows with the values: 0.5 is negligible next to a million, whereas 0.001 next
    // to 1 is not.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    // Near zero the tolerance shrinks as well, so 1e-6 does not pass for zero.
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-6f));
    EXPECT_FALSE(Mathf::IsFinite(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(Mathf::IsFinite(Mathf::Infinity));
    EXPECT_GT(Mathf::Epsilon, 0.0f);
}

TEST(MathfTest, SmoothDampConvergesWithoutOvershoot) {
    struct Case {
        float from, to;
    };
    for (const Case& c : {Case{0.0f, 10.0f}, Case{10.0f, -5.0f}}) {
        // SmoothDamp both reads and updates velocity, so the same variable has to be carried from
        // step to step.
        float value = c.from, velocity = 0.0f, previous = c.from;
        // 300 steps of 1/60 s make 5 s, far longer than the smoothing time of 0.3 s.
        for (int i = 0; i < 300; ++i) {
            value = Mathf::SmoothDamp(value, c.to, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
            // Monotonic towards the target, never past it.
            bool between =
                c.to > c.from ? value >= previous && value <= c.to : value <= previous && value >= c.to;
            ASSERT_TRUE(between) << "step " << i << " value " << value;
            previous = value;
        }
        EXPECT_NEAR(value, c.to, 1e-3f);
    }
    // The speed limit caps every step and the spring settles at that speed.
    float value = 0.0f, velocity = 0.0f;
    for (int i = 0; i < 600; ++i) {
        float next = Mathf::SmoothDamp(value, 100.0f, velocity, 0.3f, 5.0f, 1.0f / 60.0f);
        // At 5 units per second a step may cover 5/60, about 0.083; the extra 1% allows for
        // rounding.
        ASSERT_LE(next - value, 5.0f / 60.0f * 1.01f);
        value = next;
    }
    EXPECT_GT(value, 45.0f);  // 10 s at 5 units/s, less the start-up
    EXPECT_NEAR(velocity, 5.0f, 0.25f);

    float v = 0.0f, angle = 350.0f;
    for (int i = 0; i < 300; ++i)
        angle = Mathf::SmoothDampAngle(angle, 10.0f, v, 0.1f, Mathf::Infinity, 0.02f);
    // The result is not wrapped back, so it ends near 370 although the target was given as 10.
    EXPECT_NEAR(angle, 370.0f, 1e-2f);  // the short way, through 360
}

}  // namespace
}  // namespace kv
