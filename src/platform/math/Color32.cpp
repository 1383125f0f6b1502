/*
 * Blends two byte colours channel by channel; clamping t keeps each rounded result between its two
 * inputs, so it fits a byte.
 */
#include "platform/math/Color32.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace kv {

Color32 Color32::Lerp(const Color32& a, const Color32& b, float t) {
    t = Mathf::Clamp01(t);
    auto mix = [t](uint8_t p, uint8_t q) {
        return static_cast<uint8_t>(std::lround(static_cast<float>(p) + (static_cast<float>(q) - p) * t));
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

}  // namespace kv
