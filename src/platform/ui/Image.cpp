/*
 * Tests for NaN before clamping, because comparisons with NaN are false.
 */
#include "platform/ui/Image.h"

#include <cmath>

namespace kv {

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
}

}  // namespace kv
