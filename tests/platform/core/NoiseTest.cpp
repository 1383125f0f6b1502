#include "platform/core/Noise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kv {
namespace {

TEST(NoiseTest, StaysInUnitRangeAndVaries) {
    float lo = 1.0f, hi = 0.0f;
    double sum = 0.0;
    int n = 0;
    for (float y = -50.0f; y < 50.0f; y += 0.37f) {
        for (float x = -50.0f; x < 50.0f; x += 0.41f) {
            float v = PerlinNoise(x, y);
            ASSERT_GE(v, 0.0f) << x << "," << y;
            ASSERT_LE(v, 1.0f) << x << "," << y;
            lo = std::fmin(lo, v), hi = std::fmax(hi, v);
            sum += v, ++n;
        }
    }
    // Uses most of the range and centres on one half.
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.8f);
    EXPECT_NEAR(sum / n, 0.5, 0.05);
    // Lattice points are the zero crossings of gradient noise.
    EXPECT_FLOAT_EQ(PerlinNoise(3.0f, -7.0f), 0.5f);
}

TEST(NoiseTest, ContinuousAndDeterministic) {
    const float h = 1e-3f;
    float worst = 0.0f;
    for (float y = -5.0f; y < 5.0f; y += 0.173f) {
        for (float x = -5.0f; x < 5.0f; x += 0.131f) {
            float v = PerlinNoise(x, y);
            worst = std::fmax(worst, std::fabs(PerlinNoise(x + h, y) - v));
            worst = std::fmax(worst, std::fabs(PerlinNoise(x, y + h) - v));
            ASSERT_EQ(v, PerlinNoise(x, y));
        }
    }
    // The gradient is bounded (about 2 per unit), so a small step moves the value a little.
    EXPECT_LT(worst, 5e-3f);
    // Across cell borders as well.
    EXPECT_NEAR(PerlinNoise(1.0f - 1e-4f, 0.5f), PerlinNoise(1.0f + 1e-4f, 0.5f), 1e-3f);
    EXPECT_NEAR(PerlinNoise(-1e-4f, 2.5f), PerlinNoise(1e-4f, 2.5f), 1e-3f);
    // Repeats every 256 and never explodes on huge or bad input.
    EXPECT_NEAR(PerlinNoise(0.3f, 0.6f), PerlinNoise(256.3f, 0.6f), 1e-4f);
    float far = PerlinNoise(1e9f, -1e9f);
    EXPECT_TRUE(far >= 0.0f && far <= 1.0f);
    EXPECT_EQ(PerlinNoise(NAN, 0.0f), 0.5f);
}

}  // namespace
}  // namespace kv
