/*
 * Gives the math code its 3D value type, with short operations inline and longer ones only
 * declared. Arithmetic operators return new values, and the compound forms assign those results.
 * Normalizing and equality use fixed tolerances near 1e-5, so differences below that size are lost
 * to them.
 */
#pragma once
// Three-component float vector. World axes: x right, y up, z forward (left-handed).
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Vector2.h"

namespace kv {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // A 2D point lies in the z = 0 plane.
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}
    // Dropping z loses data, so it must be asked for.
    explicit constexpr operator Vector2() const { return {x, y}; }

    // Only declared here, because a constant of the struct's own type cannot be initialised until
    // the struct is complete; the definitions follow it.
    static const Vector3 zero, one, up, down, left, right, forward, back, positiveInfinity, negativeInfinity;

    // Index 0 is x and 1 is y; every other value, negative ones included, reaches z without a
    // check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    // Avoids the square root, so it suits length comparisons, provided the limit is squared too.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Zero for vectors too short to give a direction.
    Vector3 normalized() const {
        float m = magnitude();
        // The guard keeps the division away from zero. (3, 4, 0) has length 5 and becomes (0.6,
        // 0.8, 0).
        return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Vector3();
    }
    // A vector of length 1e-5 or less becomes zero here; it does not keep its old value.
    void Normalize() { *this = normalized(); }
    void Set(float nx, float ny, float nz) { x = nx, y = ny, z = nz; }

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // A zero s is not caught and yields infinities or NaN, so callers check the divisor first.
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }
    // Equal when closer than 1e-5, so values that went through arithmetic still compare equal.
    constexpr bool operator==(const Vector3& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    // Shares the tolerance of ==, so vectors 0.000001 apart do not count as different.
    constexpr bool operator!=(const Vector3& o) const { return !(*this == o); }

    // Equals both lengths times the cosine between them: positive below 90 degrees, zero at a
    // right angle, negative beyond.
    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Left-handed: Cross(right, up) == forward, Cross(up, forward) == right.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        // The result is perpendicular to both inputs and shrinks to zero as they become parallel.
        // Swapping a and b flips its sign.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static float Magnitude(const Vector3& v) { return v.magnitude(); }
    static constexpr float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
    static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
    // t is not limited, so 1.5 between 0 and 10 extrapolates to 15.
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Turns the direction along an arc and blends the length linearly, with t clamped to 0..1.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
    // Lands exactly on target once it is within maxDistanceDelta, so repeated calls do not
    // oscillate around it.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    // The turn limit is in radians, while Angle reports degrees. The length changes under its own
    // separate limit.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                                 float maxMagnitudeDelta);
    // velocity is both read and written: the caller keeps one per smoothed value and leaves it
    // alone between calls. smoothTime is raised to at least 0.0001 to avoid dividing by zero.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                              float smoothTime, float maxSpeed, float deltaTime);
    // Unsigned angle in degrees, [0, 180].
    static float Angle(const Vector3& from, const Vector3& to);
    // Angle in degrees, negative when the turn from `from` to `to` is anticlockwise seen down `axis`.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    // Gives zero when onNormal is too short to define a direction.
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    // Subtracts the part along planeNormal, so a normal that is too short leaves v unchanged.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    // normal must have unit length: (1, -1, 0) against (0, 1, 0) then gives (1, 1, 0).
    static Vector3 Reflect(const Vector3& direction, const Vector3& normal);
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    // Two arguments select the static overload, so this does not call itself.
    void Scale(const Vector3& s) { *this = Scale(*this, s); }
    // Works per component, so the result may be neither input: (1, 5, 0) and (3, 2, 0) give (1, 2,
    // 0).
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
};

constexpr Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}

// Being inline, the constants share one definition among all including sources; being constexpr,
// they are ready before any dynamic initialiser runs.
inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

}  // namespace kv
