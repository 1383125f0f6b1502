/*
 * Stores the box's size and derives its volume under the object's scale.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/core/Transform.h"

namespace kv {

void BoxCollider::SetSize(const Vector3& s) {
    // Signs are dropped: (-2, 1, 1) is stored as (2, 1, 1).
    size_ = Vector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
    ShapeChanged();
}

float BoxCollider::Volume() const {
    Vector3 s = transform() ? transform()->lossyScale() : Vector3::one;
    return std::fabs(size_.x * s.x * size_.y * s.y * size_.z * s.z);
}

}  // namespace kv
