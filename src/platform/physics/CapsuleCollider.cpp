/*
 * Keeps the capsule's settings in range and turns them into scaled dimensions, from which the
 * volume follows.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace kv {

void CapsuleCollider::SetRadius(float r) {
    radius_ = std::fabs(r);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = std::fabs(h);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    ShapeChanged();
}

void CapsuleCollider::WorldDimensions(float& radius, float& halfStraight) const {
    Vector3 s = transform() ? transform()->lossyScale() : Vector3::one;
    float sx = std::fabs(s.x), sy = std::fabs(s.y), sz = std::fabs(s.z);
    float along = direction_ == 0 ? sx : (direction_ == 1 ? sy : sz);
    // The cross-section must stay round, so the larger of the two scales wins: scale (1, 1, 3)
    // with direction 1 triples the radius.
    float across =
        direction_ == 0 ? std::max(sy, sz) : (direction_ == 1 ? std::max(sx, sz) : std::max(sx, sy));
    radius = radius_ * across;
    // Half the scaled height less one cap: 2.0 and 0.5 unscaled leave 0.5. A height below the
    // diameter leaves 0, a sphere.
    halfStraight = std::max(0.0f, height_ * along * 0.5f - radius);
}

float CapsuleCollider::Volume() const {
    float r, h;
    WorldDimensions(r, h);
    return Mathf::PI * r * r * (2.0f * h) + 4.0f / 3.0f * Mathf::PI * r * r * r;
}

}  // namespace kv
