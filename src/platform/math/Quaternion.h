#pragma once
// Unit quaternion rotation. Euler angles are in degrees and applied z, then x, then y
// (q = qy * qx * qz); eulerAngles() reads them back, each in [0, 360).
#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"

namespace kv {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees) { *this = Euler(degrees); }

    static Quaternion AngleAxis(float angleDeg, const Vector3& axis);
    void ToAngleAxis(float& angleDeg, Vector3& axis) const;
    // Rotation whose forward is `forward` and whose up is as close to `upwards` as possible.
    // A zero forward gives identity.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up);
    void SetLookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up) {
        *this = LookRotation(forward, upwards);
    }
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    // From the images of the three axes (an orthonormal basis).
    static Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward);
    void SetFromToRotation(const Vector3& from, const Vector3& to) { *this = FromToRotation(from, to); }

    static constexpr Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two orientations, [0, 180].
    static float Angle(const Quaternion& a, const Quaternion& b);
    // The shortest path between a and b; t is clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear blend: cheaper than Slerp, uneven speed.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
    static Quaternion Normalize(const Quaternion& q);
    Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }

    // a * b applies b first, then a.
    constexpr Quaternion operator*(const Quaternion& b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    Quaternion& operator*=(const Quaternion& b) { return *this = *this * b; }
    Vector3 operator*(const Vector3& v) const;
    // Same orientation within float noise (q and -q are not treated as equal).
    constexpr bool operator==(const Quaternion& o) const { return Dot(*this, o) > 1.0f - 1e-6f; }
    constexpr bool operator!=(const Quaternion& o) const { return !(*this == o); }
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace kv
