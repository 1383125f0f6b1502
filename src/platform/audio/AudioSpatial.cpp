/*
 * Turns a listener-space offset into a gain and a unit direction, blending each separately between
 * the 2-D and 3-D result, with no state kept between calls.
 */
#include "platform/audio/AudioSpatial.h"

#include <algorithm>

namespace kv {

namespace {
constexpr float kMinimumDistance = 0.001f;  // metres; below this everything would be silent
}

float DistanceAttenuation(float distance, float minDistance, float maxDistance) {
    const float minD = std::max(minDistance, kMinimumDistance);
    const float maxD = std::max(maxDistance, minD);
    if (!(distance > minD)) return 1.0f;  // also NaN
    return minD / std::min(distance, maxD);
}

SpatialMix ComputeSpatialMix(const Vector3& offset, float spatialBlend, float minDistance,
                             float maxDistance) {
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    SpatialMix mix;
    const float distance = offset.magnitude();
    // With minDistance 1, distance 4 and blend 0.5 this is 1 + (0.25 - 1) * 0.5 = 0.625.
    mix.gain = 1.0f + (DistanceAttenuation(distance, minDistance, maxDistance) - 1.0f) * blend;
    const Vector3 trueDirection = distance > 1e-4f ? offset / distance : Vector3::forward;
    const Vector3 blended = Vector3::LerpUnclamped(Vector3::forward, trueDirection, blend).normalized();
    // A source straight behind at blend 0.5 lerps to zero length, so the default forward stays.
    if (blended.sqrMagnitude() > 0.5f) mix.direction = blended;
    return mix;
}

}  // namespace kv
