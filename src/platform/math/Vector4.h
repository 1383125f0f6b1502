/*
 * Supplies a 4D value type in which w takes part in lengths, dot products, equality and blending
 * like any other component. A Vector3 converts to it implicitly with w = 0, while conversions that
 * drop components must be written out. Nothing here divides through by w, so bringing a
 * homogeneous point back to 3D is left to the caller.
 */
#pragma once
// Four-component float vector (homogeneous points, matrix columns, shader parameters).
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"

namespace kv {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_ = 0.0f) : x(x_), y(y_), z(z_), w(w_) {}
    // The default w = 0 marks a direction in homogeneous terms; a point that a matrix should
    // translate needs w = 1 passed in.
    constexpr Vector4(const Vector3& v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}
    // z and w keep their member initialisers, so both are 0.
    explicit constexpr Vector4(const Vector2& v) : x(v.x), y(v.y) {}
    // Drops w without dividing by it: (2, 4, 6, 2) becomes (2, 4, 6), not (1, 2, 3).
    explicit constexpr operator Vector3() const { return {x, y, z}; }
    explicit constexpr operator Vector2() const { return {x, y}; }

    static const Vector4 zero, one;

    // Any index other than 0, 1 or 2 reaches w, with no range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    // w counts, so (3, 4, 0, 1) gives 26, not 25.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector4 normalized() const {
        float m = magnitude();
        // w is scaled along with the rest, and a length of 1e-5 or less gives the zero vector.
        return m > 1e-5f ? Vector4(x / m, y / m, z / m, w / m) : Vector4();
    }
    void Normalize() { *this = normalized(); }

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    Vector4& operator+=(const Vector4& o) { return *this = *this + o; }
    Vector4& operator-=(const Vector4& o) { return *this = *this - o; }
    Vector4& operator*=(float s) { return *this = *this * s; }
    Vector4& operator/=(float s) { return *this = *this / s; }
    // The limit is a squared distance, so vectors closer than 1e-5 across all four components are
    // equal.
    constexpr bool operator==(const Vector4& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    constexpr bool operator!=(const Vector4& o) const { return !(*this == o); }

    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }
    // t may lie outside 0..1 and then extrapolates; Lerp clamps it first.
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return a + (b - a) * t;
    }
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);
    // onNormal need not be unit length, and gives zero when nearly zero itself.
    static Vector4 Project(const Vector4& v, const Vector4& onNormal);
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
};

constexpr Vector4 operator*(float s, const Vector4& v) {
    return v * s;
}

// Defined after the struct because its type must be complete before a constant of it can be
// initialised.
inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace kv
