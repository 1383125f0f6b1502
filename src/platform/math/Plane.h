#pragma once
// Infinite plane: points p with Dot(normal, p) + distance == 0.
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace kv {

struct Plane {
    Vector3 normal = Vector3::up;  // unit length
    float distance = 0.0f;         // m, from the origin against the normal

    Plane() = default;
    Plane(const Vector3& inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
    Plane(const Vector3& inNormal, const Vector3& inPoint)
        : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}
    // Through three points, facing the side from which a, b, c run clockwise.
    Plane(const Vector3& a, const Vector3& b, const Vector3& c);

    float GetDistanceToPoint(const Vector3& p) const { return Vector3::Dot(normal, p) + distance; }
    bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0.0f; }
    bool SameSide(const Vector3& a, const Vector3& b) const { return GetSide(a) == GetSide(b); }
    Vector3 ClosestPointOnPlane(const Vector3& p) const { return p - normal * GetDistanceToPoint(p); }
    Plane flipped() const { return Plane(-normal, -distance); }
    // Distance along the ray to the plane; false when parallel or behind the origin (enter is then
    // 0 for parallel rays, or the negative distance behind).
    bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace kv
