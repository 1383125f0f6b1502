#include <gtest/gtest.h>

#include "platform/audio/AudioSpatial.h"

using namespace kv;

namespace {

TEST(DistanceAttenuation, FullWithinTheMinimumThenInverseDistanceHeldAtTheMaximum) {
    struct Case {
        float distance, minD, maxD, gain;
    } const cases[] = {
        {0.0f, 1.0f, 500.0f, 1.0f},     {1.0f, 1.0f, 500.0f, 1.0f},
        {2.0f, 1.0f, 500.0f, 0.5f},     {30.0f, 3.0f, 500.0f, 0.1f},
        {900.0f, 1.0f, 500.0f, 0.002f}, {5.0f, 10.0f, 5.0f, 1.0f},  // max below min
        {4.0f, 0.0f, 500.0f, 0.00025f},                             // a zero minimum is taken as a millimetre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " m, min " << c.minD << ", max " << c.maxD);
        EXPECT_NEAR(DistanceAttenuation(c.distance, c.minD, c.maxD), c.gain, 1e-5f);
    }
}

TEST(SpatialMix, BlendMovesFromAheadAtFullVolumeToTheTrueDirectionAndDistance) {
    const Vector3 right4{4, 0, 0};  // 4 m to the right, minimum distance 1: 3-D gain 0.25
    const SpatialMix flat = ComputeSpatialMix(right4, 0.0f, 1.0f, 500.0f);
    EXPECT_FLOAT_EQ(flat.gain, 1.0f);
    EXPECT_EQ(flat.direction, Vector3::forward);

    const SpatialMix full = ComputeSpatialMix(right4, 1.0f, 1.0f, 500.0f);
    EXPECT_FLOAT_EQ(full.gain, 0.25f);
    EXPECT_EQ(full.direction, Vector3::right);

    const SpatialMix half = ComputeSpatialMix(right4, 0.5f, 1.0f, 500.0f);
    EXPECT_FLOAT_EQ(half.gain, 0.625f);
    EXPECT_NEAR(half.direction.magnitude(), 1.0f, 1e-5f);
    EXPECT_GT(half.direction.x, 0.5f);
    EXPECT_LT(half.direction.x, 0.9f);
}

TEST(SpatialMix, DegenerateOffsetsStillGiveAUnitDirection) {
    // At the listener's own position, and straight behind at half blend (the blend cancels out).
    for (const Vector3& offset : {Vector3::zero, Vector3{0, 0, -3}}) {
        const SpatialMix mix = ComputeSpatialMix(offset, 0.5f, 1.0f, 500.0f);
        EXPECT_NEAR(mix.direction.magnitude(), 1.0f, 1e-5f);
    }
}

}  // namespace
