#pragma once
// Axis-aligned box stored as centre and half-size.
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace kv {

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size, each component >= 0

    Bounds() = default;
    Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetSize(const Vector3& s) { extents = s * 0.5f; }
    void SetMinMax(const Vector3& lo, const Vector3& hi);

    // Grows to include the point or box.
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& other);
    // Grows the size by amount on every axis.
    void Expand(float amount) { extents += Vector3::one * (amount * 0.5f); }
    void Expand(const Vector3& amount) { extents += amount * 0.5f; }

    // Faces count as inside.
    bool Contains(const Vector3& point) const;
    bool Intersects(const Bounds& other) const;
    // Distance along the ray to the box (0 when the origin is inside).
    bool IntersectRay(const Ray& ray, float& distance) const;
    bool IntersectRay(const Ray& ray) const {
        float d;
        return IntersectRay(ray, d);
    }
    Vector3 ClosestPoint(const Vector3& point) const;
    float SqrDistance(const Vector3& point) const { return (ClosestPoint(point) - point).sqrMagnitude(); }

    bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
    bool operator!=(const Bounds& o) const { return !(*this == o); }
};

}  // namespace kv
