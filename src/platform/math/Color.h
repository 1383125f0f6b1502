#pragma once
// Linear RGBA colour with channels in 0..1 (values outside are allowed for HDR maths).
#include <string>
#include <string_view>

#include "platform/math/Color32.h"
#include "platform/math/Mathf.h"
#include "platform/math/Vector4.h"

namespace kv {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // 8-bit channels map to n / 255.
    constexpr Color(const Color32& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    explicit constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    explicit constexpr operator Vector4() const { return {r, g, b, a}; }
    // Clamped to 0..1 and rounded to the nearest step.
    Color32 ToColor32() const;
    operator Color32() const { return ToColor32(); }

    static const Color white, black, red, green, blue, yellow, cyan, magenta, gray, grey, clear;

    float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    Color& operator+=(const Color& o) { return *this = *this + o; }
    Color& operator-=(const Color& o) { return *this = *this - o; }
    Color& operator*=(const Color& o) { return *this = *this * o; }
    Color& operator*=(float s) { return *this = *this * s; }
    // Equal within 1e-5 over the four channels.
    constexpr bool operator==(const Color& o) const {
        return Vector4(r, g, b, a) == Vector4(o.r, o.g, o.b, o.a);
    }
    constexpr bool operator!=(const Color& o) const { return !(*this == o); }

    static constexpr Color LerpUnclamped(const Color& a, const Color& b, float t) { return a + (b - a) * t; }
    static constexpr Color Lerp(const Color& a, const Color& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Hue, saturation and value all in 0..1.
    static Color HSVToRGB(float h, float s, float v);
    static void RGBToHSV(const Color& c, float& h, float& s, float& v);

    // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name (red, lime, orange, ...), case-insensitive.
    // On failure `out` is left untouched.
    static bool TryParseHtml(std::string_view text, Color& out);
    // "RRGGBB" / "RRGGBBAA" in upper case, without '#'.
    static std::string ToHtmlRGB(const Color& c);
    static std::string ToHtmlRGBA(const Color& c);
};

constexpr Color operator*(float s, const Color& c) {
    return c * s;
}

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
// A warm yellow rather than pure (1, 1, 0): the art was tuned against it.
inline constexpr Color Color::yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace kv
