/*
 * Works on the box through its corners: the queries and Encapsulate derive min and max from the
 * stored centre and half-size, and Encapsulate turns the merged corners back into that form
 * through SetMinMax.
 */
#include "platform/math/Bounds.h"

#include <cmath>
#include <utility>

namespace kv {

void Bounds::SetMinMax(const Vector3& lo, const Vector3& hi) {
    extents = (hi - lo) * 0.5f;
    center = lo + extents;
}

void Bounds::Encapsulate(const Vector3& point) {
    SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    SetMinMax(Vector3::Min(min(), other.min()), Vector3::Max(max(), other.max()));
}

bool Bounds::Contains(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slab test.
    Vector3 lo = min(), hi = max();
    float tNear = -Mathf::Infinity, tFar = Mathf::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        float o = ray.origin[axis], d = ray.direction[axis];
        // A ray almost parallel to this slab never crosses its faces, and dividing by d could give
        // 0 / 0. It can hit only if the origin already lies between them.
        if (std::fabs(d) < 1e-12f) {
            if (o < lo[axis] || o > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - o) / d, t1 = (hi[axis] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        tNear = Mathf::Max(tNear, t0);
        tFar = Mathf::Min(tFar, t1);
        // The entry into one slab came after the exit from another, or the box lies wholly behind
        // the origin.
        if (tNear > tFar || tFar < 0.0f) return false;
    }
    // tNear is negative when the origin is inside.
    distance = Mathf::Max(tNear, 0.0f);
    return true;
}

Vector3 Bounds::ClosestPoint(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    return {Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y), Mathf::Clamp(p.z, lo.z, hi.z)};
}

}  // namespace kv
