/*
 * Supplies 2D vector arithmetic, comparison and interpolation, with much of it constexpr so that
 * constants can be built at compile time. The compound operators forward to the binary ones, so
 * each formula exists once. Lengths derive from sqrMagnitude, normalized() from magnitude(), and
 * Lerp from LerpUnclamped after limiting t. Static functions return new values; SmoothDamp also
 * updates the caller's velocity.
 */
#pragma once
// Two-component float vector (UI positions, sizes, touch deltas).
#include <cmath>

#include "platform/math/Mathf.h"

namespace kv {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // Only declared here because the type is incomplete inside its own body; the constexpr
    // definitions follow the class.
    static const Vector2 zero, one, up, down, left, right, positiveInfinity, negativeInfinity;

    // Index 0 selects x and other values select y.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }

    // Enough for comparing lengths, and free of the square root, which is why it can be constexpr.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Zero for vectors too short to give a direction.
    Vector2 normalized() const {
        float m = magnitude();
        // The cutoff keeps a near-zero length from blowing up rounding noise: (3, 4) gives (0.6,
        // 0.8), while (1e-6, 0) gives zero.
        return m > 1e-5f ? Vector2(x / m, y / m) : Vector2();
    }
    void Normalize() { *this = normalized(); }
    void Set(float nx, float ny) { x = nx, y = ny; }

    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(const Vector2& o) const { return {x * o.x, y * o.y}; }
    constexpr Vector2 operator/(const Vector2& o) const { return {x / o.x, y / o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
    Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
    Vector2& operator*=(const Vector2& o) { return *this = *this * o; }
    Vector2& operator/=(const Vector2& o) { return *this = *this / o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    Vector2& operator/=(float s) { return *this = *this / s; }
    // Equal when closer than 1e-5, so values that went through arithmetic still compare equal.
    constexpr bool operator==(const Vector2& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    constexpr bool operator!=(const Vector2& o) const { return !(*this == o); }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        // At t = 0.25 from (0, 0) to (8, 4) this gives (2, 1); t outside 0..1 extrapolates past
        // the ends.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    // Unsigned angle in degrees.
    static float Angle(const Vector2& from, const Vector2& to);
    // Positive when `to` is counter-clockwise from `from`.
    static float SignedAngle(const Vector2& from, const Vector2& to);
    // normal must be unit length for a true mirror image: (1, -1) against (0, 1) gives (1, 1).
    static Vector2 Reflect(const Vector2& direction, const Vector2& normal);
    // Quarter turn counter-clockwise with y up: (1, 0) becomes (0, 1).
    static Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return a * b; }
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        // Chosen per axis, so the result can be neither input: (1, 5) and (3, 2) give (1, 2).
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity,
                              float smoothTime, float maxSpeed, float deltaTime);
};

// Lets the scalar stand on the left, as in 2.0f * v.
constexpr Vector2 operator*(float s, const Vector2& v) {
    return v * s;
}

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity};

}  // namespace kv
