/*
 * Checks the random generator by drawing many samples and testing their bounds, spread and
 * averages. Seeds are fixed, so the statistical limits give the same result on every run. Most
 * tests use their own RandomStream; one also drives the shared Random interface, which has to be
 * seeded first because its state persists between calls.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace kv {
namespace {

TEST(RandomTest, IntRangeIsHalfOpenAndCoversEveryValue) {
    RandomStream rng(1234);
    struct Case {
        int lo, hi;
    };
    for (Case c : {Case{0, 2}, Case{-3, 4}, Case{5, 6}, Case{0, 10}}) {
        // One counter per possible value, shifted by lo: for -3..4 there are seven slots and -3
        // lands in slot 0.
        std::vector<int> seen(static_cast<size_t>(c.hi - c.lo), 0);
        for (int i = 0; i < 20000; ++i) {
            int v = rng.Range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            ++seen[static_cast<size_t>(v - c.lo)];
        }
        // Roughly uniform: each value within 15% of its share.
        double share = 20000.0 / seen.size();
        // For seven values the share is about 2857, so a count may be off by about 429.
        for (int n : seen) EXPECT_NEAR(n, share, share * 0.15) << c.lo << ".." << c.hi;
    }
    EXPECT_EQ(rng.Range(7, 7), 7);
    // An empty or reversed integer range returns its first argument.
    EXPECT_EQ(rng.Range(7, 3), 7);
    // The full int span must not overflow.
    for (int i = 0; i < 1000; ++i) {
        // The span is 4294967295, more than an int can hold.
        int v = rng.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(RandomTest, FloatRangeIsInclusiveAndReachesBothEnds) {
    RandomStream rng(99);
    // Each extreme starts at or beyond the opposite end of its range, so the draws have to pull it
    // across.
    float lo = 1.0f, hi = -1.0f, vmin = 1.0f, vmax = 0.0f;
    double sum = 0.0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        float f = rng.Range(-0.3f, 0.7f);
        ASSERT_GE(f, -0.3f);
        ASSERT_LE(f, 0.7f);
        lo = std::fmin(lo, f), hi = std::fmax(hi, f);
        float v = rng.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        vmin = std::fmin(vmin, v), vmax = std::fmax(vmax, v);
        sum += v;
    }
    EXPECT_LT(lo, -0.29f);
    EXPECT_GT(hi, 0.69f);
    // About 20 of the 200000 draws should fall within 1e-4 of either end, so missing them all is
    // very unlikely.
    EXPECT_LT(vmin, 1e-4f);
    EXPECT_GT(vmax, 1.0f - 1e-4f);
    EXPECT_NEAR(sum / n, 0.5, 0.01);
    EXPECT_EQ(rng.Range(2.5f, 2.5f), 2.5f);
    // Reversed float bounds still give a value between them, unlike the integer version.
    float swapped = rng.Range(5.0f, 1.0f);
    EXPECT_GE(swapped, 1.0f);
    EXPECT_LE(swapped, 5.0f);
}

TEST(RandomTest, SameSeedSameSequenceOnBothInterfaces) {
    Random::InitState(42);
    std::vector<float> first;
    // Adding a float and an integer draw makes one number depend on both overloads.
    for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0.0f, 100.0f) + float(Random::Range(0, 1000)));
    Random::InitState(42);
    RandomStream stream(42);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Random::Range(0.0f, 100.0f) + float(Random::Range(0, 1000)), first[static_cast<size_t>(i)]);
        // The stream keeps its own state, so drawing from it doesn't disturb the shared sequence.
        EXPECT_EQ(stream.Range(0.0f, 100.0f) + float(stream.Range(0, 1000)), first[static_cast<size_t>(i)]);
    }
    Random::InitState(43);
    int differ = 0;
    // The addition binds tighter than the comparison, so each pass adds 1 when the sums differ.
    for (int i = 0; i < 50; ++i)
        differ += Random::Range(0.0f, 100.0f) + float(Random::Range(0, 1000)) != first[size_t(i)];
    EXPECT_GT(differ, 45);
    // A saved state resumes the same sequence.
    RandomStream::State saved = Random::state();
    // Drawn after the state was saved, so restoring that state must produce it again.
    float next = Random::Value();
    Random::SetState(saved);
    EXPECT_EQ(Random::Value(), next);
}

TEST(RandomTest, GeometricDraws) {
    RandomStream rng(7);
    Vector3 meanDir;
    for (int i = 0; i < 5000; ++i) {
        ASSERT_LE(rng.insideUnitCircle().sqrMagnitude(), 1.0f);
        ASSERT_LE(rng.insideUnitSphere().sqrMagnitude(), 1.0f);
        Vector3 d = rng.onUnitSphere();
        ASSERT_NEAR(d.magnitude(), 1.0f, 1e-5f);
        meanDir += d;
        Quaternion q = rng.rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // No preferred direction.
    EXPECT_LT((meanDir / 5000.0f).magnitude(), 0.05f);
    int right = 0;
    for (int i = 0; i < 4000; ++i) right += (rng.rotation() * Vector3::forward).x > 0.0f;
    // Half of 4000 should point right; the standard deviation is about 32, so 200 leaves ample
    // room.
    EXPECT_NEAR(right, 2000, 200);
}

}  // namespace
}  // namespace kv
