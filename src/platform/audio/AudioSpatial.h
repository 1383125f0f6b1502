#pragma once
// How loud and from where a source is heard. We attenuate ourselves (the device runs with no
// distance model) so that the null backend, the loopback tests and the device agree, and so that a
// spatial blend between 2-D and 3-D means the same everywhere.
#include "platform/math/Vector3.h"

namespace kv {

struct SpatialMix {
    float gain = 1.0f;                     // distance attenuation, blended by the spatial blend
    Vector3 direction = Vector3::forward;  // unit, listener space (x right, y up, z forward)
};

// Logarithmic roll-off: full volume within minDistance, then minDistance / distance, held at its
// value beyond maxDistance. Distances in metres.
float DistanceAttenuation(float distance, float minDistance, float maxDistance);

// offset: the source's position in the listener's space. A blend of 0 is heard straight ahead at
// full volume (2-D), 1 from its true direction with its distance attenuation (3-D).
SpatialMix ComputeSpatialMix(const Vector3& offset, float spatialBlend, float minDistance, float maxDistance);

}  // namespace kv
