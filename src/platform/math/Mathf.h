#pragma once
// Scalar helpers with the semantics game code was written against: Round halves to even, Sign(0)
// is 1, angles are in degrees, Lerp clamps t.
#include <cmath>
#include <limits>
#include <type_traits>

namespace kv {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // Smallest positive float (a denormal): `x < Epsilon` is an "is it zero" test.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    // Mixed int/float arguments resolve to the common type, as the arithmetic would.
    template <class T>
    static constexpr T Abs(T v) {
        return v < T(0) ? -v : v;
    }
    template <class A, class B>
    static constexpr std::common_type_t<A, B> Min(A a, B b) {
        using C = std::common_type_t<A, B>;
        return C(a) < C(b) ? C(a) : C(b);
    }
    template <class A, class B>
    static constexpr std::common_type_t<A, B> Max(A a, B b) {
        using C = std::common_type_t<A, B>;
        return C(a) > C(b) ? C(a) : C(b);
    }
    template <class V, class L, class H>
    static constexpr std::common_type_t<V, L, H> Clamp(V value, L lo, H hi) {
        using C = std::common_type_t<V, L, H>;
        if (C(value) < C(lo)) return C(lo);
        if (C(value) > C(hi)) return C(hi);
        return C(value);
    }
    static constexpr float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // 0 when a == b, so a degenerate range never divides by zero.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    static float MoveTowards(float current, float target, float maxDelta);
    // Critically damped spring towards target; velocity is carried between calls by the caller.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                 float maxSpeed, float deltaTime);
    // Wraps t into [0, length).
    static float Repeat(float t, float length);
    static float PingPong(float t, float length);
    // Shortest signed difference between two angles, in (-180, 180].
    static float DeltaAngle(float current, float target);
    static float LerpAngle(float a, float b, float t);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }

    static constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    // True when a and b differ by less than a relative millionth (or a few denormals near zero).
    static bool Approximately(float a, float b);
    // Halves go to the even neighbour: Round(0.5) == 0, Round(1.5) == 2, Round(2.5) == 2.
    static float Round(float v);
    static int RoundToInt(float v);
    static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
    static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
    static float Floor(float v) { return std::floor(v); }
    static float Ceil(float v) { return std::ceil(v); }

    static float Sqrt(float v) { return std::sqrt(v); }
    static float Sin(float radians) { return std::sin(radians); }
    static float Cos(float radians) { return std::cos(radians); }
    static float Tan(float radians) { return std::tan(radians); }
    static float Atan(float v) { return std::atan(v); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Asin(float v) { return std::asin(v); }
    static float Acos(float v) { return std::acos(v); }
    static float Pow(float b, float e) { return std::pow(b, e); }
    static float Exp(float v) { return std::exp(v); }
    static float Log(float v) { return std::log(v); }
    static float Log(float v, float base) { return std::log(v) / std::log(base); }
    static float Log10(float v) { return std::log10(v); }
    static bool IsFinite(float v) { return std::isfinite(v); }
};

}  // namespace kv
