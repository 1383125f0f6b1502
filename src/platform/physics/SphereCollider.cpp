/*
 * Sizes a sphere from its radius and its object's scale, and reports a changed radius to the base
 * collider.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace kv {

void SphereCollider::SetRadius(float r) {
    radius_ = std::fabs(r);
    ShapeChanged();
}

float SphereCollider::WorldRadius() const {
    Vector3 s = transform() ? transform()->lossyScale() : Vector3::one;
    // Radius 0.5 under scale (1, -3, 2) gives 1.5.
    return radius_ * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

float SphereCollider::Volume() const {
    float r = WorldRadius();
    return 4.0f / 3.0f * Mathf::PI * r * r * r;
}

}  // namespace kv
