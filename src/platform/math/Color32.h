#pragma once
// 8-bit-per-channel colour, the form textures and vertex colours are stored in.
#include <cstdint>

namespace kv {

struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}

    // Packed as 0xRRGGBBAA.
    constexpr uint32_t rgba() const {
        return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | uint32_t(a);
    }
    static Color32 Lerp(const Color32& a, const Color32& b, float t);
    constexpr bool operator==(const Color32& o) const = default;
};

}  // namespace kv
