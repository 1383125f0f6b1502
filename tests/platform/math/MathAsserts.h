/*
 * Gives the math tests stream operators for the math types and comparison helpers that return a
 * gtest AssertionResult. The helpers write both arguments into the failure message through those
 * operators. The functions are inline because several test sources may include this header.
 */
#pragma once
// Component-wise closeness checks that print both values on failure.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/math/Math.h"

namespace kv {

inline std::ostream& operator<<(std::ostream& o, const Vector2& v) {
    return o << "(" << v.x << ", " << v.y << ")";
}
inline std::ostream& operator<<(std::ostream& o, const Vector3& v) {
    return o << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& o, const Vector4& v) {
    return o << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline std::ostream& operator<<(std::ostream& o, const Quaternion& q) {
    return o << "q(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline std::ostream& operator<<(std::ostream& o, const Color& c) {
    return o << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
inline std::ostream& operator<<(std::ostream& o, const Matrix4x4& m) {
    o << "[";
    for (int r = 0; r < 4; ++r) o << m.GetRow(r) << (r < 3 ? "; " : "]");
    return o;
}

inline testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    // A difference equal to tol still passes. A NaN in either vector fails, since comparisons with
    // NaN are false.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << a << " vs " << b;
}

inline testing::AssertionResult Near(const Vector4& a, const Vector4& b, float tol = 1e-4f) {
    // Measures the length of the difference: four components each off by 0.00008 give 0.00016,
    // which fails at the default tolerance.
    if ((a - b).magnitude() <= tol) return testing::AssertionSuccess();
    return testing::AssertionFailure() << a << " vs " << b;
}

// Same rotation: q and -q count as equal.
inline testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float tol = 1e-4f) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so both
    // inputs must be normalised. The default tolerance accepts up to about 1.6 degrees.
    if (std::fabs(Quaternion::Dot(a, b)) >= 1.0f - tol) return testing::AssertionSuccess();
    return testing::AssertionFailure() << a << " vs " << b;
}

inline testing::AssertionResult Near(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-4f) {
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) > tol) return testing::AssertionFailure() << a << " vs " << b;
    }
    return testing::AssertionSuccess();
}

}  // namespace kv
