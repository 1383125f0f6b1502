/*
 * Implements the four-component step and projection, with w counted like the other components.
 */
#include "platform/math/Vector4.h"

namespace kv {

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
    Vector4 d = target - current;
    float sq = d.sqrMagnitude();
    // Returning target at zero distance avoids dividing zero by zero below.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}

Vector4 Vector4::Project(const Vector4& v, const Vector4& onNormal) {
    float sq = onNormal.sqrMagnitude();
    // A near-zero onNormal would make the division blow up.
    if (sq < Mathf::Epsilon) return zero;
    return onNormal * (Dot(v, onNormal) / sq);
}

}  // namespace kv
